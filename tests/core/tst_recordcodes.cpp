/*
 * Tests record-code generation in RecordCodes.h on the same four tables, one set in an SQLite file
 * and one in a PostgreSQL database. NewDateCode, NewSerialCode and NewPrefixCode each work out the
 * next code from rows already stored. ValueExists looks up one value, and all four refuse table or
 * field names that are not plain identifiers. initTestCase makes the tables once, init empties
 * them before every data row, and each row inserts its own codes in order, so the row IDs record
 * which code is newest. Every data set is repeated per backend, with the backend name as the row
 * prefix.
 */
#include "AppError.h"
#include "RecordCodes.h"
#include "TestEnv.h"
#include <QSqlQuery>
#include <QtTest>

// Every case runs on both databases: the codes must come out the same on the
// embedded file and on the server.
class TestRecordCodes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void nextCode_data();
    void nextCode();
    void tailNotANumber_data();
    void tailNotANumber();
    void badNamesRefused_data();
    void badNamesRefused();
    void valueExists_data();
    void valueExists();

private:
    // Each call wraps a fresh ScratchQuery over the named connection; insert and nextCode use its
    // exec with positional values, and nextCode also uses scalar to read a count.
    ScratchQuery query(const QString &backend) const { return ScratchQuery(QSqlDatabase::database(backend)); }
    void insert(const QString &backend, const QString &table, const QString &field, const QStringList &codes);
    // Holds the SQLite file; it lives as long as the test object, so the file survives from one
    // case to the next.
    QTemporaryDir m_dir;
};

static const char *const Backends[] = {"sqlite", "postgres"};
// Each pair is a table and its code column; the tables have nothing else but an ID key.
static const char *const Tables[][2] = {
    {"T_Bill", "BillCode"}, {"T_Proj", "MasterProjID"}, {"T_Cout", "Code"}, {"T_Goods", "Code"}};

void TestRecordCodes::initTestCase()
{
    OpenSqlite(m_dir.filePath("codes.db"), "sqlite", false);
    CreatePgDatabase("postgres");
    for (const char *backend : Backends) {
        // The key must grow with each insert on both drivers, because the expected codes follow
        // the newest row by ID.
        const QString key = QSqlDatabase::database(backend).driverName() == "QPSQL"
                                ? "ID serial primary key" : "ID integer primary key autoincrement";
        // PostgreSQL cannot prepare DDL, so the tables are made with a plain query.
        for (const auto &t : Tables)
            QVERIFY(QSqlQuery(QSqlDatabase::database(backend))
                        .exec(QString("create table %1 (%2, %3 varchar(50))").arg(t[0], key, t[1])));
    }
}

void TestRecordCodes::init()
{
    // Emptying every table before each data row keeps one row's codes from deciding the next row's
    // result.
    for (const char *backend : Backends) {
        for (const auto &t : Tables)
            query(backend).exec(QString("delete from %1").arg(t[0]));
    }
}

void TestRecordCodes::insert(const QString &backend, const QString &table, const QString &field,
                             const QStringList &codes)
{
    for (const QString &code : codes)
        query(backend).exec(QString("insert into %1 (%2) values (?)").arg(table, field), {code});
}

