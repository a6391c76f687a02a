/*
 * Drives the database tool's main window (TfrmMain) end to end against a live PostgreSQL server
 * from TestPgServer. It clicks the install, backup and restore buttons and checks the message
 * boxes shown, the databases left on the server and the config.ini written. Messages::Recorder
 * takes the place of the window's boxes: a test queues answers with answer() before a click and
 * reads shown() afterwards. init gives each test a fresh folder, recorder and window, and cleanup
 * tears them down window first; initTestCase creates, once, a password-protected role for the
 * cases where passwords matter. ServerConnection is the test's own channel to the server, used to
 * seed rows, compare table contents and look for databases.
 */
#include "BasekeepWindow.h"
#include "DatabaseTasks.h"
#include "Schema.h"
#include "TestEnv.h"
#include "TfrmDM.h"
#include "ToolMessages.h"
#include "UnitRWini.h"
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QUuid>
#include <memory>

using namespace Basekeep;
using Icon = Basekeep::Messages::Icon;

namespace {

// These are the fixed first paragraphs of the install and backup failure boxes. expectFailure
// requires the box text to start with one of them followed by a blank line.
const char *const InstallFailed = "数据库安装失败！请联系程序开发商(https://www.quendal.cn)。";
const char *const BackupFailed = "数据库备份失败！请联系程序开发商(https://www.quendal.cn)。";
// A password the client programs' password file has to escape.
const char *const RolePassword = "p:w\\d 's";

// The prefix is followed by the first 12 hex digits of a random UUID (the Id128 form has no braces
// or dashes), so each run gets names that no earlier run left on the server.
QString uniqueName(const char *prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Gives "host:port", the form the window's server box and config.ini's Data Source hold.
QString serverText()
{
    const PgServer s = TestPgServer();
    return s.host + ":" + QString::number(s.port);
}

// A connection of the test's own to a database of the test server.
class ServerConnection {
public:
    // A unique connection name per object lets several of these coexist with the window's own
    // connections. A failed open ends the whole test binary through qFatal instead of failing one
    // case.
    explicit ServerConnection(const QString &database, const QString &user = TestPgServer().user,
                              const QString &password = QString())
        : m_name(uniqueName("check"))
    {
        const PgServer s = TestPgServer();
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", m_name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(user);
        db.setPassword(password);
        db.setDatabaseName(database);
        if (!db.open())
            qFatal("cannot open %s: %s", qPrintable(database), qPrintable(db.lastError().text()));
    }
    // database(m_name, false) fetches the connection by name without reopening it, and then it is
    // closed and removed.
    ~ServerConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    // With values given, they are bound in order to the '?' placeholders. Any failure is fatal.
    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(db());
        bool ok;
        if (values.isEmpty()) { // PostgreSQL does not prepare DDL
            ok = q.exec(sql);
        } else {
            q.prepare(sql);
            for (const QVariant &v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok)
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    // Returns the first column of the first row, or an invalid QVariant when the query fails or
    // yields no rows.
    QVariant scalar(const QString &sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }
    // Every row of every table of the schema, in key order.
    QStringList contents() const
    {
        // Each row becomes "Table: v1|v2|…", so two databases compare equal only when every schema
        // table holds the same rows in ID order.
        QStringList rows;
        for (const TableDef &t : SchemaTables()) {
            QSqlQuery q(db());
            if (!q.exec("select * from " + t.name + " order by ID"))
                qFatal("%s: %s", qPrintable(t.name), qPrintable(q.lastError().text()));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                rows << t.name + ": " + values.join('|');
            }
        }
        return rows;
    }

private:
    QString m_name;
};

// Asks the postgres database whether pg_database lists the name. A failed query counts as absent.
bool databaseExists(const QString &name)
{
    ServerConnection server("postgres");
    QSqlQuery q(server.db());
    q.prepare("select 1 from pg_database where datname = ?");
    q.addBindValue(name);
    return q.exec() && q.next();
}

// An unopenable file gives an empty array, so a missing file and an empty one compare the same.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstBasekeep : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Reset in init and cleanup. The tests reach the window's widgets, such as edtServer and
    // btnBasic, directly through it.
    std::unique_ptr<TfrmMain> m_window;
    // Made before the window in init and released after it in cleanup.
    std::unique_ptr<Messages::Recorder> m_boxes;
    QString m_role; // a login that must give its password

    // Fills the connection boxes as the administrator would.
    void connectAs(const QString &database, const QString &user, const QString &password,
                   const QString &server = serverText())
    {
        m_window->edtServer->setText(server);
        m_window->edtDataBase->setText(database);
        m_window->edtUser->setText(user);
        m_window->edtPassWord->setText(password);
    }
    void connectAsTestUser(const QString &database) { connectAs(database, TestPgServer().user, QString()); }

    // Clicks and waits for the job on the server, keeping the window's event loop running.
    void run(QPushButton *button)
    {
        // The click only starts the job. busy() turns false when the server work ends, and QTRY
        // keeps processing events while it polls, for up to two minutes.
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->busy(), 120000);
    }

