/*
 * Exercises the config.ini reader and writer: tests that touch the file first create a TestFolder
 * and seed it with writeConfig, then go through ConfigIni() or the Read/Write helpers. Reads are
 * checked for section and key lookup without regard to case, and for a 2,047-character cap on
 * values. Writes are checked for keeping untouched lines, where new keys and sections land,
 * creating the file without group or other access, and narrowing permissions when a non-empty
 * password is stored. They are also checked for raising AppError on a path that cannot be written
 * and for replacing the file by rename. IsServerMode is checked as a plain function of the mode
 * text.
 */
#include "AppError.h"
#include "TestEnv.h"
#include "UnitRWini.h"
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <unistd.h>

// Each private slot is one QtTest case, and a slot with a _data twin runs once for each row that
// twin adds.
class TestUnitRWini : public QObject {
    Q_OBJECT
private slots:
    void readsWithoutRegardToCase_data();
    void readsWithoutRegardToCase();
    void longValueReadsBackAs2047Characters();
    void writeKeepsEveryOtherLine();
    void writeCreatesFileOwnerOnly();
    void refusedWriteRaises();
    void passwordNarrowsAWiderFile_data();
    void passwordNarrowsAWiderFile();
    void writeReplacesTheFileWhole();
    void connectionRoundTrip();
    void serverModeOnlyForSql_data();
    void serverModeOnlyForSql();
};

// Each row pairs a lookup with the value it should give against the fixed file in the test. The
// last three rows expect an empty string, so an absent key, an absent section and a key asked of
// the wrong section all read as empty.
void TestUnitRWini::readsWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << "ConnectMode" << "ConnectMode" << "SQL";
    QTest::newRow("lower") << "connectmode" << "CONNECTMODE" << "SQL";
    // The file holds "Data Source = srv:5433", and this row expects "srv:5433" bare, so spaces
    // around the equals sign belong to neither key nor value.
    QTest::newRow("key with spaces") << "connection" << "data source" << "srv:5433";
    QTest::newRow("chinese value") << "PBillMenu" << "Bill01" << "报价单,Rpt_01";
    QTest::newRow("missing key") << "Connection" << "Nope" << "";
    QTest::newRow("missing section") << "Nowhere" << "Data Source" << "";
    // The [CONNECTMODE] section holds only connectmode, so Data Source must not be found there
    // from [Connection].
    QTest::newRow("key of another section") << "ConnectMode" << "Data Source" << "";
}

void TestUnitRWini::readsWithoutRegardToCase()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TestFolder folder;
    // CRLF line ends, a blank line, an upper-case header, a header right after a value line and a
    // non-ASCII value cover the layouts the reader must accept.
    folder.writeConfig("[Connection]\r\nData Source = srv:5433\r\n\r\n[CONNECTMODE]\r\nconnectmode=SQL\r\n"
                       "[PBillMenu]\r\nBill01=报价单,Rpt_01\r\n");
    QCOMPARE(ConfigIni().read(section, key), expected);
}

// A value is read as at most 2,047 characters (not bytes), whether the
// file was written by hand or by the program.
void TestUnitRWini::longValueReadsBackAs2047Characters()
{
    TestFolder folder;
    // The value is 3,000 characters. Each 价 takes three UTF-8 bytes, so the first half alone is
    // 4,500 bytes, and a cap counted in bytes would cut far short of 2,047 characters.
    const QString value = QString(1500, QChar(0x4EF7)) + QString(1500, 'x'); // 价…x…
    folder.writeConfig("[PBillMenu]\r\nBill01=" + value + "\r\n[PrintMenu]\r\nYeWu01=ok\r\n");
    // The first 2,047 characters are 1,500 of 价 followed by 547 of x.
    QCOMPARE(ConfigIni().read("PBillMenu", "Bill01"), value.left(2047));
    // The over-long line must not disturb the section after it.
    QCOMPARE(ConfigIni().read("PrintMenu", "YeWu01"), QString("ok"));
    // 2,048 is one past the cap, so the read-back loses exactly one character.
    ConfigIni().write("PrintMenu", "CaiWu01", QString(2048, 'y'));
    QCOMPARE(ConfigIni().read("PrintMenu", "CaiWu01"), QString(2047, 'y'));
    // After the write has rewritten the file, the long value in the other section still reads at
    // the cap.
    QCOMPARE(ConfigIni().read("PBillMenu", "Bill01").size(), 2047);
}

void TestUnitRWini::writeKeepsEveryOtherLine()
{
    TestFolder folder;
    // The file starts with a comment line and has a blank line between sections, and the expected
    // text shows both survive unchanged.
    const QString before = "; our settings\r\n[Connection]\r\nData Source=a\r\nUser ID=sa\r\n\r\n"
                           "[ConnectMode]\r\nConnectMode=SQL\r\n";
    folder.writeConfig(before);
    // The key takes the spelling of the write ("DATA SOURCE=b"), while the section header keeps
    // the file's own case.
    ConfigIni().write("connection", "DATA SOURCE", "b");     // replace in place
    // The new key goes after User ID and before the blank separator line. A value holding '=' is
    // written raw and read back whole.
    ConfigIni().write("Connection", "Password", "p=1");      // new key at the end of its section
    // A new section is appended after a blank line, with CRLF line ends like the rest of the file.
    ConfigIni().write("LastOperator", "OperatorID", "张三"); // new section at the end
    QFile f(folder.file("config.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QString("; our settings\r\n[Connection]\r\nDATA SOURCE=b\r\nUser ID=sa\r\nPassword=p=1\r\n\r\n"
                     "[ConnectMode]\r\nConnectMode=SQL\r\n\r\n[LastOperator]\r\nOperatorID=张三\r\n"));
    // ReadLastOperator returns the value just stored under LastOperator/OperatorID.
    QCOMPARE(ReadLastOperator(), QString("张三"));
    QCOMPARE(ConfigIni().read("Connection", "Password"), QString("p=1"));
}

