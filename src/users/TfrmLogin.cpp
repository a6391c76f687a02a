/*
 * Runs the login window. The constructor lays out the picture, name and password boxes and shows
 * the window at once. Each show the program makes resets the password, the three attempts and the
 * remembered name. btnOkClick looks the typed name up in the Operator table and passes a single
 * matching row with a matching password to loggedIn. loggedIn puts the operator's name and
 * permission string into frmDM, shows the main window and re-hashes a password kept in an outdated
 * form. Each failure counts m_attempts down, and the last one ends the program, as Cancel and
 * closing the frame do.
 */
#include "TfrmLogin.h"
#include "ConnectCommand.h"
#include "AppError.h"
#include "AppInfo.h"
#include "DropDownComboBox.h"
#include "LoadPicture.h"
#include "Messages.h"
#include "PasswordEdit.h"
#include "PasswordHash.h"
#include "Program.h"
#include "TfrmDM.h"
#include "UnitRWini.h"
#include <QCloseEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlRecord>
#include <QVBoxLayout>

// Null until the login window is made, and CurrentOperatorName returns an empty string while it
// is.
TfrmLogin *frmLogin = nullptr;

QString CurrentOperatorName()
{
    return frmLogin ? frmLogin->operatorName() : QString();
}

// Made with no parent, so it is a top-level window of its own. The flags list the title bar,
// system menu, minimize and close buttons, and leave out maximize.
TfrmLogin::TfrmLogin(QWidget *mainWindow)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_mainWindow(mainWindow)
{
    setObjectName("frmLogin");
    setWindowTitle(QStringLiteral("登录"));
    buildWindow();
    LoadPicture(imgLogin, "Images/Login.bmp");
    // The main window is titled while it is still hidden, so the title is already in place when a
    // login shows it.
    m_mainWindow->setWindowTitle(MainWindowTitle(ReadAppInfo()));
    show();
}

void TfrmLogin::buildWindow()
{
    imgLogin = new QLabel(this);
    imgLogin->setObjectName("imgLogin");
    // The picture is stretched to this fixed 400 by 110 box, whatever size the file has.
    imgLogin->setFixedSize(400, 110);
    imgLogin->setScaledContents(true);

    auto *lblOperator = new QLabel(QStringLiteral("操作员名称："), this);
    lblOperator->setObjectName("lblOperator");
    cbbName = new DropDownComboBox(this);
    cbbName->setObjectName("cbbName");
    cbbName->setEditable(true);
    // A typed name is never added to the list, so the list holds only what the Operator table
    // gives.
    cbbName->setInsertPolicy(QComboBox::NoInsert);
    // The list is read from the table again at each drop-down, so an operator added since the last
    // one is offered.
    cbbName->setOnDropDown([this] { cbbNameDropDown(); });

    auto *lblPassWord = new QLabel(QStringLiteral("操作员密码："), this);
    lblPassWord->setObjectName("lblPassWord");
    edtPassWord = new QLineEdit(this);
    edtPassWord->setObjectName("edtPassWord");
    MaskPassword(edtPassWord);
    // Enter logs in even while OK is still disabled (no remembered name yet).
    ConnectCommand(edtPassWord, &QLineEdit::returnPressed, this, &TfrmLogin::btnOkClick);

    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName("btnOK");
    btnOK->setAutoDefault(false);
    ConnectCommand(btnOK, &QPushButton::clicked, this, &TfrmLogin::btnOkClick);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);
    ConnectCommand(btnCancel, &QPushButton::clicked, this, &TfrmLogin::btnCancelClick);

    auto *fields = new QFormLayout;
    fields->setContentsMargins(40, 16, 40, 4);
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    fields->addRow(lblOperator, cbbName);
    fields->addRow(lblPassWord, edtPassWord);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(40, 8, 40, 16);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(imgLogin);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The window takes the size of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    adjustSize();
    // Centred on the primary screen; with no primary screen the window stays where it was placed.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TfrmLogin::operatorName() const
{
    return cbbName->currentText();
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only shows the program makes reset the form: the first show and the show after a change of
    // operator. A spontaneous show, such as restoring from minimized, keeps the typed text and the
    // attempts left.
    if (!event->spontaneous())
        FormShow();
}