void TestRecordCodes::nextCode_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("prefix");
    // The order matters: the newest inserted matching code, not the largest, gives the next
    // number.
    QTest::addColumn<QStringList>("existing"); // in the order inserted
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");
    const QDate march3(2009, 3, 3);
    for (const char *b : Backends) {
        const auto row = [b](const char *name) -> QTestData & { return QTest::addRow("%s: %s", b, name) << QString(b); };
        row("first bill of the day") << "date" << "T_Bill" << "BillCode" << "PQ" << QStringList() << QStringList()
                                     << march3 << "PQ-2009-03-03-0001";
        row("next day starts again") << "date" << "T_Bill" << "BillCode" << "PQ"
                                     << QStringList{"PQ-2009-03-03-0001", "PQ-2009-03-03-0002"} << QStringList()
                                     << QDate(2009, 3, 4) << "PQ-2009-03-04-0001";
        // Only codes with this prefix and date and a four-place tail count. PX-, the 03-02 date
        // and the tails 00123 and 012 are all skipped, so the newest counted code is 0009 and the
        // next one is 0010.
        row("0009 then 0010, other codes ignored")
            << "date" << "T_Bill" << "BillCode" << "PQ"
            << QStringList{"PQ-2009-03-03-0008", "PQ-2009-03-03-0009", "PX-2009-03-03-0042",
                           "PQ-2009-03-03-00123", "PQ-2009-03-03-012", "PQ-2009-03-02-0077"}
            << QStringList() << march3 << "PQ-2009-03-03-0010";
        row("first project") << "serial" << "T_Proj" << "MasterProjID" << "PJ" << QStringList() << QStringList()
                             << march3 << "PJ-00001";
        // PJ-00041 was inserted after PJ-00050, so it is the newest, and the next code is 00042
        // although 00050 is larger.
        row("newest row, not largest code") << "serial" << "T_Proj" << "MasterProjID" << "PJ"
                                            << QStringList{"PJ-00050", "PJ-00041"} << QStringList() << march3
                                            << "PJ-00042";
        // Deleting WL-00002 leaves a gap that is not reused; the newest row is still 00004, which
        // gives 00005.
        row("gap not filled") << "serial" << "T_Cout" << "Code" << "WL"
                              << QStringList{"WL-00001", "WL-00002", "WL-00003", "WL-00004"}
                              << QStringList{"WL-00002"} << march3 << "WL-00005";
        // Once WL-00003 is deleted the newest row is 00002, so 00003 is issued again.
        row("deleting the newest frees its number")
            << "serial" << "T_Cout" << "Code" << "WL" << QStringList{"WL-00001", "WL-00002", "WL-00003"}
            << QStringList{"WL-00003"} << march3 << "WL-00003";
        // Tails of four places, six places with a leading zero, another prefix and a missing
        // hyphen are all skipped; WL-00005 is the only match, which gives 00006.
        row("exactly five places") << "serial" << "T_Cout" << "Code" << "WL"
                                   << QStringList{"WL-00005", "WL-0001", "WL-000012", "XWL-00009", "WL00008"}
                                   << QStringList() << march3 << "WL-00006";
        row("case ignored") << "serial" << "T_Proj" << "MasterProjID" << "PJ"
                            << QStringList{"PJ-00007", "pj-00009"} << QStringList() << march3 << "PJ-00010";
        // Past 99999 the number simply grows to six digits, and a six-digit tail without a leading
        // zero still counts as the newest code.
        row("beyond five digits") << "serial" << "T_Proj" << "MasterProjID" << "PJ" << QStringList{"PJ-99999"}
                                  << QStringList() << march3 << "PJ-100000";
        row("keeps counting past five digits") << "serial" << "T_Proj" << "MasterProjID" << "PJ"
                                               << QStringList{"PJ-99998", "PJ-99999", "PJ-100000"} << QStringList()
                                               << march3 << "PJ-100001";
        row("contacts past five digits") << "serial" << "T_Cout" << "Code" << "WL"
                                         << QStringList{"WL-100041", "WL-00007"} << QStringList() << march3
                                         << "WL-00008";
        // The dated scheme likewise counts 10000 as a match, so its successor is 10001, while
        // 00123 in an earlier row was skipped.
        row("dated past four digits") << "date" << "T_Bill" << "BillCode" << "PQ"
                                      << QStringList{"PQ-2009-03-03-9999", "PQ-2009-03-03-10000"} << QStringList()
                                      << march3 << "PQ-2009-03-03-10001";
        row("longer tail that is not a count") << "serial" << "T_Cout" << "Code" << "WL"
                                               << QStringList{"WL-00003", "WL-00004-old"} << QStringList()
                                               << march3 << "WL-00004";
        // Goods codes are the category prefix followed by five digits: 010100007 is 0101 plus five
        // digits, not 01 plus seven.
        const QStringList goods{"0100001", "0100002", "010100007"};
        row("goods of 01 skip 0101") << "prefix" << "T_Goods" << "Code" << "01" << goods << QStringList() << march3
                                     << "0100003";
        row("goods of 0101 skip 01") << "prefix" << "T_Goods" << "Code" << "0101" << goods << QStringList()
                                     << march3 << "010100008";
        row("first goods of a category") << "prefix" << "T_Goods" << "Code" << "0102" << goods << QStringList()
                                         << march3 << "010200001";
        // The prefix is matched literally: % and _ do not act as LIKE wildcards, so AB00009 is not
        // counted and the first code is issued.
        row("% in prefix is literal") << "prefix" << "T_Goods" << "Code" << "A%" << QStringList{"AB00009"}
                                      << QStringList() << march3 << "A%00001";
        row("_ in prefix is literal") << "prefix" << "T_Goods" << "Code" << "A_" << QStringList{"AB00009"}
                                      << QStringList() << march3 << "A_00001";
        // A quote in the prefix neither breaks the statement nor stops O'00004 from being found.
        row("quote in prefix") << "prefix" << "T_Goods" << "Code" << "O'" << QStringList{"O'00004"}
                               << QStringList() << march3 << "O'00005";
    }
}

