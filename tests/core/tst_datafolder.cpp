/*
 * Checks where the program keeps its data and how the embedded database is backed up.
 * ChooseDataPlaces takes the program folder and a user data folder, and picks portable mode only
 * when a writable config.ini sits beside the program. Otherwise FillDataFolder copies the
 * delivered files into the user folder, and only on the first start. BackupEmbeddedDatabase copies
 * a SQLite file under a name made by BackupFileName. Both report success with an empty string and
 * failure with a message, and each case builds its own tree in a temporary folder.
 */
#include "DataFolder.h"
#include "DatabaseBackup.h"
#include "TestEnv.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// Where the data lives: portable beside the program, or the user's data
// folder filled once from the delivered files. And the backup copy the
// maintenance window and the command line share.
class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void choosesPortableOnlyForWritableConfig_data();
    void choosesPortableOnlyForWritableConfig();
    void firstStartFillsUserFolder();
    void laterStartsLeaveUserFolderAlone();
    void unwritableUserFolderIsReported();
    void backupIsConsistentCopy();
    void failedBackupKeepsEarlierOne();

private:
    // <root>/lib/quendal (the programs) and <root>/share/quendal with the
    // delivered files, as the package installs them.
    static void makeInstalled(const QString &root);
    static void write(const QString &path, const QByteArray &text);
    static QByteArray read(const QString &path);
};

// Makes the parent folders first so callers can write deep paths in one call. A failed open
// records the failure and, through QVERIFY, leaves only this helper.
void TestDataFolder::write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// "<missing>" makes a comparison against an absent file fail with a readable value instead of an
// empty array.
QByteArray TestDataFolder::read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void TestDataFolder::makeInstalled(const QString &root)
{
    QDir().mkpath(root + "/lib/quendal");
    const QString delivered = root + "/share/quendal";
    // The config.ini, database and report are the files the fill tests later expect in the user
    // folder; the picture is the one they expect not to be copied.
    write(delivered + "/config.ini", "[ConnectMode]\nConnectMode=Access\n");
    write(delivered + "/Database/Quotation.db", "delivered database");
    write(delivered + "/Reports/Rpt_01.kreport", "delivered template");
    write(delivered + "/Images/Logo.bmp", "picture");
}

void TestDataFolder::choosesPortableOnlyForWritableConfig_data()
{
    QTest::addColumn<QString>("config"); // what stands at <program>/config.ini
    QTest::addColumn<bool>("portable");
    QTest::newRow("writable config.ini") << "file" << true;
    QTest::newRow("no config.ini") << "none" << false;
    QTest::newRow("config.ini is a folder") << "folder" << false;
    if (geteuid() != 0) // root writes any file
        QTest::newRow("read-only config.ini") << "read-only" << false;
}

void TestDataFolder::choosesPortableOnlyForWritableConfig()
{
    QFETCH(QString, config);
    QFETCH(bool, portable);
    QTemporaryDir root;
    makeInstalled(root.path());
    const QString program = root.filePath("lib/quendal");
    const QString ini = program + "/config.ini";
    // "file" and "read-only" both write the ini; the read-only case then keeps only owner read, so
    // the file exists but cannot be written.
    if (config == "file" || config == "read-only")
        write(ini, "[ConnectMode]\n");
    if (config == "read-only")
        QFile::setPermissions(ini, QFile::ReadOwner);
    // A folder by that name exists but cannot hold settings, so the data must go to the user
    // folder.
    if (config == "folder")
        QDir().mkpath(ini);

    // In portable mode the data is the program folder itself; otherwise lib/quendal leads to
    // share/quendal under the same root for the delivered files.
    const DataPlaces places = ChooseDataPlaces(program, root.filePath("home/Quendal"));
    QCOMPARE(places.portable, portable);
    if (portable) {
        QCOMPARE(places.data, program);
        // The portable settings path is expected to resolve against the current working folder.
        QCOMPARE(places.configIni, QDir::current().filePath("config.ini"));
    } else {
        QCOMPARE(places.delivered, root.filePath("share/quendal"));
        QCOMPARE(places.data, root.filePath("home/Quendal"));
        QCOMPARE(places.configIni, root.filePath("home/Quendal/config.ini"));
    }
}

void TestDataFolder::firstStartFillsUserFolder()
{
    QTemporaryDir root;
    makeInstalled(root.path());
    const DataPlaces places = ChooseDataPlaces(root.filePath("lib/quendal"), root.filePath("home/Quendal"));
    QCOMPARE(FillDataFolder(places), QString());
    const QString home = root.filePath("home/Quendal");
    QCOMPARE(read(home + "/config.ini"), QByteArray("[ConnectMode]\nConnectMode=Access\n"));
    QCOMPARE(read(home + "/Database/Quotation.db"), QByteArray("delivered database"));
    QCOMPARE(read(home + "/Reports/Rpt_01.kreport"), QByteArray("delivered template"));
    // Pictures are read where they were delivered, never copied.
    QVERIFY(!QFileInfo::exists(home + "/Images"));
    // The copied database must be writable so quotations can be stored in it.
    QVERIFY(QFileInfo(home + "/Database/Quotation.db").isWritable());
    // No temporary *.part file may remain beside the copied database after a successful fill.
    QVERIFY(QDir(home + "/Database").entryList({"*.part"}, QDir::Files).isEmpty());
}

