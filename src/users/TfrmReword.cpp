/*
 * The change-password dialog. It has three masked boxes, which each show the program makes clears.
 * OK first requires the new and check entries to be equal. It then checks the old password against
 * the row of the name in the login window's name box. Only after both checks does it store the
 * hash of the new password under that name; Cancel just rejects.
 */
#include "TfrmReword.h"
#include "ConnectCommand.h"
#include "Messages.h"
#include "PasswordEdit.h"
#include "PasswordHash.h"
#include "TfrmDM.h"
#include "TfrmLogin.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlRecord>
#include <QVBoxLayout>

TfrmReword *frmReword = nullptr;

namespace {

// Each of the three boxes is made the same way: masked, named, and at least 180 wide.
QLineEdit *passwordBox(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumWidth(180);
    MaskPassword(edit);
    return edit;
}

} // namespace

TfrmReword::TfrmReword(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmReword");
    setWindowTitle(QStringLiteral("修改密码"));
    // The title bar gets no context-help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    edtOldPassWord = passwordBox(this, "edtOldPassWord");
    edtNewPassWord = passwordBox(this, "edtNewPassWord");
    edtCheckNewPassWord = passwordBox(this, "edtCheckNewPassWord");
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName("btnOk");
    ConnectCommand(btnOk, &QPushButton::clicked, this, &TfrmReword::btnOkClick);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName("btnCancel");
    // Cancel is not auto-default, so Enter presses OK, the dialog's default button, even while
    // Cancel has focus.
    btnCancel->setAutoDefault(false);
    ConnectCommand(btnCancel, &QPushButton::clicked, this, &TfrmReword::btnCancelClick);

    auto *fields = new QFormLayout;
    fields->setVerticalSpacing(10);
    fields->addRow(QStringLiteral("原  密  码："), edtOldPassWord);
    fields->addRow(QStringLiteral("新  密  码："), edtNewPassWord);
    fields->addRow(QStringLiteral("校验密码："), edtCheckNewPassWord);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmReword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // As in the login window, only a show the program makes clears the boxes, so restoring from
    // minimized keeps them.
    if (!event->spontaneous())
        FormOnShow();
}

void TfrmReword::FormOnShow()
{
    edtOldPassWord->clear();
    edtNewPassWord->clear();
    edtCheckNewPassWord->clear();
    edtOldPassWord->setFocus();
}

bool TfrmReword::oldPasswordMatches(const QString &name) const
{
    // Only the first row of that name is checked. A missing name gives false, and the operator
    // sees the same message as for a wrong password.
    const auto rows = frmDM->qryAll().select("select PassWord from Operator where Name = ?", {name});
    return !rows.isEmpty() && PasswordMatches(rows.first().value("PassWord").toString(), edtOldPassWord->text());
}

void TfrmReword::btnOkClick()
{
    // Checked before the database is read, so a typing slip costs no query.
    if (edtNewPassWord->text() != edtCheckNewPassWord->text()) {
        Messages::error(QStringLiteral("敬告..."), QStringLiteral("新密码与校验密码不相同，请检查你的录入！"));
        return;
    }
    // The name comes from the login window's name box, that is, the operator logged in now.
    const QString name = CurrentOperatorName();
    if (!oldPasswordMatches(name)) {
        Messages::error(QStringLiteral("警告"), QStringLiteral("你输入的密码与原密码不相同，请检查你的录入！"));
        return;
    }
    // Every row of that name gets the new password.
    frmDM->qryAll().exec("update Operator set PassWord = ? where Name = ?",
                         {HashPassword(edtNewPassWord->text().trimmed()), name});
    // Only success closes the dialog; every refusal above returns with the entries left in place.
    Messages::information(QStringLiteral("提示"), QStringLiteral("修改密码成功！"));
    accept();
}

void TfrmReword::btnCancelClick()
{
    reject();
}
