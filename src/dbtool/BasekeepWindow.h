#pragma once
#include "ServerDatabase.h"
#include <QWidget>
#include <functional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace Basekeep {

class ServerTask;

extern const char *const ApplicationTitle;

// The one window of Basekeep: installs the default database or a chosen
// backup on the PostgreSQL server, backs it up, and after an install may
// switch Zantor to server mode through config.ini.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Where backups go: the Backup folder beside the program.
    QString BackupFolder;
    bool busy() const { return m_task != nullptr; }

    QTabWidget *pgcBasekeep;
    QPushButton *btnBasic;
    QLineEdit *edtPath;
    QToolButton *btnPath; // the path box's ellipsis button
    QPushButton *btnMyDataBase;
    QPushButton *btnBackup;
    QGroupBox *grpConnection;
    QLineEdit *edtServer;
    QLineEdit *edtDataBase;
    QLineEdit *edtUser;
    QLineEdit *edtPassWord;
    QPushButton *btnQuit;
    QDateEdit *dtpBackup; // hidden: the date the backup file is named after
    QProgressBar *pgbBusy;
    QLabel *lblBusy;

signals:
    // A job on the server has started (the tests follow its client programs).
    void taskStarted(Basekeep::ServerTask *task);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void btnBasicClick();
    void btnMyDataBaseClick();
    void edtPachEditButtons0Click();
    void btnBackupClick();
    void btnQuitClick();

    QWidget *buildInstallPage();
    QWidget *buildBackupPage();
    QGroupBox *buildConnectionGroup();
    QLineEdit *connectionEdit(const char *name);
    // The database box, or "" after telling the administrator it is empty.
    QString databaseName();
    ServerLogin login() const;
    void install(const QString &backupFile, const QString &successQuestion);
    void runTask(ServerTask *task, std::function<void(bool ok, const QString &error)> done);
    void setBusy(bool on);

    ServerTask *m_task = nullptr;
    bool m_busyCursor = false;
};

extern TfrmMain *frmMain;

} // namespace Basekeep
