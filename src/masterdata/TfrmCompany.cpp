/*
 * A settings dialog that edits the single row of frmDM->tblCompany through line edits bound to its
 * fields by a FieldBinder. Each showing the program starts opens the table if needed, moves to its
 * first row and puts it into edit, so the boxes take input at once. The OK button posts and
 * re-enters edit. Hiding the dialog cancels whatever was not posted. OpenCompany builds the dialog
 * on first use and shows it modally every time.
 */
#include "TfrmCompany.h"
#include "ConnectCommand.h"
#include "DataSet.h"
#include "FieldBinder.h"
#include "FormGrid.h"
#include "Messages.h"
#include "Modal.h"
#include "Program.h"
#include "TfrmDM.h"
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmCompany *frmCompany = nullptr;

// The binder is made in the initializer list because box(), called from the constructor body,
// needs it to exist already.
TfrmCompany::TfrmCompany(QWidget *parent) : QDialog(parent), m_binder(new FieldBinder(frmDM->tblCompany, this))
{
    setObjectName("frmCompany");
    setWindowTitle(QStringLiteral("企业信息"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *group = new QGroupBox(QStringLiteral("【详细资料】"), this);
    group->setObjectName("grpCompany");
    // Created in reading order, which is also the order of the Tab key.
    FormGrid grid(group, 2);
    grid.addRow(QStringLiteral("企业名称："), box("edtName", "Name"));
    grid.addRow(QStringLiteral("英文名称："), box("edtEnName", "EnName"));
    grid.add(QStringLiteral("联  系  人："), box("edtContact", "Contact"));
    grid.add(QStringLiteral("联系人（英文）："), box("edtEnContact", "EnContact"));
    grid.addRow(QStringLiteral("地　　址："), box("edtAddress", "Address"));
    grid.addRow(QStringLiteral("英文地址："), box("edtEnAddress", "EnAddress"));
    grid.add(QStringLiteral("邮编："), box("edtZip", "Zip"));
    grid.add(QStringLiteral("电　　话："), box("edtTel", "Tel"));
    grid.add(QStringLiteral("传真："), box("edtFax", "Fax"));
    grid.add(QStringLiteral("电子邮箱："), box("edtEmail", "Email"));
    grid.addRow(QStringLiteral("主页："), box("edtHomePage", "HomePage"));

    btnOK = new QPushButton(QStringLiteral("确定 (&O)"), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("关闭 (&C)"), this);
    btnCancel->setObjectName("btnCancel");
    ConnectCommand(btnOK, &QPushButton::clicked, this, &TfrmCompany::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The width is fixed at 640 and the height taken from the layout's preferred size, then frozen
    // so the dialog cannot be resized.
    resize(640, sizeHint().height());
    setFixedSize(size());
}

// Makes one line edit named after its box, binds it to the given field of the company table, and
// returns it so the grid can place it.
QLineEdit *TfrmCompany::box(const char *name, const QString &field)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    m_binder->bind(edit, field);
    return edit;
}

// An empty table gets its row here: edit() on no record starts a new one.
void TfrmCompany::FormShow()
{
    DataSet *company = frmDM->tblCompany;
    if (!company->isActive())
        company->open();
    company->first();
    company->edit();
}

void TfrmCompany::btnOkClick()
{
    DataSet *company = frmDM->tblCompany;
    // Only a table still in edit has anything to post; otherwise the save message simply shows.
    if (company->isEditing())
        company->post();
    Messages::information(QStringLiteral("提示"), QStringLiteral("您录入的企业信息已经保存！"));
    // Re-enters edit after the post so the boxes keep taking input while the dialog stays open.
    company->edit();
}

void TfrmCompany::FormClose()
{
    // frmDM is tested before its table is reached.
    if (frmDM && frmDM->tblCompany->isEditing())
        frmDM->tblCompany->cancel();
}

void TfrmCompany::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // Only showings the program starts load and edit the row.
    if (!event->spontaneous())
        Messages::RunReported([this] { FormShow(); });
}

void TfrmCompany::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // As with showing, only a hide the program starts cancels the pending edit.
    if (!event->spontaneous())
        Messages::RunReported([this] { FormClose(); });
}

void OpenCompany()
{
    // The dialog is made once and kept; later calls show the same instance again.
    if (!frmCompany)
        frmCompany = new TfrmCompany(MainForm());
    ShowModal(frmCompany);
}