// An upgrade brings new delivered files; the office's data, settings and
// templates stay as the office left them.
void TestDataFolder::laterStartsLeaveUserFolderAlone()
{
    QTemporaryDir root;
    makeInstalled(root.path());
    const QString home = root.filePath("home/Quendal");
    const DataPlaces places = ChooseDataPlaces(root.filePath("lib/quendal"), home);
    QCOMPARE(FillDataFolder(places), QString());
    write(home + "/Database/Quotation.db", "the office's quotations");
    write(home + "/Reports/Rpt_01.kreport", "the office's template");
    write(root.filePath("share/quendal/Database/Quotation.db"), "upgraded database");
    write(root.filePath("share/quendal/Reports/Rpt_02.kreport"), "new template");

    // The second call changes nothing: neither the office's edited files nor the new Rpt_02
    // template reach the user folder.
    QCOMPARE(FillDataFolder(places), QString());
    QCOMPARE(read(home + "/Database/Quotation.db"), QByteArray("the office's quotations"));
    QCOMPARE(read(home + "/Reports/Rpt_01.kreport"), QByteArray("the office's template"));
    QVERIFY(!QFileInfo::exists(home + "/Reports/Rpt_02.kreport"));
}

void TestDataFolder::unwritableUserFolderIsReported()
{
    QTemporaryDir root;
    makeInstalled(root.path());
    // A file where the data folder should be: nothing can be made under it.
    write(root.filePath("home"), "not a folder");
    const DataPlaces places = ChooseDataPlaces(root.filePath("lib/quendal"), root.filePath("home/Quendal"));
    QVERIFY(!FillDataFolder(places).isEmpty());
    // The failed fill must leave no config.ini behind in the user folder.
    QVERIFY(!QFileInfo::exists(places.configIni));
}

void TestDataFolder::backupIsConsistentCopy()
{
    TestFolder folder;
    const QString path = folder.installEmbeddedDatabase();
    QSqlDatabase db = OpenSqlite(path, "backup-source", false);
    {
        // The program's transaction still open while the backup runs: not
        // in the copy, and no hindrance to it.
        QSqlQuery q(db);
        // Committed before the transaction opens, so this row must be in the copy.
        QVERIFY(q.exec("insert into Other (Type, Name) values ('单位符号', 'committed')"));
        QVERIFY(db.transaction());
        QVERIFY(q.exec("insert into Other (Type, Name) values ('单位符号', 'pending')"));
        const QString target = BackupFileName(folder.path(), QDate(2026, 9, 6));
        // The file name writes month and day without leading zeros.
        QCOMPARE(target, folder.file("Quotaton_bak_2026-9-6.db"));
        QCOMPARE(BackupEmbeddedDatabase(path, target), QString());
        // Rolled back only after the backup has finished, so the pending row is never committed.
        QVERIFY(db.rollback());

        QSqlDatabase copy = OpenSqlite(target, "backup-copy", false);
        QSqlQuery c(copy);
        QVERIFY(c.exec("select Name from Other where Name in ('committed', 'pending')"));
        QStringList names;
        while (c.next())
            names << c.value(0).toString();
        QCOMPARE(names, QStringList{"committed"});
        // integrity_check returns a single row "ok" when the copied file is sound.
        QVERIFY(c.exec("pragma integrity_check") && c.next());
        QCOMPARE(c.value(0).toString(), QString("ok"));
    }
    // Called after the closing brace so the copy's QSqlDatabase and QSqlQuery no longer exist;
    // removing a connection still in use makes Qt warn.
    QSqlDatabase::removeDatabase("backup-copy");
    // "backup-source" is closed here, but its connection name stays registered.
    db.close();
}

void TestDataFolder::failedBackupKeepsEarlierOne()
{
    TestFolder folder;
    const QString path = folder.installEmbeddedDatabase();
    const QString target = folder.file("Quotaton_bak_2026-9-6.db");
    write(target, "earlier backup of the day");
    // The temporary name taken by a folder: the copy cannot be written.
    QDir().mkpath(target + ".part/x");
    // The x subfolder keeps the .part folder non-empty. The failed backup returns a message, and
    // the earlier file under the target name stays as it was.
    QVERIFY(!BackupEmbeddedDatabase(path, target).isEmpty());
    QCOMPARE(read(target), QByteArray("earlier backup of the day"));
    // A missing source also fails and again leaves the earlier backup untouched.
    QVERIFY(!BackupEmbeddedDatabase(folder.file("none.db"), target).isEmpty());
    QCOMPARE(read(target), QByteArray("earlier backup of the day"));
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
