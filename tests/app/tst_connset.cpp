/*
 * Tests the connection-settings dialog against a config.ini written into a fresh test folder. Each
 * test writes a configuration, shows the dialog over a visible main window, drives its edits,
 * radio buttons and buttons, and then checks what the dialog shows, what ends up in the file,
 * which message boxes were recorded and whether a process was started. init builds the folder,
 * main window and dialog for each test, and cleanup tears them down in reverse order, so no test
 * sees another test's file, dialog or program-ending flag.
 */
#include "Messages.h"
#include "Program.h"
#include "TestEnv.h"
#include "TfrmConnSet.h"
#include "UnitRWini.h"
#include "ZantorApplication.h"
#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using Messages::Icon;

namespace {

// An SQL-mode configuration that starts with a comment line. The tests compare the file byte for
// byte against this text, so the comment, the key order and the section order must survive a
// cancel or an embedded-mode save.
const char *const ServerConfig =
    "; written by the server tool\n"
    "[Connection]\nData Source=srv01\nInitial Catalog=Quotation200\nUser ID=sa\nPassword=old\n"
    "[ConnectMode]\nConnectMode=SQL\n"
    "[LastOperator]\nOperatorID=admin\n";

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // Gives an empty array when the file cannot be opened, so a missing file fails the comparison
    // instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The dialog is shown as the menu shows it, over a visible main window.
class TstConnSet : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<QWidget> m_main;
    // Parented to m_main, so cleanup resets it first; otherwise deleting the parent would delete
    // the dialog under the unique_ptr.
    std::unique_ptr<TfrmConnSet> m_dialog;

    // The dialog is built in init before this file exists, so its fields can only come from what
    // it reads when it is shown; the write must therefore come before show().
    void open(const QString &config)
    {
        m_folder->writeConfig(config);
        m_dialog->show();
    }
    QLineEdit *edit(const char *name) { return Find<QLineEdit>(m_dialog.get(), name); }
    QAbstractButton *button(const char *name) { return Find<QAbstractButton>(m_dialog.get(), name); }

private slots:
    void init()
    {
        // Clears the ending flag that an earlier OK may have set, because several tests assert
        // that ProgramEnding() is false.
        ResetProgramEnding();
        m_folder.reset(new TestFolder);
        m_main.reset(new QWidget);
        m_main->show();
        // Registers the visible window as the main form, which lets okWritesAndRestarts see OK
        // hide it.
        SetMainForm(m_main.get());
        m_dialog.reset(new TfrmConnSet(m_main.get()));
    }

    void cleanup()
    {
        // The dialog goes first, before its parent and before the main form is unregistered.
        m_dialog.reset();
        SetMainForm(nullptr);
        m_main.reset();
        m_folder.reset();
    }

    void showState_data()
    {
        // modeIndex 0 is the embedded choice and 1 is the server choice; only the exact text "SQL"
        // selects 1, so an empty or lower-case mode shows index 0.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("modeIndex");
        QTest::newRow("Access") << "Access" << 0;
        QTest::newRow("SQL") << "SQL" << 1;
        // The option shows the database the program really opens.
        QTest::newRow("no mode") << "" << 0;
        QTest::newRow("odd mode") << "sql" << 0;
    }

    void showState()
    {
        QFETCH(QString, mode);
        QFETCH(int, modeIndex);
        open("[Connection]\nData Source=srv01\nInitial Catalog=Quotation200\nUser ID=sa\nPassword=old\n"
             "[ConnectMode]\nConnectMode=" + mode + "\n");
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("配置连接参数"));
        QCOMPARE(m_dialog->modeIndex(), modeIndex);
        // The SQL group box is enabled only while the server mode is selected.
        QCOMPARE(Find<QGroupBox>(m_dialog.get(), "grpbxSQL")->isEnabled(), modeIndex == 1);
        QCOMPARE(edit("edtServer")->text(), QString("srv01"));
        QCOMPARE(edit("edtDataBase")->text(), QString("Quotation200"));
        QCOMPARE(edit("edtUser")->text(), QString("sa"));
        QCOMPARE(edit("edtPassWord")->text(), QString("old"));
        // The password is shown as plain text, not masked.
        QCOMPARE(edit("edtPassWord")->echoMode(), QLineEdit::Normal);
        // OK stays disabled until something in the dialog changes.
        QVERIFY(!button("btnOK")->isEnabled());
        QCOMPARE(button("btnOK")->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(button("btnCancel")->text(), QStringLiteral("取消(C)"));
    }

