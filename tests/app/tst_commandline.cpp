/*
 * Tests the command-line jobs in two ways. parses drives ParseCommandLine directly from a data
 * table. The other tests copy the delivered program, config.ini, database, reports and images into
 * a temporary folder, run the program as a child process through zantor, and check its exit
 * status, standard output and standard error. makePortable and makeInstalled build the two folder
 * layouts, and copy fills them. serverNeedsOperator installs a database on a test PostgreSQL
 * server, adds an operator without the quotation right, and points a rewritten config.ini at that
 * server.
 */
#include "CommandLine.h"
#include "Authority.h"
#include "PasswordHash.h"
#include "Schema.h"
#include "TestEnv.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Zantor's command line, run as the real program: from a folder of its own
// (portable) and from an installed layout whose data folder the first start
// fills.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void helpListsJobs();
    void pdfOfStoredBillInPortableFolder();
    void installedFillsUserFolderOnceAndBacksUp();
    void failuresGiveMessageAndStatus_data();
    void failuresGiveMessageAndStatus();
    void serverNeedsOperator_data();
    void serverNeedsOperator();

private:
    // status is the exit code, or -1 when the program did not exit normally, which matches none of
    // the expected statuses.
    struct Run {
        int status;
        QString out, err;
    };
    // A null password leaves ZANTOR_PASSWORD unset; an empty one sets it to an empty value.
    static Run zantor(const QString &program, const QStringList &args, const QString &cwd, const QString &home,
                      const QString &password = QString());
    // Every delivered file comes from the folder named by ZANTOR_PROGRAM_DIR.
    static QString delivered(const QString &name) { return qEnvironmentVariable("ZANTOR_PROGRAM_DIR") + "/" + name; }
    static void copy(const QString &from, const QString &to);
    // <folder>/Zantor with config.ini, Database/ and Reports/ beside it.
    static void makePortable(const QString &folder);
    // <root>/lib/quendal/Zantor and <root>/share/quendal/..., as installed.
    static void makeInstalled(const QString &root);
};

void TestCommandLine::copy(const QString &from, const QString &to)
{
    // The parent folder is made first, so the copy has a place to go.
    QDir().mkpath(QFileInfo(to).absolutePath());
    // A folder is copied one level deep: only its files, not its subfolders.
    if (QFileInfo(from).isDir()) {
        for (const QString &name : QDir(from).entryList(QDir::Files))
            copy(from + "/" + name, to + "/" + name);
        return;
    }
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(to);
    QVERIFY2(QFile::copy(from, to), qPrintable(from));
    // The owner gets write permission on top of the source's permissions. This keeps the program
    // executable and lets later steps append to, overwrite or remove the copy.
    QFile(to).setPermissions(QFile(from).permissions() | QFile::WriteOwner);
}

void TestCommandLine::makePortable(const QString &folder)
{
    copy(delivered("Zantor"), folder + "/Zantor");
    // The database is copied as a single file into Database/; Reports and Images are copied as
    // folders.
    for (const char *name : {"config.ini", "Database/Quotation.db", "Reports", "Images"})
        copy(delivered(name), folder + "/" + name);
}

void TestCommandLine::makeInstalled(const QString &root)
{
    // The program goes under lib/quendal and its data under share/quendal, the layout whose data
    // folder the first start fills.
    copy(delivered("Zantor"), root + "/lib/quendal/Zantor");
    for (const char *name : {"config.ini", "Database/Quotation.db", "Reports", "Images"})
        copy(delivered(name), root + "/share/quendal/" + name);
}

TestCommandLine::Run TestCommandLine::zantor(const QString &program, const QStringList &args, const QString &cwd,
                                             const QString &home, const QString &password)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM"); // a job needs no display
    env.remove("DISPLAY");
    // HOME and XDG_DATA_HOME point into the test's folder, so the user data folder the program
    // fills lies inside the temporary directory.
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    // Removed first so that a value set where the tests run cannot reach the child process; it is
    // set again only for a test that passes a password.
    env.remove("ZANTOR_PASSWORD");
    if (!password.isNull())
        env.insert("ZANTOR_PASSWORD", password);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cwd);
    p.start(program, args);
    // A run over 120 seconds aborts the whole test program rather than just this test.
    if (!p.waitForFinished(120000))
        qFatal("Zantor did not finish");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

