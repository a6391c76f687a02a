/*
 * Shows and edits the connection settings kept in config.ini. At each show requested by the
 * program, FormShow copies the stored server values and mode into the controls with m_loading set,
 * so the change handlers connected to the radio button and the four edits leave OK disabled; the
 * first real edit or mode switch enables it. OK writes the mode, and for the server mode also the
 * four values, closes the dialog, hides any main window and restarts the program; Cancel only
 * rejects. The server group is enabled only while the server option is checked.
 */
#include "TfrmConnSet.h"
#include "ConnectCommand.h"
#include "Messages.h"
#include "Program.h"
#include "UnitRWini.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmConnSet *frmConnSet = nullptr;

TfrmConnSet::TfrmConnSet(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmConnSet");
    setWindowTitle(QStringLiteral("配置连接参数"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *notes = new QGroupBox(QStringLiteral("【配置说明】"), this);
    auto *notesText = new QLabel(
        QStringLiteral("    本系统同时支持单机及联机模式，请根据您购买的受权正确配置程序的数据库连接参数。"), notes);
    notesText->setWordWrap(true);
    (new QVBoxLayout(notes))->addWidget(notesText);

    btnCancel = new QPushButton(QStringLiteral("取消(C)"), this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);
    ConnectCommand(btnCancel, &QPushButton::clicked, this, &TfrmConnSet::btnCancelClick);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName("btnOK");
    ConnectCommand(btnOK, &QPushButton::clicked, this, &TfrmConnSet::btnOKClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(notes);
    layout->addWidget(buildModeGroup());
    layout->addWidget(buildServerGroup());
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QGroupBox *TfrmConnSet::buildModeGroup()
{
    rzrdgrpMemo = new QGroupBox(QStringLiteral("【连接模式】"), this);
    rzrdgrpMemo->setObjectName("rzrdgrpMemo");
    rbtnAccess = new QRadioButton(QStringLiteral("Access  使用单机模式"), rzrdgrpMemo);
    rbtnAccess->setObjectName("rbtnAccess");
    rbtnSQL = new QRadioButton(QStringLiteral("SQL Server 使用联机模式"), rzrdgrpMemo);
    rbtnSQL->setObjectName("rbtnSQL");
    // Only rbtnSQL's toggled is connected: the two buttons share one group and exclude each other,
    // so a switch in either direction toggles rbtnSQL and reaches this handler.
    connect(rbtnSQL, &QRadioButton::toggled, this, [this](bool server) {
        grpbxSQL->setEnabled(server);
        changed();
    });
    auto *layout = new QVBoxLayout(rzrdgrpMemo);
    layout->addWidget(rbtnAccess);
    layout->addWidget(rbtnSQL);
    return rzrdgrpMemo;
}

QLineEdit *TfrmConnSet::serverEdit(const char *name)
{
    auto *edit = new QLineEdit(grpbxSQL);
    edit->setObjectName(name);
    edit->setMinimumWidth(260);
    // textChanged also fires for setText, so the values FormShow fills in arrive here too;
    // m_loading keeps them from enabling OK.
    connect(edit, &QLineEdit::textChanged, this, &TfrmConnSet::changed);
    return edit;
}

QGroupBox *TfrmConnSet::buildServerGroup()
{
    grpbxSQL = new QGroupBox(QStringLiteral("【连接属性】"), this);
    grpbxSQL->setObjectName("grpbxSQL");
    edtServer = serverEdit("edtServer");
    edtDataBase = serverEdit("edtDataBase");
    edtUser = serverEdit("edtUser");
    // Shown in clear: the value is kept in clear in config.ini as well.
    edtPassWord = serverEdit("edtPassWord");
    auto *form = new QFormLayout(grpbxSQL);
    form->setVerticalSpacing(8);
    form->addRow(QStringLiteral("服务器："), edtServer);
    form->addRow(QStringLiteral("数据库："), edtDataBase);
    form->addRow(QStringLiteral("用户名："), edtUser);
    form->addRow(QStringLiteral("密    码："), edtPassWord);
    return grpbxSQL;
}

int TfrmConnSet::modeIndex() const
{
    // Read from the option buttons, not from config.ini, so it reflects the operator's unsaved
    // choice.
    return rbtnSQL->isChecked() ? 1 : 0;
}

void TfrmConnSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as the window system re-showing the dialog, does not reload the
    // boxes, so typed values are not overwritten.
    if (!event->spontaneous())
        FormShow();
}

// Filling the boxes is no change of the operator's: OK stays disabled.
void TfrmConnSet::FormShow()
{
    m_loading = true;
    const ConnectionValues values = ReadConnection();
    edtServer->setText(values.dataSource);
    edtDataBase->setText(values.initialCatalog);
    edtUser->setText(values.userId);
    edtPassWord->setText(values.password);
    // The option follows the database the program really opens.
    const bool server = IsServerMode(ReadConnectMode());
    // These setChecked calls fire toggled as well; m_loading is still set, so OK stays disabled.
    rbtnSQL->setChecked(server);
    rbtnAccess->setChecked(!server);
    grpbxSQL->setEnabled(server);
    m_loading = false;
    btnOK->setEnabled(false);
}

void TfrmConnSet::changed()
{
    if (!m_loading)
        btnOK->setEnabled(true);
}

void TfrmConnSet::btnOKClick()
{
    // In embedded mode the server boxes are not written: the server values already in config.ini
    // stay as they were.
    if (rbtnAccess->isChecked()) {
        WriteConnectMode("Access");
    } else {
        WriteConnectMode("SQL");
        WriteConnection({edtServer->text(), edtDataBase->text(), edtUser->text(), edtPassWord->text()});
    }
    // The dialog is closed before the main window is hidden and the warning is shown.
    done(Accepted);
    if (QWidget *main = MainForm())
        main->hide();
    Messages::warning(QStringLiteral("警告"), QStringLiteral("配置文件中的“连接参数”已经更改，程序将自动重启。"));
    RestartProgram();
}

void TfrmConnSet::btnCancelClick()
{
    reject();
}