    void okEnablesOnChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("server typed") << "edtServer";
        QTest::newRow("password typed") << "edtPassWord";
        QTest::newRow("embedded chosen") << "rbtnAccess";
    }

    void okEnablesOnChange()
    {
        QFETCH(QString, change);
        open(ServerConfig);
        // Edits get a typed character so that their change signals fire as they do under typing;
        // the radio row is clicked instead.
        if (change.startsWith("edt"))
            QTest::keyClicks(edit(qPrintable(change)), "x");
        else
            Find<QRadioButton>(m_dialog.get(), qPrintable(change))->click();
        QVERIFY(button("btnOK")->isEnabled());
        // Choosing rbtnAccess moves the index to 0, so the SQL group box must also become
        // disabled.
        QCOMPARE(Find<QGroupBox>(m_dialog.get(), "grpbxSQL")->isEnabled(), m_dialog->modeIndex() == 1);
    }

    void cancelWritesNothing()
    {
        open(ServerConfig);
        Find<QRadioButton>(m_dialog.get(), "rbtnAccess")->click();
        // Cancel after a real change: the file must stay identical to what was written, and no
        // restart is requested.
        button("btnCancel")->click();
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(fileBytes(m_folder->file("config.ini")), QByteArray(ServerConfig));
        QVERIFY(!ProgramEnding());
    }

    void okWritesAndRestarts_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("expectedConfig");
        // The embedded choice leaves the server values for a later switch back.
        QTest::newRow("embedded") << false
                                  << QString(ServerConfig).replace("ConnectMode=SQL", "ConnectMode=Access");
        QTest::newRow("server")
            << true
            << QString(ServerConfig).replace("srv01", "dbserver:5432").replace("Password=old", "Password=n;ew");
    }

    void okWritesAndRestarts()
    {
        QFETCH(bool, server);
        QFETCH(QString, expectedConfig);
        open(ServerConfig);
        if (server) {
            edit("edtServer")->setText("dbserver:5432");
            edit("edtPassWord")->setText("n;ew");
        } else {
            Find<QRadioButton>(m_dialog.get(), "rbtnAccess")->click();
        }
        // Both recorders are created after the edits and just before OK, so they capture only what
        // OK does.
        Messages::Recorder boxes;
        ProcessRecorder processes;

        button("btnOK")->click();

        QCOMPARE(QString::fromUtf8(fileBytes(m_folder->file("config.ini"))), expectedConfig);
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(!m_main->isVisible());
        // Exactly one warning box appears, saying the connection settings changed and the program
        // will restart.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].icon, Icon::Warning);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("警告"));
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("配置文件中的“连接参数”已经更改，程序将自动重启。"));
        QCOMPARE(processes.started().size(), 1);
        // The restart launches this test executable itself, in the test folder.
        QCOMPARE(processes.started()[0].program, QCoreApplication::applicationFilePath());
        QCOMPARE(processes.started()[0].workingDirectory, m_folder->path());
        QVERIFY(ProgramEnding());
    }

    // Root may write any file, so the file is made unreachable instead: its
    // folder is a regular file.
    void refusedWriteKeepsDialog()
    {
        open(ServerConfig);
        // Creates a plain file named blocker, so the path blocker/config.ini can never be created.
        QFile blocker(m_folder->file("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString unwritable = m_folder->file("blocker/config.ini");
        // Redirects the configuration write to that unreachable path.
        SetConfigIniPath(unwritable);
        Find<QRadioButton>(m_dialog.get(), "rbtnAccess")->click();
        Messages::Recorder boxes;
        ProcessRecorder processes;

        // Through the application object, as a click of the operator's goes.
        QTest::mouseClick(button("btnOK"), Qt::LeftButton);

        // A failed write shows one error box that names the path, keeps both windows open and
        // starts nothing.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].icon, Icon::Error);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("错误"));
        QCOMPARE(boxes.shown()[0].text, "Unable to write to " + unwritable);
        QVERIFY(m_dialog->isVisible());
        QVERIFY(m_main->isVisible());
        QVERIFY(processes.started().isEmpty());
        QVERIFY(!ProgramEnding());
    }
};

int main(int argc, char **argv)
{
    // Created before the test object, because widgets cannot exist without the application object.
    ZantorApplication app(argc, argv);
    TstConnSet test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_connset.moc"