    void installDefault(const QString &database, const QString &user = TestPgServer().user,
                        const QString &password = QString())
    {
        connectAs(database, user, password);
        // Answers Ok to the question after a default install, which switches config.ini to SQL
        // mode and stores the box values, as installDefaultThenTwoStations checks.
        m_boxes->answer(Messages::Ok);
        run(m_window->btnBasic);
    }

    void expectFailure(const char *fixed, const QString &caption, const QString &toolText)
    {
        // Exactly one box must have appeared. It is an error whose text is the fixed paragraph,
        // then a blank line, then somewhere the server's or tool's own words.
        QCOMPARE(m_boxes->shown().size(), 1);
        const Messages::Shown box = m_boxes->shown().first();
        QCOMPARE(box.icon, Icon::Error);
        QCOMPARE(box.caption, caption);
        QVERIFY2(box.text.startsWith(QString::fromUtf8(fixed) + "\n\n"), qPrintable(box.text));
        QVERIFY2(box.text.contains(toolText), qPrintable(box.text));
    }

private slots:
    void initTestCase()
    {
        // Without a usable test server every case would fail, so the run stops here.
        QVERIFY(TestPgServer().valid());
        m_role = uniqueName("admin_");
        ServerConnection server("postgres");
        QSqlQuery q(server.db());
        q.exec("create role password_login nologin"); // may be there from another test
        // Role names and passwords cannot be bound: the test makes both itself.
        server.exec(QString("create role %1 login createdb password '%2' in role password_login")
                        .arg(m_role, QString::fromUtf8(RolePassword).replace("'", "''")));
    }

    void init()
    {
        m_folder.reset(new TestFolder);
        // Each window starts with Access mode in config.ini, so a test that finds SQL there knows
        // the window wrote it.
        m_folder->writeConfig("[ConnectMode]\nConnectMode=Access\n");
        m_boxes.reset(new Messages::Recorder);
        m_window.reset(new TfrmMain);
        // Backups go under the test folder, which is removed in cleanup.
        m_window->BackupFolder = m_folder->file("Backup");
        m_window->show();
    }

    void cleanup()
    {
        // The window goes first, so it never outlives the recorder or the folder holding
        // config.ini.
        m_window.reset();
        m_boxes.reset();
        m_folder.reset();
    }