void TestCommandLine::parses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("job");
    QTest::addColumn<QString>("detail"); // bill|template|output, folder, or the error's start
    // No arguments means the windowed program.
    QTest::newRow("windows") << QStringList{} << int(CommandLine::Windows) << "";
    // Without --template the job takes Rpt_01, so the joined detail is "PQ-1|Rpt_01|a.pdf".
    QTest::newRow("pdf, default template")
        << QStringList{"--pdf", "PQ-1", "-o", "a.pdf"} << int(CommandLine::Pdf) << "PQ-1|Rpt_01|a.pdf";
    // Options may come in any order: here --template and -o come before --pdf.
    QTest::newRow("pdf, template first")
        << QStringList{"--template", "Rpt_02", "-o", "b.pdf", "--pdf", "PQ-2"} << int(CommandLine::Pdf)
        << "PQ-2|Rpt_02|b.pdf";
    QTest::newRow("backup") << QStringList{"--backup", "/srv/bak"} << int(CommandLine::Backup) << "/srv/bak";
    // --help is chosen even though --pdf is given and -o is missing.
    QTest::newRow("help wins") << QStringList{"--pdf", "x", "--help"} << int(CommandLine::Help) << "";
    QTest::newRow("pdf without -o") << QStringList{"--pdf", "PQ-1"} << int(CommandLine::Invalid) << "--pdf 需要";
    QTest::newRow("missing value") << QStringList{"--backup"} << int(CommandLine::Invalid) << "参数缺少值";
    QTest::newRow("two jobs") << QStringList{"--pdf", "a", "--backup", "b", "-o", "c"} << int(CommandLine::Invalid)
                              << "--pdf 与 --backup";
    QTest::newRow("unknown") << QStringList{"--print"} << int(CommandLine::Invalid) << "未知参数";
    // An output file with no job is an error whose message begins with 缺少.
    QTest::newRow("options without job") << QStringList{"-o", "a.pdf"} << int(CommandLine::Invalid) << "缺少";
}

void TestCommandLine::parses()
{
    QFETCH(QStringList, args);
    QFETCH(int, job);
    QFETCH(QString, detail);
    const CommandLine c = ParseCommandLine(args);
    QCOMPARE(int(c.job), job);
    // The three fields are joined with "|" so that one string from the table can check them all.
    if (job == CommandLine::Pdf)
        QCOMPARE(c.bill + "|" + c.templateName + "|" + c.output, detail);
    if (job == CommandLine::Backup)
        QCOMPARE(c.folder, detail);
    if (job == CommandLine::Invalid)
        QVERIFY2(c.error.startsWith(detail), qPrintable(c.error));
}

void TestCommandLine::helpListsJobs()
{
    QTemporaryDir dir;
    // The help job opens no database, so an empty temporary folder serves as both working folder
    // and home.
    const Run r = zantor(delivered("Zantor"), {"--help"}, dir.path(), dir.path());
    QCOMPARE(r.status, 0);
    // The text must name each option and also the ZANTOR_PASSWORD variable.
    for (const char *word : {"--pdf", "--template", "--backup", "--help", "ZANTOR_PASSWORD"})
        QVERIFY2(r.out.contains(word), word);
}

