/*
 * Builds the window of the server database tool. One tab installs a database, either the default
 * one or one from a chosen backup file; the other tab backs a database up into the backup folder;
 * a shared group holds the server login. Each job button reads the boxes, builds an InstallTask or
 * BackupTask and hands it to runTask(), which disables the controls and shows the running bar
 * until the task's finished signal arrives. The completion callback then reports the result, and
 * after an install the user confirms, it points config.ini at the new server database. closeEvent
 * refuses to close while busy() reports a job.
 */
#include "BasekeepWindow.h"
#include "AppError.h"
#include "DataFolder.h"
#include "DatabaseTasks.h"
#include "MakerContact.h"
#include "ToolMessages.h"
#include "UnitRWini.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Basekeep {

const char *const ApplicationTitle = "PostgreSQL数据库管理程序";
TfrmMain *frmMain = nullptr;

namespace {

// Shown in the database box when config.ini names no catalog.
const char *const DefaultDatabase = "Quotation200";

// "说明：" and its lines, each indented by two ideographic spaces.
QString explanation(const QStringList &lines)
{
    QString text = QStringLiteral("说明：");
    for (const QString &line : lines)
        text += QStringLiteral("\n\u3000\u3000") + line;
    return text;
}

QString successQuestion(const char *what)
{
    // The question offers to switch the program to server mode; install() writes config.ini only
    // when the answer is OK.
    return QStringLiteral("成功恢复%1到PostgreSQL服务器！\r\n\r\n"
                          "    1、把程序转为连机模式，请按“确定”；\r\n"
                          "    2、维持当前程序应用模式，请按“取消”。")
        .arg(QString::fromUtf8(what));
}

// The fixed message, then what went wrong in the server's or the tool's words.
QString failureText(const char *fixed, const QString &detail)
{
    // The fixed text's %1 receives Maker::HomePage; an empty detail adds nothing.
    QString text = QString::fromUtf8(fixed).arg(QString::fromUtf8(Maker::HomePage));
    if (!detail.isEmpty())
        text += "\n\n" + detail;
    return text;
}

const char *const InstallFailed = "数据库安装失败！请联系程序开发商(%1)。";
const char *const BackupFailed = "数据库备份失败！请联系程序开发商(%1)。";

// Names a backup file: nothing in a database name may lead out of the folder.
QString fileNamePart(QString name)
{
    // Both separators become '_', so "a/b" names the file "a_b-<date>.bak".
    name.replace('/', '_');
    name.replace('\\', '_');
    return name;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QWidget(parent)
{
    setObjectName("frmMain");
    setWindowTitle(QString::fromUtf8(ApplicationTitle) + " 2.0");
    // Beside the program when portable; installed, in the user's data folder
    // (the program's folder is not writable there).
    BackupFolder = QDir::cleanPath(CurrentDataPlaces().data + "/Backup");

    pgcBasekeep = new QTabWidget(this);
    pgcBasekeep->setObjectName("pgcBasekeep");
    pgcBasekeep->addTab(buildInstallPage(), QStringLiteral("安装数据库"));
    pgcBasekeep->addTab(buildBackupPage(), QStringLiteral("备份数据库"));

    // Never shown: it only carries the date put into a backup file name, and it is set to today
    // each time the window is shown by the program.
    dtpBackup = new QDateEdit(this);
    dtpBackup->setObjectName("dtpBackup");
    dtpBackup->hide();

    pgbBusy = new QProgressBar(this);
    pgbBusy->setObjectName("pgbBusy");
    pgbBusy->setRange(0, 0); // no end known: the bar runs to and fro
    pgbBusy->setTextVisible(false);
    pgbBusy->setMaximumWidth(160);
    lblBusy = new QLabel(this);
    lblBusy->setObjectName("lblBusy");

    btnQuit = new QPushButton(QStringLiteral("退出 (&Q)"), this);
    btnQuit->setObjectName("btnQuit");
    connect(btnQuit, &QPushButton::clicked, this, [this] { btnQuitClick(); });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(pgbBusy);
    bottom->addWidget(lblBusy, 1);
    bottom->addWidget(btnQuit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(pgcBasekeep);
    layout->addWidget(buildConnectionGroup());
    layout->addLayout(bottom);
    // The window takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Starts idle: controls enabled, bar hidden, label empty.
    setBusy(false);
}

TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

QWidget *TfrmMain::buildInstallPage()
{
    auto *page = new QWidget;
    page->setObjectName("tsInstall");
    auto *label = new QLabel(explanation({
        QStringLiteral("1、只有以administrator身份登陆的用户才能运作本程序；"),
        QStringLiteral("2、为确保数据安全，本程序只能于服务器端运行；"),
        QStringLiteral("3、如果进行数据恢复工作，强烈建议先备份原来的数据库；"),
        QStringLiteral("4、一旦选择安装数据库，则原来的所有数据将被清空；"),
        QStringLiteral("5、安装数据库前，请退出当前报价软件的所有用户连接；"),
        QStringLiteral("6、对于数据安装所带的任何后果，我们不承担法律责任。"),
    }), page);
    label->setObjectName("lblInstall");

    btnBasic = new QPushButton(QStringLiteral("安装默认数据库"), page);
    btnBasic->setObjectName("btnBasic");
    // The handler runs through Messages::RunReported, as do the other two job buttons; the path
    // button and Quit call their handlers directly.
    connect(btnBasic, &QPushButton::clicked, this, [this] { Messages::RunReported([this] { btnBasicClick(); }); });

    edtPath = new QLineEdit(page);
    edtPath->setObjectName("edtPath");
    btnPath = new QToolButton(page);
    btnPath->setObjectName("btnPath");
    btnPath->setText(QStringLiteral("…"));
    connect(btnPath, &QToolButton::clicked, this, [this] { edtPachEditButtons0Click(); });
    btnMyDataBase = new QPushButton(QStringLiteral("安装自选数据库"), page);
    btnMyDataBase->setObjectName("btnMyDataBase");
    connect(btnMyDataBase, &QPushButton::clicked, this,
            [this] { Messages::RunReported([this] { btnMyDataBaseClick(); }); });

    auto *pathRow = new QHBoxLayout;
    pathRow->setSpacing(2);
    pathRow->addWidget(new QLabel(QStringLiteral("自选数据库："), page));
    pathRow->addWidget(edtPath, 1);
    pathRow->addWidget(btnPath);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnBasic);
    buttons->addStretch();
    buttons->addWidget(btnMyDataBase);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addSpacing(6);
    layout->addLayout(pathRow);
    layout->addLayout(buttons);
    return page;
}

QWidget *TfrmMain::buildBackupPage()
{
    auto *page = new QWidget;
    page->setObjectName("tsBackup");
    auto *label = new QLabel(explanation({
        QStringLiteral("1、只有以administrator身份登陆的用户才能运作本程序；"),
        QStringLiteral("2、为确保数据安全，本程序只能于服务器端运行；"),
        QStringLiteral("3、备份成功后，请根据提示妥善保管数据库备份文件。"),
    }), page);
    label->setObjectName("lblBackup");
    btnBackup = new QPushButton(QStringLiteral("备份数据库"), page);
    btnBackup->setObjectName("btnBackup");
    connect(btnBackup, &QPushButton::clicked, this, [this] { Messages::RunReported([this] { btnBackupClick(); }); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBackup);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

// Parented to grpConnection, so buildConnectionGroup() must create the group before it calls this.
QLineEdit *TfrmMain::connectionEdit(const char *name)
{
    auto *edit = new QLineEdit(grpConnection);
    edit->setObjectName(name);
    edit->setMinimumWidth(280);
    return edit;
}

QGroupBox *TfrmMain::buildConnectionGroup()
{
    grpConnection = new QGroupBox(QStringLiteral("连接属性"), this);
    grpConnection->setObjectName("grpConnection");
    edtServer = connectionEdit("edtServer");
    edtServer->setPlaceholderText(QStringLiteral("主机名 或 主机名:端口"));
    edtDataBase = connectionEdit("edtDataBase");
    edtUser = connectionEdit("edtUser");
    // In clear, as in Zantor's connection dialog: config.ini keeps it in clear too.
    edtPassWord = connectionEdit("edtPassWord");
    auto *form = new QFormLayout(grpConnection);
    form->addRow(QStringLiteral("服务器："), edtServer);
    form->addRow(QStringLiteral("数据库："), edtDataBase);
    form->addRow(QStringLiteral("用户名："), edtUser);
    form->addRow(QStringLiteral("密\u3000码："), edtPassWord);
    return grpConnection;
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show the program asks for reloads the boxes from config.ini; a spontaneous show made
    // by the window system does not.
    if (!event->spontaneous())
        FormShow();
}

// Closing while a job runs would leave the server half-way: the window stays.
void TfrmMain::closeEvent(QCloseEvent *event)
{
    // btnQuit is already disabled while busy; this check also stops the title bar's close button
    // and any other close request.
    if (busy()) {
        event->ignore();
        Messages::show(Messages::Icon::Information, QStringLiteral("提示"),
                       QStringLiteral("数据库操作正在进行，请等待完成后再退出。"));
        return;
    }
    QWidget::closeEvent(event);
}

void TfrmMain::FormShow()
{
    const ConnectionValues values = ReadConnection();
    edtServer->setText(values.dataSource);
    // An empty catalog falls back to DefaultDatabase; the other boxes take the file's values as
    // they are, "" included.
    edtDataBase->setText(values.initialCatalog.isEmpty() ? QString(DefaultDatabase) : values.initialCatalog);
    edtUser->setText(values.userId);
    edtPassWord->setText(values.password);
    dtpBackup->setDate(QDate::currentDate());
}

ServerLogin TfrmMain::login() const
{
    // Built fresh from the boxes on each call, so edits made before a click take effect.
    return LoginFrom(edtServer->text(), edtUser->text(), edtPassWord->text());
}

QString TfrmMain::databaseName()
{
    // The name is trimmed. When nothing is left, the user is told and "" is returned, which every
    // caller takes as a reason to stop.
    const QString name = edtDataBase->text().trimmed();
    if (name.isEmpty())
        Messages::show(Messages::Icon::Information, QStringLiteral("提示"), QStringLiteral("请填写数据库名称。"));
    return name;
}

void TfrmMain::btnBasicClick()
{
    // No backup file is passed for the default database.
    install(QString(), successQuestion("默认数据库"));
}

void TfrmMain::btnMyDataBaseClick()
{
    // Only an empty or all-blank box is refused here.
    if (edtPath->text().trimmed().isEmpty()) {
        Messages::show(Messages::Icon::Information, QStringLiteral("提示"),
                       QStringLiteral("请选择备份文件后，再尝试安装自选数据库。"));
        return;
    }
    install(edtPath->text().trimmed(), successQuestion("自选数据库"));
}

void TfrmMain::install(const QString &backupFile, const QString &question)
{
    const QString database = databaseName();
    if (database.isEmpty())
        return;
    // What Zantor is pointed at is what was installed, whatever the boxes
    // hold by the time the question is answered.
    const ConnectionValues used{edtServer->text(), database, edtUser->text(), edtPassWord->text()};
    // Handed to the task, which may call it with a database name. It returns true only on OK, and
    // Cancel is the default button.
    auto confirmReplace = [](const QString &name) {
        return Messages::show(Messages::Icon::Warning, QStringLiteral("警告"),
                              QStringLiteral("服务器上的数据库“%1”已经存在并存有数据。\r\n\r\n"
                                             "继续安装将清空其中原有的所有数据，确定要替换它吗？")
                                  .arg(name),
                              Messages::Ok | Messages::Cancel, Messages::Cancel) == Messages::Ok;
    };
    // The callback captures question and used by value, so they outlive this call. On failure it
    // shows the error. On success it asks the question, and only OK writes ConnectMode "SQL" and
    // the used values to config.ini. A write the file system refuses is shown with the install
    // failure text.
    runTask(new InstallTask(login(), database, backupFile, confirmReplace, this),
            [question, used](bool ok, const QString &error) {
                if (!ok) {
                    Messages::show(Messages::Icon::Error, QStringLiteral("错误"), failureText(InstallFailed, error));
                    return;
                }
                if (Messages::show(Messages::Icon::Information, QStringLiteral("提示"), question,
                                   Messages::Ok | Messages::Cancel) != Messages::Ok)
                    return;
                try {
                    WriteConnectMode("SQL");
                    WriteConnection(used);
                } catch (const AppError &e) {
                    Messages::show(Messages::Icon::Error, QStringLiteral("错误"),
                                   failureText(InstallFailed, e.message()));
                }
            });
}

void TfrmMain::edtPachEditButtons0Click()
{
    // The dialog opens at the box's current path.
    const QString file = QFileDialog::getOpenFileName(this, QString(), edtPath->text());
    if (!file.isEmpty())
        edtPath->setText(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
}

void TfrmMain::btnBackupClick()
{
    const QString database = databaseName();
    if (database.isEmpty())
        return;
    // The file is "<BackupFolder>/<database>-<yyyy-MM-dd>.bak" with the date held by dtpBackup, so
    // two backups of one database on one day get the same name.
    const QString target = QDir(BackupFolder).filePath(
        fileNamePart(database) + "-" + dtpBackup->date().toString("yyyy-MM-dd") + ".bak");
    // The callback captures target by value so it can name the file in its success message.
    runTask(new BackupTask(login(), database, target, this), [target](bool ok, const QString &error) {
        if (ok)
            Messages::show(Messages::Icon::Information, QStringLiteral("备份成功"),
                           QStringLiteral("备份文件存放于:") + QDir::toNativeSeparators(target));
        else
            Messages::show(Messages::Icon::Error, QStringLiteral("备份失败"), failureText(BackupFailed, error));
    });
}

void TfrmMain::btnQuitClick()
{
    close();
}

void TfrmMain::runTask(ServerTask *task, std::function<void(bool, const QString &)> done)
{
    // Controls are disabled before the task starts, so no second job can be started while it runs.
    setBusy(true);
    // Progress text goes straight to the label beside the running bar.
    connect(task, &ServerTask::progress, lblBusy, &QLabel::setText);
    connect(task, &ServerTask::finished, this, [this, task, done](bool ok, const QString &error) {
        // deleteLater, not delete, because the task is still emitting this signal.
        task->deleteLater();
        // Ended before the answer is asked for: the window is free again.
        setBusy(false);
        // done runs inside this handler, so the reference capture of ok and error outlives it.
        Messages::RunReported([&] { done(ok, error); });
    });
    // m_task holds the running task until setBusy(false) clears it.
    m_task = task;
    // Emitted before start() is called, so a listener can connect to the task before it begins.
    emit taskStarted(task);
    task->start();
}

void TfrmMain::setBusy(bool on)
{
    if (!on)
        m_task = nullptr;
    // Disabling grpConnection disables its four edit boxes with it. btnQuit is included, while
    // closeEvent covers the other ways of closing.
    for (QWidget *w : {static_cast<QWidget *>(btnBasic), static_cast<QWidget *>(btnMyDataBase),
                       static_cast<QWidget *>(btnBackup), static_cast<QWidget *>(btnPath),
                       static_cast<QWidget *>(edtPath), static_cast<QWidget *>(grpConnection),
                       static_cast<QWidget *>(btnQuit)})
        w->setEnabled(!on);
    pgbBusy->setVisible(on);
    if (!on)
        lblBusy->clear();
    // m_busyCursor pairs each setOverrideCursor with exactly one restoreOverrideCursor, so
    // repeated calls with the same value neither push nor pop the application's cursor stack.
    if (on != m_busyCursor) {
        if (on)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
        m_busyCursor = on;
    }
}

} // namespace Basekeep