void TestRecordCodes::nextCode()
{
    QFETCH(QString, backend);
    QFETCH(QString, scheme);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, prefix);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, deleted);
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    insert(backend, table, field, existing);
    for (const QString &code : deleted)
        query(backend).exec(QString("delete from %1 where %2 = ?").arg(table, field), {code});

    const ScratchQuery q = query(backend);
    // NewPrefixCode takes the prefix before the table, unlike the other two.
    const QString code = scheme == "date"     ? NewDateCode(q, table, prefix, field, today)
                         : scheme == "serial" ? NewSerialCode(q, table, prefix, field)
                                              : NewPrefixCode(q, prefix, table, field);
    QCOMPARE(code, expected);
    // The row count after the call shows that working out a code inserts nothing.
    QCOMPARE(q.scalar(QString("select count(*) from %1").arg(table)).toInt(), existing.size() - deleted.size());
}

void TestRecordCodes::tailNotANumber_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("newest");
    QTest::addColumn<QString>("tail");
    for (const char *b : Backends) {
        // Each newest code here has a five-character tail that is not a plain unsigned integer, so
        // it sits where a count belongs but cannot be read as one. The sign and blank rows exist
        // because an integer parse that allows a sign or spaces would accept them.
        QTest::addRow("%s: letter", b) << QString(b) << "WL-A0001" << "A0001";
        QTest::addRow("%s: minus sign", b) << QString(b) << "WL--0001" << "-0001";
        QTest::addRow("%s: plus sign", b) << QString(b) << "WL-+0001" << "+0001";
        QTest::addRow("%s: blank", b) << QString(b) << "WL- 0001" << " 0001";
    }
}

void TestRecordCodes::tailNotANumber()
{
    QFETCH(QString, backend);
    QFETCH(QString, newest);
    QFETCH(QString, tail);
    // WL-00001 goes in first, so the bad code is the newest row.
    insert(backend, "T_Cout", "Code", {"WL-00001", newest});
    try {
        NewSerialCode(query(backend), "T_Cout", "WL", "Code");
        QFAIL("no error raised");
    } catch (const AppError &e) {
        // The message names both the whole newest code and its tail, and it must match word for
        // word.
        QCOMPARE(e.message(), QString("无法生成新编号：最新的编号“%1”末尾的“%2”不是整数。").arg(newest, tail));
    }
}

void TestRecordCodes::badNamesRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    // Each entry point must raise AppError for any name that is not a plain ASCII identifier,
    // including a quoted table name and a Chinese field name.
    QTest::newRow("statement in table") << "T_Cout; delete from T_Cout" << "Code";
    QTest::newRow("condition in field") << "T_Cout" << "Code = Code or Code";
    QTest::newRow("comment") << "T_Cout" << "Code--";
    QTest::newRow("leading digit") << "1T" << "Code";
    QTest::newRow("empty") << "" << "Code";
    QTest::newRow("quoted") << "\"T_Cout\"" << "Code";
    QTest::newRow("non-ASCII") << "T_Cout" << "编号";
}

void TestRecordCodes::badNamesRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    const ScratchQuery q = query("sqlite");
    insert("sqlite", "T_Cout", "Code", {"WL-00001"});
    QVERIFY_EXCEPTION_THROWN(NewSerialCode(q, table, "WL", field), AppError);
    QVERIFY_EXCEPTION_THROWN(NewDateCode(q, table, "PQ", field), AppError);
    QVERIFY_EXCEPTION_THROWN(NewPrefixCode(q, "01", table, field), AppError);
    QVERIFY_EXCEPTION_THROWN(ValueExists(q, table, field, "WL-00001"), AppError);
    // The single row still being there shows that the delete in the first table name never ran.
    QCOMPARE(q.scalar("select count(*) from T_Cout").toInt(), 1);
}

void TestRecordCodes::valueExists_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("exists");
    for (const char *b : Backends) {
        const auto row = [b](const char *name) -> QTestData & { return QTest::addRow("%s: %s", b, name) << QString(b); };
        // The lookup ignores case in both directions and compares whole values, so WL-% matches
        // nothing, and a quote or Chinese text is found as typed.
        row("empty table") << QStringList() << "WL-00001" << false;
        row("present") << QStringList{"WL-00001", "WL-00002"} << "WL-00002" << true;
        row("absent") << QStringList{"WL-00001"} << "WL-00003" << false;
        row("case ignored") << QStringList{"WL-00001"} << "wl-00001" << true;
        row("case ignored, typed upper") << QStringList{"abc"} << "ABC" << true;
        row("no wildcards") << QStringList{"WL-00001"} << "WL-%" << false;
        row("single quote") << QStringList{"O'Brien"} << "O'Brien" << true;
        row("chinese") << QStringList{"华东往来"} << "华东往来" << true;
    }
}

void TestRecordCodes::valueExists()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, existing);
    QFETCH(QString, value);
    QFETCH(bool, exists);
    insert(backend, "T_Cout", "Code", existing);
    QCOMPARE(ValueExists(query(backend), "T_Cout", "Code", value), exists);
}

QTEST_GUILESS_MAIN(TestRecordCodes)
#include "tst_recordcodes.moc"