    void window()
    {
        QCOMPARE(m_window->windowTitle(), QString("PostgreSQL数据库管理程序 2.0"));
        QCOMPARE(m_window->pgcBasekeep->tabText(0), QString("安装数据库"));
        QCOMPARE(m_window->pgcBasekeep->tabText(1), QString("备份数据库"));
        const QString install = Find<QLabel>(m_window.get(), "lblInstall")->text();
        QVERIFY(install.startsWith("说明：\n\u3000\u30001、只有以administrator身份登陆的用户才能运作本程序；"));
        QVERIFY(install.endsWith("\n\u3000\u30006、对于数据安装所带的任何后果，我们不承担法律责任。"));
        // Six newlines: the heading line followed by six numbered lines.
        QCOMPARE(install.count('\n'), 6);
        QCOMPARE(Find<QLabel>(m_window.get(), "lblBackup")->text().count('\n'), 3);
        QCOMPARE(m_window->btnQuit->text(), QString("退出 (&Q)"));
        QVERIFY(m_window->dtpBackup->isHidden());
        QCOMPARE(m_window->dtpBackup->date(), QDate::currentDate());
        QVERIFY(m_window->pgbBusy->isHidden());
        // config.ini without a database name: the default one.
        QCOMPARE(m_window->edtDataBase->text(), QString("Quotation200"));
        // A screenshot is saved to the temp folder for a person to look at; nothing compares it.
        m_window->grab().save(QDir::temp().filePath("basekeep-window.png"));
    }

    void showReadsConnection()
    {
        // The window is destroyed before the file changes, because the new window built below is
        // the one that must read it.
        m_window.reset();
        m_folder->writeConfig("[Connection]\nData Source=srv01:5433\nInitial Catalog=Office\n"
                              "User ID=quendal\nPassword=secret\n");
        m_window.reset(new TfrmMain);
        m_window->show();
        QCOMPARE(m_window->edtServer->text(), QString("srv01:5433"));
        QCOMPARE(m_window->edtDataBase->text(), QString("Office"));
        QCOMPARE(m_window->edtUser->text(), QString("quendal"));
        QCOMPARE(m_window->edtPassWord->text(), QString("secret"));
    }