void TestCommandLine::pdfOfStoredBillInPortableFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("portable"), home = dir.filePath("home");
    makePortable(folder);
    // The database bytes are taken before the run, so the comparison afterwards shows that
    // printing wrote nothing.
    const QByteArray before = [&] { QFile f(folder + "/Database/Quotation.db"); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const Run r = zantor(folder + "/Zantor", {"--pdf", "PQ-2026-12-01-0001", "-o", "out.pdf"}, folder, home);
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QProcess text;
    // This test needs the pdftotext tool to read the PDF back as text.
    text.start("pdftotext", {folder + "/out.pdf", "-"});
    QVERIFY(text.waitForFinished(30000) && text.exitCode() == 0);
    // All whitespace is removed because pdftotext may put spaces or line breaks inside the bill
    // number.
    const QString pdf = QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression("\\s"));
    QVERIFY2(pdf.contains("PQ-2026-12-01-0001"), qPrintable(pdf.left(400)));
    // Portable: nothing written to the user's data folder, and printing
    // stored nothing (the recalculation stays pending, as in the window).
    QVERIFY(!QFileInfo::exists(home + "/.local/share/Quendal"));
    QFile db(folder + "/Database/Quotation.db");
    QVERIFY(db.open(QIODevice::ReadOnly));
    QVERIFY(db.readAll() == before);
}

void TestCommandLine::installedFillsUserFolderOnceAndBacksUp()
{
    QTemporaryDir dir;
    const QString root = dir.filePath("usr"), home = dir.filePath("home"), bak = dir.filePath("bak");
    // The user data folder sits under XDG_DATA_HOME, which zantor points into the test's home.
    const QString data = home + "/.local/share/Quendal";
    makeInstalled(root);
    QDir().mkpath(bak);
    // The first start, here a backup, copies the data into the user's folder before it runs the
    // job.
    const Run first = zantor(root + "/lib/quendal/Zantor", {"--backup", bak}, dir.path(), home);
    QVERIFY2(first.status == 0, qPrintable(first.err));
    for (const char *name : {"config.ini", "Database/Quotation.db", "Reports/Rpt_01.kreport"})
        QVERIFY2(QFileInfo::exists(data + "/" + name), name);
    // The backup job prints the path of the file it wrote on standard output.
    const QString backup = first.out.trimmed();
    QVERIFY2(QFileInfo(backup).isFile() && backup.startsWith(bak + "/Quotaton_bak_"), qPrintable(backup));

    // Later starts work on the user's copy: the delivered database may go
    // (an upgrade replaces it) and the user's settings are kept.
    QFile::remove(root + "/share/quendal/Database/Quotation.db");
    // A marker is appended to the user's config.ini; if a later start copied the delivered file
    // again, the marker would be lost.
    QFile ini(data + "/config.ini");
    QVERIFY(ini.open(QIODevice::Append));
    ini.write("\n; kept\n");
    ini.close();
    // The delivered database is gone by now, so this job can succeed only by using the user's
    // copy.
    const Run later = zantor(root + "/lib/quendal/Zantor", {"--pdf", "PQ-2026-12-01-0001", "-o", dir.filePath("b.pdf")},
                             dir.path(), home);
    QVERIFY2(later.status == 0, qPrintable(later.err));
    QVERIFY(QFileInfo(dir.filePath("b.pdf")).size() > 0);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().endsWith("; kept\n"));
}

void TestCommandLine::failuresGiveMessageAndStatus_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // The exit status tells the cases apart: 1 when a job fails, 2 for bad arguments and 3 when
    // the database cannot be opened.
    QTest::newRow("no such bill") << QStringList{"--pdf", "PQ-1999-01-01-0001", "-o", "x.pdf"} << true << 1
                                  << "没有这张报价单：PQ-1999-01-01-0001";
    QTest::newRow("no such template") << QStringList{"--pdf", "PQ-2026-12-01-0001", "--template", "Rpt_99", "-o", "x.pdf"}
                                      << true << 1 << "没有这个报表模板";
    // The folder nowhere does not exist under the working folder, so the PDF cannot be written.
    QTest::newRow("pdf not writable") << QStringList{"--pdf", "PQ-2026-12-01-0001", "-o", "nowhere/x.pdf"} << true << 1
                                      << "无法写入 PDF 文件";
    QTest::newRow("backup folder missing") << QStringList{"--backup", "nowhere"} << true << 1 << "备份文件夹不存在";
    QTest::newRow("bad arguments") << QStringList{"--pdf"} << true << 2 << "参数缺少值";
    // "." exists, so the only fault here is the removed database.
    QTest::newRow("database missing") << QStringList{"--backup", "."} << false << 3 << "无法打开数据库";
}