void TfrmLogin::FormShow()
{
    edtPassWord->clear();
    btnOK->setEnabled(false);
    // Each showing gets three attempts again, which matters because loggedIn leaves the counter at
    // -1.
    m_attempts = 3;
    const QString remembered = ReadLastOperator();
    cbbName->setEditText(remembered);
    if (!remembered.isEmpty())
        btnOK->setEnabled(true);
    edtPassWord->setFocus();
}

void TfrmLogin::cbbNameDropDown()
{
    QStringList names;
    // Only rows of Type 操作员 are offered here. btnOkClick does not filter by Type, so a row of
    // another type can still log in when its name is typed.
    const auto rows = frmDM->qryAll().select("select * from Operator where Type = ?", {QStringLiteral("操作员")});
    for (const QSqlRecord &row : rows)
        names.append(row.value("Name").toString());
    cbbName->replaceItems(names);
}

void TfrmLogin::btnOkClick()
{
    // The counter is 0 after the third failure and during a login, and -1 after a login. Either
    // value makes OK and Enter do nothing until FormShow sets it back to 3.
    if (m_attempts <= 0)
        return;
    const auto rows = frmDM->qryAll().select("select * from Operator where Name = ?", {operatorName()});
    // A name held by two rows never logs in: the operator is not told which
    // of name or password was wrong.
    if (rows.size() == 1 && PasswordMatches(rows.first().value("PassWord").toString(), edtPassWord->text())) {
        // The stored value is passed on so that loggedIn can tell whether it needs a new hash.
        loggedIn(rows.first().value("PassWord").toString(), rows.first().value("Authority").toString());
        return;
    }
    // Counting from 3, the first failure leaves 2 and the second leaves 1. The third failure
    // arrives with 1 and ends the program instead of counting down.
    if (m_attempts == 1) {
        // Zeroed before the message, so any further OK or Enter is stopped by the guard at the
        // top.
        m_attempts = 0;
        Messages::error(QStringLiteral("错误"),
                        QStringLiteral("对不起，输入三次操作员名称或密码错误，程序将关闭，请重新启动程序！"));
        btnCancelClick();
        return;
    }
    Messages::error(QStringLiteral("错误"), QStringLiteral("操作员名称或密码错误，请检查您的录入！"));
    edtPassWord->setFocus();
    --m_attempts;
}

void TfrmLogin::loggedIn(const QString &storedPassword, const QString &authority)
{
    // Held at 0 while logging in and set to -1 once done, so attemptsLeft tells a finished login
    // (-1) from three failures (0).
    m_attempts = 0;
    // Remembering the name is a convenience: a config.ini that cannot be
    // written must not keep the operator out.
    QString notRemembered;
    try {
        WriteLastOperator(operatorName());
    } catch (const AppError &e) {
        notRemembered = e.message();
    }
    hide();
    frmDM->CurAuthority = authority;
    frmDM->CurOperator = operatorName();
    m_mainWindow->show();
    m_attempts = -1;
    // The warning comes after the main window is shown, so it does not hold up the login.
    if (!notRemembered.isEmpty())
        reportNotRemembered(notRemembered);
    // A password still kept as plain text or in an older hash is stored as
    // Argon2id now that the operator has proved it; a null password stays
    // "no password".
    if (PasswordNeedsRehash(storedPassword))
        frmDM->qryAll().exec("update Operator set PassWord = ? where Name = ?",
                             {HashPassword(edtPassWord->text()), operatorName()});
}

// Once per run: the operator who changes operator again need not hear it twice.
void TfrmLogin::reportNotRemembered(const QString &reason)
{
    if (m_notRememberedReported)
        return;
    m_notRememberedReported = true;
    Messages::warning(QStringLiteral("警告"),
                      QStringLiteral("无法写入配置文件，本次登录的操作员名称没有记住，下次登录时请重新输入。\n%1")
                          .arg(reason));
}

void TfrmLogin::btnCancelClick()
{
    EndProgram();
}

void TfrmLogin::closeEvent(QCloseEvent *event)
{
    // Closing by the frame ends the program as Cancel does; otherwise the
    // program would run on with no visible window.
    event->accept();
    btnCancelClick();
}