void TestUnitRWini::writeCreatesFileOwnerOnly()
{
    TestFolder folder;
    // The folder starts without config.ini, so the write has to create it.
    QVERIFY(!QFile::exists(folder.file("config.ini")));
    WriteConnectMode("Access");
    const QFileInfo info(folder.file("config.ini"));
    QVERIFY(info.exists());
    // Only the group and other bits are masked, so the owner bits are left unchecked.
    QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(ReadConnectMode(), QString("Access"));
}

void TestUnitRWini::refusedWriteRaises()
{
    TestFolder folder;
    // A path below a regular file cannot be written, whoever runs the test.
    folder.writeConfig("x");
    const QString path = folder.file("config.ini/config.ini");
    // From here on the helpers use the unwritable path.
    SetConfigIniPath(path);
    try {
        WriteConnectMode("SQL");
        QFAIL("no error raised");
    } catch (const AppError &e) {
        // The message names the full path that was attempted.
        QCOMPARE(e.message(), QString("Unable to write to %1").arg(path));
    }
    // Reading from the unreachable path gives an empty mode instead of raising.
    QCOMPARE(ReadConnectMode(), QString());
}

// Only a non-empty value for Connection/Password, matched without regard to case, should narrow
// the file to owner read and write. An empty password and the other keys leave the wider mode as
// it was.
void TestUnitRWini::passwordNarrowsAWiderFile_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("narrowed");
    QTest::newRow("password") << "Connection" << "Password" << "secret" << true;
    QTest::newRow("password, other case") << "CONNECTION" << "password" << "secret" << true;
    QTest::newRow("empty password") << "Connection" << "Password" << "" << false;
    QTest::newRow("mode") << "ConnectMode" << "ConnectMode" << "SQL" << false;
    QTest::newRow("operator") << "LastOperator" << "OperatorID" << "admin" << false;
}

void TestUnitRWini::passwordNarrowsAWiderFile()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, narrowed);
    TestFolder folder;
    folder.writeConfig("[ConnectMode]\nConnectMode=Access\n");
    // Owner read and write plus group and other read, that is 0644.
    const QFile::Permissions wide = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(folder.file("config.ini"), wide));
    ConfigIni().write(section, key, value);
    // The mask keeps only the four bits set above, so execute bits and any other bits are ignored.
    const QFile::Permissions now = QFileInfo(folder.file("config.ini")).permissions()
        & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QCOMPARE(now, narrowed ? QFile::ReadOwner | QFile::WriteOwner : wide);
    QCOMPARE(ConfigIni().read(section, key), value);
}

// The new text is written beside the file and renamed over it: a write that
// fails half-way (disk full, killed) never leaves a truncated config.ini. A
// second name of the old file still holds the old text, whole.
void TestUnitRWini::writeReplacesTheFileWhole()
{
    TestFolder folder;
    const QString before = "[ConnectMode]\nConnectMode=Access\n";
    folder.writeConfig(before);
    // A hard link gives the old file a second name. An in-place rewrite would change what old.ini
    // shows, whereas a rename over config.ini leaves old.ini on the old inode.
    QCOMPARE(::link(QFile::encodeName(folder.file("config.ini")).constData(),
                    QFile::encodeName(folder.file("old.ini")).constData()), 0);
    WriteConnectMode("SQL");
    QFile old(folder.file("old.ini"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // old.ini still holds exactly the original text.
    QCOMPARE(QString::fromUtf8(old.readAll()), before);
    QCOMPARE(ReadConnectMode(), QString("SQL"));
}

void TestUnitRWini::connectionRoundTrip()
{
    TestFolder folder;
    // The password holds a semicolon, and it has to come back whole after being stored and read.
    WriteConnection({"db.local:5433", "Quotation200", "sa", "pa;ss"});
    const ConnectionValues v = ReadConnection();
    QCOMPARE(v.dataSource, QString("db.local:5433"));
    QCOMPARE(v.initialCatalog, QString("Quotation200"));
    QCOMPARE(v.userId, QString("sa"));
    QCOMPARE(v.password, QString("pa;ss"));
}

// Only "SQL" exactly counts as server mode, so unlike the file lookups this comparison is
// case-sensitive, as the "lower sql" row shows.
void TestUnitRWini::serverModeOnlyForSql_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("server");
    QTest::newRow("SQL") << "SQL" << true;
    QTest::newRow("Access") << "Access" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("other") << "Oracle" << false;
    QTest::newRow("lower sql") << "sql" << false;
}

void TestUnitRWini::serverModeOnlyForSql()
{
    QFETCH(QString, mode);
    QFETCH(bool, server);
    QCOMPARE(IsServerMode(mode), server);
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication. The moc include below is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestUnitRWini)
#include "tst_unitrwini.moc"
