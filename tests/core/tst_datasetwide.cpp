/*
 * Checks DataSet against a 75-column table, once on the SQLite file and once on the PostgreSQL
 * server. The backend is chosen by a global data column. Before each test, init() drops and
 * recreates the table and inserts three rows. The first row has text, a 64-bit integer, a
 * fraction, a date and the first and last spare columns filled. The second has empty text and a
 * NULL price, and the third has nothing set but its key. Tests read cells by row position, so they
 * expect rows back in insertion order.
 */
#include "DataSet.h"
#include "ScratchQuery.h"
#include "TestEnv.h"
#include <QTemporaryDir>
#include <QtTest>

// A table wider than 64 columns, mostly NULL, as a catalogue with its many
// spare text columns is: values of every shape come back as stored, and
// edits of NULL cells next to filled ones land in the right column.
class TestDataSetWide : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void init();

    void valuesComeBackAsStored();
    void editsBesideNulls();

private:
    // Runs one statement with bound values on m_db, so it must be called only after init() has
    // pointed m_db at a connection.
    void exec(const QString &sql, const QVariantList &values = {}) const { ScratchQuery(m_db).exec(sql, values); }
    static QString spare(int i) { return QStringLiteral("S%1").arg(i); }

    QTemporaryDir m_dir;
    // Both connections open once for the whole run; m_db is only a handle to whichever of them the
    // current global row selects.
    QSqlDatabase m_sqlite, m_server, m_db;
};

// Seventy spare text columns plus ID, Name, Big, Price and Born give the table 75 columns.
const int Spares = 70;

// Two global rows make every test below run twice, once per backend; init() reads the flag back
// with QFETCH_GLOBAL.
void TestDataSetWide::initTestCase_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

void TestDataSetWide::initTestCase()
{
    // The SQLite file lives in a temporary directory that is removed with the test object.
    m_sqlite = OpenSqlite(m_dir.filePath("data.db"), "sqlite", false);
    m_server = CreatePgDatabase("server");
}

void TestDataSetWide::init()
{
    QFETCH_GLOBAL(bool, server);
    // The table is rebuilt each time, so edits made by an earlier test or on the other backend
    // never carry over.
    m_db = server ? m_server : m_sqlite;
    QStringList spares;
    for (int i = 1; i <= Spares; ++i)
        spares << spare(i) + " varchar(20)";
    exec("drop table if exists Wide");
    // The key column is written in each dialect's own syntax for an automatic ID, and the spare
    // columns sit between Price and Born.
    exec(QString("create table Wide (%1, Name varchar(20), Big bigint, Price double precision, %2, Born date)")
             .arg(server ? "ID serial primary key" : "ID integer primary key autoincrement", spares.join(", ")));
    // Row 0: a bigint that needs 64 bits, an empty string in S1 and the last spare S70 filled,
    // leaving S2 to S69 NULL.
    exec("insert into Wide (Name, Big, Price, S1, S70, Born) values (?, ?, ?, ?, ?, ?)",
         {"断路器", Q_INT64_C(4611686018427387904), 3.25, "", "末", QDate(2024, 2, 29)});
    // Row 1 binds an invalid QVariant as Price, which is stored as NULL, next to an empty-string
    // Name.
    exec("insert into Wide (Name, Big, Price) values (?, ?, ?)", {"", Q_INT64_C(-5), QVariant()});
    // Row 2 is NULL everywhere except its automatic ID.
    exec("insert into Wide (Name) values (?)", {QVariant()});
}

void TestDataSetWide::valuesComeBackAsStored()
{
    DataSet ds(m_db, "Wide");
    ds.open();
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.value(0, "Name"), QVariant(QStringLiteral("断路器")));
    // Compared as 64-bit integers, so a value cut to 32 bits would fail.
    QCOMPARE(ds.value(0, "Big").toLongLong(), Q_INT64_C(4611686018427387904));
    QCOMPARE(ds.value(1, "Big").toLongLong(), Q_INT64_C(-5));
    QCOMPARE(ds.value(0, "Price"), QVariant(3.25));
    QCOMPARE(ds.value(0, "Born"), QVariant(QDate(2024, 2, 29)));
    QCOMPARE(ds.value(0, spare(70)), QVariant(QStringLiteral("末")));
    // Empty text is text, not NULL; NULL is an invalid value.
    for (const auto &[row, field] : {std::pair(0, spare(1)), std::pair(1, QString("Name"))}) {
        QVERIFY(!ds.value(row, field).isNull());
        QCOMPARE(ds.value(row, field).toString(), QString());
    }
    // Cells never written (row 0 S2, row 2 Born) and cells bound to NULL (row 1 Price, row 2 Name)
    // must all read as invalid; the field is named in the failure text.
    for (const auto &[row, field] : {std::pair(0, spare(2)), std::pair(1, QString("Price")),
                                     std::pair(2, QString("Name")), std::pair(2, QString("Born"))})
        QVERIFY2(!ds.value(row, field).isValid(), qPrintable(field));
}

void TestDataSetWide::editsBesideNulls()
{
    DataSet ds(m_db, "Wide");
    ds.open();
    ds.moveTo(2);
    ds.setValue(spare(65), "六五");
    ds.setValue(spare(3), "三");
    // Before post the pending edit is already what value() returns for the current row.
    QCOMPARE(ds.value(spare(65)), QVariant(QStringLiteral("六五")));
    ds.post();
    ds.moveTo(0);
    // A null QString is expected to be stored as NULL: the check below wants S70 invalid, while
    // S1's stored empty string still reads back as empty text.
    ds.setValue(spare(70), QString());
    ds.setValue(spare(2), "二");
    ds.post();

    // Also checks the untouched neighbours S64 and S4, so a write that landed one column off would
    // fail.
    const auto check = [&](DataSet &d) {
        QCOMPARE(d.value(2, spare(65)), QVariant(QStringLiteral("六五")));
        QCOMPARE(d.value(2, spare(3)), QVariant(QStringLiteral("三")));
        QVERIFY(!d.value(2, spare(64)).isValid());
        QVERIFY(!d.value(2, spare(4)).isValid());
        QVERIFY(!d.value(0, spare(70)).isValid());
        QCOMPARE(d.value(0, spare(2)), QVariant(QStringLiteral("二")));
        QCOMPARE(d.value(0, spare(1)), QVariant(QStringLiteral("")));
        QCOMPARE(d.value(0, "Name"), QVariant(QStringLiteral("断路器")));
    };
    check(ds);
    // A second DataSet reads the table anew, so passing here shows the edits reached the database
    // and not just ds's buffer.
    DataSet fresh(m_db, "Wide");
    fresh.open();
    check(fresh);

    // Rows appended, dropped and removed leave the others in place.
    ds.append();
    ds.setValue("Name", "新");
    // cancel drops the appended row unsaved, so the count is still 3 before remove.
    ds.cancel();
    ds.moveTo(1);
    // Removing row 1 moves the former row 2 up to index 1, which is why its S65 is checked there.
    ds.remove();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.value(1, spare(65)), QVariant(QStringLiteral("六五")));
    QCOMPARE(ds.value(0, spare(2)), QVariant(QStringLiteral("二")));
}

QTEST_MAIN(TestDataSetWide)
#include "tst_datasetwide.moc"