void TestCommandLine::failuresGiveMessageAndStatus()
{
    QFETCH(QStringList, args);
    QFETCH(bool, withDatabase);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString folder = dir.filePath("portable");
    makePortable(folder);
    // Only the database-missing line runs without the database file.
    if (!withDatabase)
        QFile::remove(folder + "/Database/Quotation.db");
    const Run r = zantor(folder + "/Zantor", args, folder, dir.filePath("home"));
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Each failure leaves no x.pdf, which the relative -o name would put in the working folder.
    QVERIFY(!QFileInfo::exists(folder + "/x.pdf"));
}

void TestCommandLine::serverNeedsOperator_data()
{
    QTest::addColumn<QStringList>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // Every refusal on the server gives status 3, the same status as a database that cannot be
    // opened.
    QTest::newRow("no operator") << QStringList{} << "admin" << 3 << "需要 --user";
    // A null password leaves ZANTOR_PASSWORD unset, which counts as a wrong password.
    QTest::newRow("no password") << QStringList{"--user", "admin"} << QString() << 3 << "操作员名称或密码错误";
    QTest::newRow("wrong password") << QStringList{"--user", "admin"} << "nimda" << 3 << "操作员名称或密码错误";
    QTest::newRow("unknown operator") << QStringList{"--user", "nobody"} << "admin" << 3 << "操作员名称或密码错误";
    // clerk logs in, but without position (3, 1) the quotation job is refused.
    QTest::newRow("no right to quote") << QStringList{"--user", "clerk"} << "clerk" << 3 << "您没有此权限";
    QTest::newRow("admitted") << QStringList{"--user", "admin"} << "admin" << 0 << "";
}

// The server is shared by the office: a job there proves an operator, and
// then prints from the server's bill.
void TestCommandLine::serverNeedsOperator()
{
    QFETCH(QStringList, user);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, message);
    QString name;
    {
        QSqlDatabase db = CreatePgDatabase("commandline-install", &name);
        InstallDatabase(db);
        // Every right but the quotation workspace's (3, 1).
        QString rights(56, '1');
        // AuthorityPosition counts from 1, so one is taken off to index the string.
        rights[AuthorityPosition(3, 1) - 1] = '0';
        QSqlQuery q(db);
        q.prepare("insert into Operator (Name, PassWord, Authority, Type) values (?, ?, ?, ?)");
        // The values are bound in the order of the insert's columns: name, hash, rights, type.
        for (const QVariant &v : {QVariant("clerk"), QVariant(HashPassword("clerk")), QVariant(rights), QVariant("操作员")})
            q.addBindValue(v);
        QVERIFY(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase("commandline-install");
    const PgServer pg = TestPgServer();
    QTemporaryDir dir;
    const QString folder = dir.filePath("portable");
    makePortable(folder);
    QFile::remove(folder + "/Database/Quotation.db"); // the server is the database
    QFile ini(folder + "/config.ini");
    // config.ini is rewritten completely. It holds the server as host:port, the catalog made
    // above, the user with an empty password, and ConnectMode=SQL.
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QString("[Connection]\nData Source=%1:%2\nInitial Catalog=%3\nUser ID=%4\nPassword=\n"
                      "[ConnectMode]\nConnectMode=SQL\n")
                  .arg(pg.host).arg(pg.port).arg(name, pg.user).toUtf8());
    ini.close();
    // The --user arguments go after the job's own arguments; the no-operator line adds none.
    const Run r = zantor(folder + "/Zantor", QStringList{"--pdf", "PQ-2026-12-01-0001", "-o", "s.pdf"} + user, folder,
                         dir.filePath("home"), password);
    QVERIFY2(r.status == status, qPrintable(r.err));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A non-empty s.pdf is expected exactly when the operator is admitted.
    QCOMPARE(QFileInfo(folder + "/s.pdf").size() > 0, status == 0);
}

// Runs under a QCoreApplication, since no test here opens a window.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