    // The database of the box is made, filled by the routine that makes the
    // embedded database, and Zantor's data module opens it. Two stations on
    // it see each other's work.
    void installDefaultThenTwoStations()
    {
        // A fresh name each time, so the install never meets a database left by an earlier run.
        const QString database = uniqueName("Office_");
        installDefault(database);
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].icon, Icon::Information);
        QCOMPARE(m_boxes->shown()[0].caption, QString("提示"));
        QCOMPARE(m_boxes->shown()[0].text,
                 QString("成功恢复默认数据库到PostgreSQL服务器！\r\n\r\n    1、把程序转为连机模式，请按“确定”；\r\n"
                         "    2、维持当前程序应用模式，请按“取消”。"));
        // Answering Ok switched the mode and stored the connection. The password was empty, so it
        // is not compared.
        QCOMPARE(ReadConnectMode(), QString("SQL"));
        const ConnectionValues v = ReadConnection();
        QCOMPARE(v.dataSource, serverText());
        QCOMPARE(v.initialCatalog, database);
        QCOMPARE(v.userId, TestPgServer().user);

        // Two data modules reading the same config.ini stand for two workstations, each with its
        // own connection.
        TfrmDM stationA, stationB;
        QVERIFY2(stationA.open(), qPrintable(stationA.lastOpenError()));
        QVERIFY2(stationB.open(), qPrintable(stationB.lastOpenError()));
        // A fresh install holds one AppInfo row, one FJCaption row and an operator named admin.
        QCOMPARE(stationA.tblAppInfo->recordCount(), 1);
        QCOMPARE(stationA.tblFJCaption->recordCount(), 1);
        stationA.tblOperator->open();
        QVERIFY(stationA.tblOperator->locate("Name", "admin"));

        stationA.tblT_Proj->open();
        stationB.tblT_Proj->open();
        const int before = stationB.tblT_Proj->recordCount();
        stationA.tblT_Proj->append();
        stationA.tblT_Proj->setValue("MasterProjID", "PJ-00901");
        stationA.tblT_Proj->setValue("MasterProjName", "一号站的工程");
        stationA.tblT_Proj->post();
        // Station B sees A's post only after refresh, and its count grows by exactly one.
        stationB.tblT_Proj->refresh();
        QCOMPARE(stationB.tblT_Proj->recordCount(), before + 1);
        QVERIFY(stationB.tblT_Proj->locate("MasterProjID", "PJ-00901"));
        // The edit goes the other way, so writes from each station reach the other.
        stationB.tblT_Proj->edit();
        stationB.tblT_Proj->setValue("MasterProjName", "二号站改过");
        stationB.tblT_Proj->post();
        stationA.tblT_Proj->refresh();
        QVERIFY(stationA.tblT_Proj->locate("MasterProjID", "PJ-00901"));
        QCOMPARE(stationA.tblT_Proj->value("MasterProjName").toString(), QString("二号站改过"));
    }

    // Cancel keeps Zantor where it was: config.ini is not touched.
    void cancelLeavesConfig()
    {
        // These are the bytes of config.ini before the click, and Cancel must leave them exactly.
        const QByteArray before = fileBytes(m_folder->file("config.ini"));
        const QString database = uniqueName("Office_");
        connectAsTestUser(database);
        m_boxes->answer(Messages::Cancel);
        run(m_window->btnBasic);
        QCOMPARE(m_boxes->shown().size(), 1);
        // The database is still made on the server; only the mode switch is declined.
        QVERIFY(databaseExists(database));
        QCOMPARE(fileBytes(m_folder->file("config.ini")), before);
    }

    // A database that holds data is replaced only on the administrator's word.
    void existingDatabase_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("kept") << int(Messages::Cancel);
        QTest::newRow("replaced") << int(Messages::Ok);
    }

    void existingDatabase()
    {
        QFETCH(int, answer);
        const QString database = uniqueName("Office_");
        installDefault(database);
        // A row in T_Proj makes the database hold data, so the second install must ask before
        // replacing it.
        ServerConnection(database).exec("insert into T_Proj (MasterProjID, MasterProjName) values (?, ?)",
                                        {QString("PJ-00777"), QString("旧工程")});
        const QByteArray config = fileBytes(m_folder->file("config.ini"));
        m_boxes->clear();
        // Answers are used in order: the first goes to the replace warning, and the second is used
        // only if the install goes ahead to its final question.
        m_boxes->answer(answer);
        m_boxes->answer(Messages::Cancel); // the question after a successful install
        run(m_window->btnBasic);
        QCOMPARE(m_boxes->shown()[0].icon, Icon::Warning);
        QVERIFY(m_boxes->shown()[0].text.contains(database));
        // Counted after the click, this is 1 if the old database was kept and 0 if it was rebuilt
        // from the default contents.
        const QVariant oldProjects = ServerConnection(database).scalar(
            "select count(*) from T_Proj where MasterProjID = 'PJ-00777'");
        if (answer == Messages::Cancel) {
            QCOMPARE(m_boxes->shown().size(), 2);
            QCOMPARE(m_boxes->shown()[1].icon, Icon::Error);
            QVERIFY(m_boxes->shown()[1].text.startsWith(QString::fromUtf8(InstallFailed)));
            QVERIFY(m_boxes->shown()[1].text.contains("已经存在并存有数据"));
            QCOMPARE(oldProjects.toInt(), 1);
        } else {
            QCOMPARE(m_boxes->shown().size(), 2);
            QVERIFY(m_boxes->shown()[1].text.startsWith("成功恢复默认数据库"));
            QCOMPARE(oldProjects.toInt(), 0);
        }
        // config.ini is unchanged either way. Cancel at the warning fails the install, and Cancel
        // at the final question keeps the mode.
        QCOMPARE(fileBytes(m_folder->file("config.ini")), config);
    }

    // Backup, then restore from a path with a quote and spaces into a fresh
    // database of another name: the same rows come back. The tools log in
    // with a password they read from a private file, never from their
    // arguments.
    void backupThenRestore()
    {
        const QString source = uniqueName("Office_");
        // Installed as the password role, so the backup and restore tools must authenticate.
        installDefault(source, m_role, QString::fromUtf8(RolePassword));
        // The code and name hold single and double quotes, which must come back unchanged after
        // dump and restore.
        ServerConnection(source).exec("insert into T_Goods (Code, Name, OutPrice) values (?, ?, ?)",
                                      {QString("0101-它's"), QString("断路器 \"甲\""), 12.5});

        QStringList arguments;
        QList<QProcessEnvironment> environments;
        QStringList passFiles;
        bool passFilePrivate = true;
        // Records every tool process any server task starts: its program and arguments, its
        // environment and the PGPASSFILE it was given. It also notes whether that file had owner
        // read and write and nothing more when the tool started.
        connect(m_window.get(), &TfrmMain::taskStarted, this, [&](ServerTask *task) {
            connect(task, &ServerTask::toolStarted, this, [&](QProcess *p) {
                arguments << p->program() << p->arguments();
                environments << p->processEnvironment();
                const QString passFile = p->processEnvironment().value("PGPASSFILE");
                passFiles << passFile;
                passFilePrivate = passFilePrivate
                    && QFileInfo(passFile).permissions() == (QFile::ReadOwner | QFile::WriteOwner
                                                             | QFile::ReadUser | QFile::WriteUser);
            });
        });

        // A fixed date makes the backup file name <database>-2008-09-16.bak in the backup folder.
        m_window->dtpBackup->setDate(QDate(2008, 9, 16));
        connectAs(source, m_role, QString::fromUtf8(RolePassword));
        m_boxes->clear();
        run(m_window->btnBackup);
        const QString target = m_folder->file("Backup/" + source + "-2008-09-16.bak");
        QCOMPARE(m_boxes->shown().size(), 1);
        QVERIFY2(m_boxes->shown()[0].caption == "备份成功", qPrintable(m_boxes->shown()[0].text));
        QCOMPARE(m_boxes->shown()[0].text, "备份文件存放于:" + QDir::toNativeSeparators(target));
        QVERIFY(QFileInfo(target).size() > 0);
        // The dump is not readable by group or others, and no .part file is left once it is in
        // place.
        QCOMPARE(QFileInfo(target).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY(!QFileInfo::exists(target + ".part"));

        // The backup is copied to a folder and file whose names hold quotes and spaces, and the
        // restore must pass that path to the tool.
        QDir(m_folder->path()).mkpath("office's backups");
        const QString chosen = m_folder->file("office's backups/it's \"the\" copy.bak");
        QVERIFY(QFile::copy(target, chosen));
        // Quotes and spaces in the name reach the server as one name.
        const QString restored = uniqueName("O'Neil \"copy\" ");
        connectAs(restored, m_role, QString::fromUtf8(RolePassword));
        m_window->edtPath->setText(chosen);
        m_boxes->clear();
        m_boxes->answer(Messages::Ok);
        // Ok to the final question stores the restored name and the role's password in config.ini.
        run(m_window->btnMyDataBase);
        QCOMPARE(m_boxes->shown().size(), 1);
        QVERIFY2(m_boxes->shown()[0].text.startsWith("成功恢复自选数据库到PostgreSQL服务器！"),
                 qPrintable(m_boxes->shown()[0].text));
        QCOMPARE(ReadConnection().initialCatalog, restored);
        QCOMPARE(ReadConnection().password, QString::fromUtf8(RolePassword));

        const QStringList original = ServerConnection(source).contents();
        QVERIFY(original.join('\n').contains("断路器 \"甲\""));
        // Equal rows in every schema table, including the quoted goods row, show that the restore
        // brought back the same data.
        QCOMPARE(ServerConnection(restored).contents(), original);

        // The chosen path appears as one whole argument, and the password appears in no argument
        // and no PGPASSWORD. Every tool got a password file that was private and is gone by the
        // end.
        QVERIFY(arguments.contains(chosen));
        QVERIFY(!arguments.join(' ').contains(QString::fromUtf8(RolePassword)));
        for (const QProcessEnvironment &env : environments)
            QVERIFY(!env.contains("PGPASSWORD"));
        QVERIFY(!passFiles.isEmpty());
        QVERIFY(!passFiles.contains(QString()));
        QVERIFY(passFilePrivate);
        for (const QString &file : passFiles)
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
    }

    // The failure message carries what the server or the tool said, and
    // nothing is written to config.ini.
    void serverRefuses_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("wrongPassword");
        QTest::addColumn<QString>("toolText");
        // Rows name the button by object name. A wrong password gives the server's authentication
        // error, while port 1 on the local machine gives a connect failure naming the host, or
        // pg_dump's own error prefix.
        QTest::newRow("install, wrong password") << "btnBasic" << serverText() << true << "password authentication failed";
        QTest::newRow("restore, wrong password") << "btnMyDataBase" << serverText() << true << "password authentication failed";
        QTest::newRow("backup, wrong password") << "btnBackup" << serverText() << true << "password authentication failed";
        QTest::newRow("install, no server") << "btnBasic" << "127.0.0.1:1" << false << "127.0.0.1";
        QTest::newRow("backup, no server") << "btnBackup" << "127.0.0.1:1" << false << "pg_dump: error:";
    }

    void serverRefuses()
    {
        QFETCH(QString, command);
        QFETCH(QString, server);
        QFETCH(bool, wrongPassword);
        QFETCH(QString, toolText);
        // A restore needs a real backup file first. The install and backup here run as the test
        // user, and their boxes are cleared so only the failure is counted.
        if (command == "btnMyDataBase") {
            // A real backup, so the refusal comes from the server.
            const QString source = uniqueName("Office_");
            installDefault(source);
            run(m_window->btnBackup);
            m_window->edtPath->setText(QDir(m_window->BackupFolder).entryInfoList({"*.bak"}).value(0).filePath());
            m_boxes->clear();
        }
        const QByteArray config = fileBytes(m_folder->file("config.ini"));
        // Uses a fresh database name, the role and either a wrong or the right password, aimed at
        // the row's server.
        connectAs(uniqueName("Office_"), m_role, wrongPassword ? "wrong" : RolePassword, server);
        run(Find<QPushButton>(m_window.get(), qPrintable(command)));
        const bool backup = command == "btnBackup";
        // Backup failures use the backup message and caption, while install and restore share the
        // install ones.
        expectFailure(backup ? BackupFailed : InstallFailed, backup ? "备份失败" : "错误", toolText);
        QCOMPARE(fileBytes(m_folder->file("config.ini")), config);
    }

    // A second backup of the day replaces the first only once it is complete.
    void failedBackupKeepsEarlierFile()
    {
        const QString database = uniqueName("Office_");
        installDefault(database, m_role, QString::fromUtf8(RolePassword));
        run(m_window->btnBackup);
        // Both backups target the same name, built from today's date in yyyy-MM-dd form.
        const QString target = QDir(m_window->BackupFolder)
                                   .filePath(database + "-" + QDate::currentDate().toString("yyyy-MM-dd") + ".bak");
        const QByteArray first = fileBytes(target);
        QVERIFY(!first.isEmpty());
        m_boxes->clear();
        // Only the password changes, so the second backup fails authentication for the same
        // target.
        m_window->edtPassWord->setText("wrong");
        run(m_window->btnBackup);
        expectFailure(BackupFailed, "备份失败", "password authentication failed");
        // The first file is intact, and no other file, partial or not, is left in the folder.
        QCOMPARE(fileBytes(target), first);
        QCOMPARE(QDir(m_window->BackupFolder).entryList(QDir::Files), QStringList{QFileInfo(target).fileName()});
    }

    // A backup that cannot be restored leaves no database behind.
    void badBackupFile_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("not a backup") << false;
        QTest::newRow("cut short") << true;
    }

    void badBackupFile()
    {
        QFETCH(bool, cut);
        const QString file = m_folder->file("damaged.bak");
        if (cut) {
            const QString source = uniqueName("Office_");
            installDefault(source);
            run(m_window->btnBackup);
            const QByteArray whole = fileBytes(QDir(m_window->BackupFolder).entryInfoList({"*.bak"})[0].filePath());
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The last 512 bytes of a real dump are dropped.
            f.write(whole.left(whole.size() - 512)); // the table of contents survives, rows do not
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Plain ini-style text, not an archive of any kind.
            f.write("[Connection]\nData Source=srv01\n");
        }
        m_boxes->clear();
        const QString database = uniqueName("Office_");
        connectAsTestUser(database);
        m_window->edtPath->setText(file);
        QStringList programs;
        // Collects the file name of each tool started, in order.
        connect(m_window.get(), &TfrmMain::taskStarted, this, [&](ServerTask *task) {
            connect(task, &ServerTask::toolStarted, this,
                    [&](QProcess *p) { programs << QFileInfo(p->program()).fileName(); });
        });
        run(m_window->btnMyDataBase);
        expectFailure(InstallFailed, "错误", "pg_restore: error:");
        // The failed restore leaves no database of that name.
        QVERIFY(!databaseExists(database));
        // A file whose contents can be listed is restored into a database made for
        // it, which goes again; any other is refused before the server is asked.
        const QStringList expected = cut ? QStringList{"pg_restore", "createdb", "pg_restore", "dropdb"}
                                         : QStringList{"pg_restore"};
        QCOMPARE(programs, expected);
    }

    void missingTool()
    {
        // PATH is saved and pointed at an empty temporary folder so no client program can be
        // found. It is put back once the job ends, so later tests find the tools again.
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toLocal8Bit());
        connectAsTestUser("Quotation200");
        run(m_window->btnBackup);
        qputenv("PATH", path);
        expectFailure(BackupFailed, "备份失败", "找不到 PostgreSQL 客户端程序 pg_dump");
    }

    void emptyPathRefused()
    {
        // A path of only spaces counts as empty. A plain click is enough, because no job starts
        // and the information box appears at once.
        m_window->edtPath->setText("  ");
        QTest::mouseClick(m_window->btnMyDataBase, Qt::LeftButton);
        QVERIFY(!m_window->busy());
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].icon, Icon::Information);
        QCOMPARE(m_boxes->shown()[0].caption, QString("提示"));
        QCOMPARE(m_boxes->shown()[0].text, QString("请选择备份文件后，再尝试安装自选数据库。"));
    }

    // While the server works the window shows it is busy and keeps
    // answering; the commands wait for the job to end.
    void busyWhileWorking()
    {
        connectAsTestUser(uniqueName("Office_"));
        // A plain click without waiting, so the checks below see the window in the middle of the
        // job.
        QTest::mouseClick(m_window->btnBasic, Qt::LeftButton);
        QVERIFY(m_window->busy());
        // Closing is refused while the window is busy, and the refusal is shown as a box, the only
        // one recorded so far.
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_boxes->texts(), QStringList{"数据库操作正在进行，请等待完成后再退出。"});
        // Queued now for the question the install asks when it ends.
        m_boxes->answer(Messages::Cancel); // the question after the install
        QVERIFY(m_window->pgbBusy->isVisible());
        QVERIFY(!m_window->btnBackup->isEnabled());
        QVERIFY(!m_window->btnQuit->isEnabled());
        QVERIFY(!m_window->lblBusy->text().isEmpty());
        m_window->grab().save(QDir::temp().filePath("basekeep-busy.png"));
        // Once the job ends, the progress bar hides and the buttons are enabled again.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->busy(), 120000);
        QVERIFY(m_window->pgbBusy->isHidden());
        QVERIFY(m_window->btnBackup->isEnabled());
    }
};

// QTEST_MAIN builds a QApplication, which the window needs. The moc include serves the Q_OBJECT
// class declared in this file.
QTEST_MAIN(TstBasekeep)
#include "tst_basekeep.moc"
