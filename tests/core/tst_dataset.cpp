/*
 * Checks DataSet, a navigable, editable record set over one table, and ScratchQuery, which runs
 * one-off statements with bound values. Each test function runs once per global data row, on
 * SQLite and on PostgreSQL. init points m_db at the chosen connection and rebuilds Proj and Line
 * with two projects and three lines. A DataSet moves between Inactive, Browse, Edit and Insert:
 * open reads the rows, setValue or append starts a change, and post, cancel or a move ends it.
 * Tests expect AppError for refused requests and DbError where the database rejects a write.
 */
#include "AppError.h"
#include "DataSet.h"
#include "Schema.h"
#include "ScratchQuery.h"
#include "TestEnv.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Every case runs on the embedded database and on the server database, on
// two small tables of its own: Proj (master) and Line (detail of Proj by
// Line.ProjCode = Proj.Code).
class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    // These rows make QTest run every test function once per database; init reads the row with
    // QFETCH_GLOBAL.
    void initTestCase_data();
    void initTestCase();
    void init();

    void openAndNavigate();
    void appendPostReadsBack();
    void cancelAndRemove();
    void postFailureKeepsState();
    void postEvents();
    void movingPostsPendingEdit();
    void onlyChangedFieldsWritten();
    void valuesAreBound();
    void masterDetail();
    void filterWithCalculatedField();
    void sortBy();
    void sortKeepsLoadOrderOfCaseTies();
    void refreshKeepsCurrent();
    void scratchQuery();
    void schemaRules();

private:
    // The PostgreSQL driver reports field names in lower case, so checks on exact names branch on
    // this.
    bool onServer() const { return m_db.driverName() == "QPSQL"; }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const
    {
        return ScratchQuery(m_db).scalar(sql, values);
    }
    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        ScratchQuery(m_db).exec(sql, values);
    }
    // Runs statements on a second connection, as another user would.
    void execElsewhere(const QStringList &statements)
    {
        {
            // cloneDatabase copies m_db's connection settings under the name "elsewhere". The
            // block ends before removeDatabase so no handle to that connection remains.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(m_db, "elsewhere");
            QVERIFY(other.open());
            for (const QString &sql : statements)
                ScratchQuery(other).exec(sql);
        }
        QSqlDatabase::removeDatabase("elsewhere");
    }
    // Reads each row by index, so the current record does not move. The count follows any filter
    // or master link in force.
    static QStringList column(DataSet &ds, const QString &field)
    {
        QStringList texts;
        for (int row = 0; row < ds.recordCount(); ++row)
            texts << ds.value(row, field).toString();
        return texts;
    }

    QTemporaryDir m_dir;
    QSqlDatabase m_sqlite, m_server, m_db;
};

void TestDataSet::initTestCase_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

void TestDataSet::initTestCase()
{
    // Both connections are opened once for the whole run; only the tables are rebuilt for each
    // test.
    m_sqlite = OpenSqlite(m_dir.filePath("data.db"), "sqlite", false);
    m_server = CreatePgDatabase("server");
}

void TestDataSet::init()
{
    QFETCH_GLOBAL(bool, server);
    m_db = server ? m_server : m_sqlite;
    const QString key = server ? "ID serial primary key" : "ID integer primary key autoincrement";
    // AutoCode mirrors ID through a generated column, so a test can check that computed values are
    // read back after a post.
    const QString generated = server ? "stored" : "virtual";
    // Line goes first since it holds the detail rows of Proj.
    exec("drop table if exists Line");
    exec("drop table if exists Proj");
    exec(QString("create table Proj (%1, Code varchar(20), Name varchar(50))").arg(key));
    exec(QString("create table Line (%1, ProjCode varchar(20), Code varchar(20) unique, Goods varchar(50),"
                 " Price double precision, Qty double precision, Done boolean, Note varchar(20) default 'new', Stamp timestamp,"
                 " AutoCode integer generated always as (ID) %2)").arg(key, generated));
    exec("insert into Proj (Code, Name) values (?, ?)", {"P-1", "Alpha"});
    // The quote in "P'2" lets later tests check that link values are bound rather than pasted into
    // SQL.
    exec("insert into Proj (Code, Name) values (?, ?)", {"P'2", "Beta"});
    const QString line = "insert into Line (ProjCode, Code, Goods, Price, Qty, Done) values (?, ?, ?, ?, ?, ?)";
    exec(line, {"P-1", "L1", "apple", 2.5, 4, true});
    exec(line, {"P-1", "L2", "banana", 10, 1, false});
    // cherry's Done is NULL, which keeps it apart from banana's false.
    exec(line, {"P'2", "L3", "cherry", 1, 3, QVariant()});
}

void TestDataSet::openAndNavigate()
{
    DataSet ds(m_db, "Line");
    QCOMPARE(ds.state(), DataSet::Inactive);
    ds.open();
    QCOMPARE(ds.state(), DataSet::Browse);
    QCOMPARE(ds.recordCount(), 3);
    // Record numbers start at 0.
    QCOMPARE(ds.recNo(), 0);
    QVERIFY(ds.bof() && !ds.eof());

    // Names as the database gives them, found in any case.
    QVERIFY(ds.fieldNames().contains(onServer() ? "goods" : "Goods"));
    QCOMPARE(ds.fieldIndex("GOODS"), ds.fieldIndex("goods"));
    QCOMPARE(ds.fieldIndex("nope"), -1);
    QCOMPARE(ds.text("GOODS"), QString("apple"));
    QVERIFY_EXCEPTION_THROWN(ds.value("nope"), AppError);

    QStringList seen;
    // eof turns true only when next is called on the last row, and that row stays current. The
    // loop therefore reads cherry, then stops with recNo still 2.
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.text("Goods");
    QCOMPARE(seen, QStringList({"apple", "banana", "cherry"}));
    QCOMPARE(ds.recNo(), 2);
    ds.prior();
    QCOMPARE(ds.recNo(), 1);
    QVERIFY(!ds.bof() && !ds.eof());
    ds.first();
    // prior on the first row sets bof without moving.
    ds.prior();
    QVERIFY(ds.bof());
    QCOMPARE(ds.recNo(), 0);
    // last also sets eof and leaves the last row current.
    ds.last();
    QVERIFY(ds.eof());
    QCOMPARE(ds.text("Goods"), QString("cherry"));

    QVERIFY(ds.locate("Goods", "banana"));
    QCOMPARE(ds.recNo(), 1);
    // Field names match in any case but values do not; the failed search leaves the position at 1.
    QVERIFY(!ds.locate("Goods", "BANANA"));
    QCOMPARE(ds.recNo(), 1);
    // The integer 1 matches the stored 1.0 by value.
    QVERIFY(ds.locate("price", 1));
    QCOMPARE(ds.text("Goods"), QString("cherry"));
    // value(row, field) reads another row without moving the current one.
    QCOMPARE(ds.value(0, "Price").toDouble(), 2.5);

    ds.close();
    QCOMPARE(ds.state(), DataSet::Inactive);
    QCOMPARE(ds.recordCount(), 0);
}

void TestDataSet::appendPostReadsBack()
{
    DataSet ds(m_db, "Line");
    ds.open();
    QSignalSpy states(&ds, &DataSet::stateChanged);
    QSignalSpy inserted(&ds, &DataSet::rowInserted);
    // append adds the new row at index 3, after the three loaded, and reports it through
    // rowInserted; the row has no id until it is posted.
    ds.append();
    QCOMPARE(ds.state(), DataSet::Insert);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted[0][0].toInt(), 3);
    QCOMPARE(ds.recNo(), 3);
    QCOMPARE(ds.currentId(), 0);
    ds.setValue("goods", "damson");
    ds.setValue("Price", "4.25"); // text for a number column
    ds.setValue("Done", 1);       // integer for a boolean column
    const QDateTime stamp(QDate(2024, 3, 5), QTime(10, 30, 15, 250));
    ds.setValue("Stamp", stamp);
    // setValue converts to the column's type at once, before any post.
    QCOMPARE(ds.value("Price"), QVariant(4.25));
    ds.post();
    QCOMPARE(ds.state(), DataSet::Browse);
    // One change goes into Insert and one goes back to Browse.
    QCOMPARE(states.count(), 2);
    QCOMPARE(states[1][0].value<DataSet::State>(), DataSet::Browse);

    // After the insert the row is read back, so values made by the database show up: the new ID,
    // the generated AutoCode and the default Note.
    const qint64 id = ds.currentId();
    QVERIFY(id > 3);
    QCOMPARE(ds.value("AutoCode").toLongLong(), id); // generated column read back
    QCOMPARE(ds.text("Note"), QString("new"));       // database default read back
    QCOMPARE(ds.value("Done"), QVariant(true));
    QCOMPARE(ds.value("Stamp"), QVariant(stamp)); // wall-clock time, no zone shift
    QCOMPARE(scalar("select Price from Line where ID = ?", {id}).toDouble(), 4.25);
    QVERIFY(scalar("select Done from Line where ID = ?", {id}).toBool());

    // Key and generated columns are refused on write.
    QVERIFY_EXCEPTION_THROWN(ds.setValue("ID", 9), AppError);
    QVERIFY_EXCEPTION_THROWN(ds.setValue("AutoCode", 9), AppError);
    QVERIFY_EXCEPTION_THROWN(ds.post(), AppError); // nothing to post
    QCOMPARE(ds.state(), DataSet::Browse);

    // Booleans read alike from both databases; false and NULL stay apart.
    ds.first();
    QCOMPARE(ds.value("Done"), QVariant(true));
    ds.setValue("Done", false);
    ds.post();
    QCOMPARE(ds.value("Done"), QVariant(false));
    // The two false rows are the first record, just changed, and banana; cherry's NULL does not
    // count.
    QCOMPARE(scalar("select count(*) from Line where Done = ?", {false}).toInt(), 2);
    ds.moveTo(2);
    QVERIFY(ds.value("Done").isNull());

    // A record with no field set is stored with its defaults.
    ds.append();
    ds.post();
    QVERIFY(ds.currentId() > id);
    QCOMPARE(ds.text("Note"), QString("new"));
}

void TestDataSet::cancelAndRemove()
{
    DataSet ds(m_db, "Line");
    ds.open();
    ds.moveTo(1);
    QSignalSpy removed(&ds, &DataSet::rowRemoved);
    ds.append();
    ds.setValue("Goods", "fig");
    // Cancelling an insert removes the appended row, reports it through rowRemoved, and returns to
    // the record that was current before append.
    ds.cancel();
    QCOMPARE(ds.state(), DataSet::Browse);
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.recNo(), 1); // back where it was before append
    QCOMPARE(removed.count(), 1);
    QCOMPARE(scalar("select count(*) from Line").toInt(), 3);

    // setValue in Browse starts Edit on its own.
    ds.setValue("Goods", "blueberry");
    QCOMPARE(ds.state(), DataSet::Edit);
    QCOMPARE(ds.text("Goods"), QString("blueberry"));
    ds.cancel();
    QCOMPARE(ds.text("Goods"), QString("banana"));

    const qint64 id = ds.currentId();
    // Removing row 1 deletes it in the database and makes the next row, cherry, current. Removing
    // that last row then falls back to the one before it.
    ds.remove();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.text("Goods"), QString("cherry"));
    QCOMPARE(scalar("select count(*) from Line where ID = ?", {id}).toInt(), 0);
    ds.remove();
    QCOMPARE(ds.text("Goods"), QString("apple"));
    ds.remove();
    QVERIFY(ds.isEmpty());
    // With no rows left recNo is -1, and a further remove is refused.
    QCOMPARE(ds.recNo(), -1);
    QVERIFY_EXCEPTION_THROWN(ds.remove(), AppError);
}

void TestDataSet::postFailureKeepsState()
{
    DataSet ds(m_db, "Line");
    ds.open();
    ds.append();
    ds.setValue("Code", "L1"); // unique index
    ds.setValue("Goods", "dup");
    // A refused insert keeps the row, its values and the Insert state, so it can be corrected and
    // posted again; the count of 4 includes that pending row.
    QVERIFY_EXCEPTION_THROWN(ds.post(), DbError);
    QCOMPARE(ds.state(), DataSet::Insert);
    QCOMPARE(ds.text("Goods"), QString("dup"));
    QCOMPARE(ds.recordCount(), 4);
    ds.setValue("Code", "L9");
    ds.post();
    // Only the retried insert reached the table: the three loaded rows plus L9.
    QCOMPARE(scalar("select count(*) from Line").toInt(), 4);

    ds.first();
    ds.setValue("Code", "L2");
    QVERIFY_EXCEPTION_THROWN(ds.post(), DbError);
    QCOMPARE(ds.state(), DataSet::Edit);
    // Moving first tries to post the pending edit; when that fails, the move throws and the record
    // stays where it was.
    QVERIFY_EXCEPTION_THROWN(ds.next(), DbError); // a move cannot leave it behind
    QCOMPARE(ds.recNo(), 0);
    QCOMPARE(ds.text("Code"), QString("L2"));
    ds.cancel();
    QCOMPARE(ds.text("Code"), QString("L1"));
}

void TestDataSet::postEvents()
{
    DataSet ds(m_db, "Line");
    int afterPosts = 0;
    // The before-post hook runs ahead of the write. Throwing from it stops the post, and values it
    // sets are stored with the record.
    ds.setBeforePost([](DataSet &d) {
        if (d.text("Goods").isEmpty())
            throw AppError("no goods");
        d.setValue("Note", "checked");
    });
    // The after-post hook runs only after a successful write, once the set is back in Browse.
    ds.setAfterPost([&](DataSet &d) {
        ++afterPosts;
        QCOMPARE(d.state(), DataSet::Browse);
    });
    ds.open();
    ds.append();
    QVERIFY_EXCEPTION_THROWN(ds.post(), AppError);
    QCOMPARE(ds.state(), DataSet::Insert);
    QCOMPARE(afterPosts, 0);
    ds.setValue("Goods", "elder");
    ds.post();
    QCOMPARE(afterPosts, 1);
    QCOMPARE(scalar("select Note from Line where ID = ?", {ds.currentId()}).toString(), QString("checked"));
}

void TestDataSet::movingPostsPendingEdit()
{
    DataSet ds(m_db, "Line");
    ds.open();
    // setValue puts the first row in Edit, and moving away posts it.
    ds.setValue("Goods", "apricot");
    ds.next();
    QCOMPARE(ds.state(), DataSet::Browse);
    QCOMPARE(ds.recNo(), 1);
    QCOMPARE(scalar("select Goods from Line where Code = 'L1'").toString(), QString("apricot"));
    ds.append();
    ds.setValue("Goods", "fig");
    // The pending insert is also posted before first moves, leaving four rows.
    ds.first();
    QCOMPARE(ds.state(), DataSet::Browse);
    QCOMPARE(scalar("select count(*) from Line").toInt(), 4);
}

void TestDataSet::onlyChangedFieldsWritten()
{
    DataSet ds(m_db, "Line");
    ds.open();
    // The other connection changes Price after this set has read it.
    execElsewhere({"update Line set Price = 99 where Code = 'L1'"});
    ds.setValue("Goods", "apple pie");
    // The update writes only Goods, so the other user's Price of 99 survives, and the record read
    // back after the post shows it.
    ds.post();
    QCOMPARE(scalar("select Price from Line where Code = 'L1'").toDouble(), 99.0);
    QCOMPARE(scalar("select Goods from Line where Code = 'L1'").toString(), QString("apple pie"));
    QCOMPARE(ds.value("Price").toDouble(), 99.0); // read back after post
}

void TestDataSet::valuesAreBound()
{
    // The quote, semicolon and comment marker would break a statement built by pasting; stored
    // unchanged, they show that values are bound.
    const QString odd = "O'Brien\"; drop table Line; --";
    DataSet ds(m_db, "Line");
    ds.open();
    ds.append();
    ds.setValue("Goods", odd);
    ds.post();
    QCOMPARE(scalar("select Goods from Line where ID = ?", {ds.currentId()}).toString(), odd);
    ds.setValue("Note", "it's");
    ds.post();
    QCOMPARE(scalar("select Note from Line where ID = ?", {ds.currentId()}).toString(), QString("it's"));
    // Inside a filter a quote is doubled, as in SQL text.
    ds.setFilter("Goods like '%O''Brien%'");
    ds.setFiltered(true);
    QCOMPARE(ds.recordCount(), 1);
}

void TestDataSet::masterDetail()
{
    DataSet proj(m_db, "Proj");
    DataSet lines(m_db, "Line");
    // Line.ProjCode follows Proj.Code of the master's current record.
    lines.setMaster(&proj, "Code", "ProjCode");
    lines.open(); // master not open: no rows, no error
    QCOMPARE(lines.state(), DataSet::Browse);
    QCOMPARE(lines.recordCount(), 0);
    proj.open();
    // Opening the master fills the detail with the lines of P-1.
    QCOMPARE(column(lines, "Goods"), QStringList({"apple", "banana"}));
    proj.next(); // "P'2": the value goes in bound
    QCOMPARE(column(lines, "Goods"), QStringList({"cherry"}));

    QString linkSeen;
    lines.setOnNewRecord([&](DataSet &d) {
        linkSeen = d.text("ProjCode");
        d.setValue("Qty", 1);
    });
    // For a new detail record, the link field is set from the master before the new-record hook
    // runs.
    lines.append();
    QCOMPARE(linkSeen, QString("P'2"));
    lines.setValue("Goods", "fig");
    proj.prior(); // the pending line is stored before the master moves
    QCOMPARE(lines.state(), DataSet::Browse);
    // The hook's Qty of 1 and the link value were stored with fig.
    QCOMPARE(scalar("select ProjCode from Line where Goods = 'fig' and Qty = 1").toString(), QString("P'2"));
    QCOMPARE(column(lines, "Goods"), QStringList({"apple", "banana"}));

    // A new link value, once stored, takes the details with it.
    proj.setValue("Code", "P-9");
    // While the master's code is only edited, the detail keeps the lines of the posted code. After
    // the post it follows the new value, and no lines have P-9.
    QCOMPARE(lines.recordCount(), 2);
    proj.post();
    QCOMPARE(lines.recordCount(), 0);

    proj.last();
    QCOMPARE(lines.recordCount(), 2);
    // A new master record shows no details; after cancel, the detail returns to P'2's lines.
    proj.append(); // a new master record has no details yet
    QCOMPARE(lines.recordCount(), 0);
    proj.cancel();
    QCOMPARE(column(lines, "Goods"), QStringList({"cherry", "fig"}));

    // Closing the master empties the detail but leaves it open.
    proj.close();
    QVERIFY(lines.isActive());
    QCOMPARE(lines.recordCount(), 0);
}

void TestDataSet::filterWithCalculatedField()
{
    DataSet ds(m_db, "Line");
    // The calculation receives the set and a row index, so it can be worked out for any row, not
    // only the current one.
    ds.addCalculatedField("Amount", [](const DataSet &d, int row) {
        return d.value(row, "Price").toDouble() * d.value(row, "Qty").toDouble();
    });
    ds.open();
    // Calculated fields come after the table's columns.
    QCOMPARE(ds.fieldNames().last(), QString("Amount"));
    // Row 0 is apple: 2.5 * 4 = 10.
    QCOMPARE(ds.value("amount").toDouble(), 10.0);
    ds.moveTo(1);

    // Only banana has Amount 10 and "an" in its name; the match ignores case.
    ds.setFilter("Amount >= 10 and Goods like '%AN%'"); // not yet on
    QCOMPARE(ds.recordCount(), 3);
    ds.setFiltered(true);
    QCOMPARE(column(ds, "Goods"), QStringList({"banana"}));
    // Changing the filter while it is on applies it at once. apple and banana both reach 10, while
    // cherry gives 1 * 3 = 3.
    ds.setFilter("amount >= 10");
    QCOMPARE(column(ds, "Goods"), QStringList({"apple", "banana"}));
    QCOMPARE(ds.text("Goods"), QString("banana")); // current record kept

    // banana's Price of 10 times the new Qty of 3 gives 30 before anything is posted.
    ds.setValue("Qty", 3); // calculated from the edit buffer
    QCOMPARE(ds.value("Amount").toDouble(), 30.0);
    ds.cancel();

    ds.refresh();
    QCOMPARE(ds.recordCount(), 2); // the filter stays through a re-read
    ds.setFiltered(false);
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.text("Goods"), QString("banana"));

    ds.setFilter("Amount >");
    // A filter that cannot be read, or that names an unknown field, is refused when switched on,
    // and filtering stays off.
    QVERIFY_EXCEPTION_THROWN(ds.setFiltered(true), AppError);
    QVERIFY(!ds.filtered());
    ds.setFilter("Nope = 1");
    QVERIFY_EXCEPTION_THROWN(ds.setFiltered(true), AppError);
    QVERIFY(!ds.filtered());
    QCOMPARE(ds.recordCount(), 3);

    ds.setFilter("Goods = 'apple'");
    ds.setFiltered(true);
    // While filtering is on, a bad filter is refused at once, and the previous filter and its rows
    // stay.
    QVERIFY_EXCEPTION_THROWN(ds.setFilter("Goods ="), AppError);
    QCOMPARE(ds.filter(), QString("Goods = 'apple'"));
    QCOMPARE(column(ds, "Goods"), QStringList({"apple"}));
}

void TestDataSet::sortBy()
{
    const QString line = "insert into Line (Goods, Price, Qty) values (?, ?, ?)";
    // "Date" sorts between cherry and elder by letters in any case; elder has no price.
    exec(line, {"Date", 100, 1});
    exec(line, {"elder", QVariant(), 2});
    DataSet ds(m_db, "Line");
    ds.addCalculatedField("Amount", [](const DataSet &d, int row) {
        return d.value(row, "Price").toDouble() * d.value(row, "Qty").toDouble();
    });
    ds.open();
    ds.moveTo(1);

    ds.sortBy("Price"); // by value, not as text; NULL first
    // By value, 2.5, 10 and 100 keep numeric order, which text order would break by putting "10"
    // and "100" before "2.5".
    QCOMPARE(column(ds, "Goods"), QStringList({"elder", "cherry", "apple", "banana", "Date"}));
    // The current record stays on banana through the sort.
    QCOMPARE(ds.text("Goods"), QString("banana"));
    ds.sortBy("price", Qt::DescendingOrder);
    QCOMPARE(column(ds, "Goods"), QStringList({"Date", "banana", "apple", "cherry", "elder"}));
    ds.sortBy("Goods"); // without regard to case
    QCOMPARE(column(ds, "Goods"), QStringList({"apple", "banana", "cherry", "Date", "elder"}));
    exec("update Line set Note = ? where Goods = ?", {"开关", "apple"});
    exec("update Line set Note = ? where Goods = ?", {"电缆", "banana"});
    exec("update Line set Note = ? where Goods = ?", {"Zed", "cherry"});
    exec("update Line set Note = ? where Goods = ?", {"abc", "Date"});
    exec("update Line set Note = null where Goods = ?", {"elder"});
    ds.refresh();
    ds.sortBy("Note"); // Chinese collation: Chinese first, in pinyin order (dian before kai)
    // The NULL Note reads as empty text and comes first; Latin letters sort without regard to
    // case, so abc comes before Zed.
    QCOMPARE(column(ds, "Note"), QStringList({"", "电缆", "开关", "abc", "Zed"}));
    // elder's NULL price counts as 0, then come cherry at 3, apple and banana at 10, and Date at
    // 100.
    ds.sortBy("Amount"); // apple and banana tie at 10 and keep the load order
    QCOMPARE(column(ds, "Goods"), QStringList({"elder", "cherry", "apple", "banana", "Date"}));
    // Descending also keeps ties in load order, so apple stays before banana.
    ds.sortBy("Amount", Qt::DescendingOrder);
    QCOMPARE(column(ds, "Goods"), QStringList({"Date", "apple", "banana", "cherry", "elder"}));
    // An empty field name returns to load order.
    ds.sortBy(QString());
    QCOMPARE(column(ds, "Goods"), QStringList({"apple", "banana", "cherry", "Date", "elder"}));
    QCOMPARE(ds.text("Goods"), QString("banana"));
}

// Texts that differ only in letter case sort as equal, and equal texts keep
// the order they were loaded in, whichever way round the column is sorted.
void TestDataSet::sortKeepsLoadOrderOfCaseTies()
{
    const QString line = "insert into Line (Goods) values (?)";
    // These rows come after apple, banana and cherry loaded in init.
    for (const char *goods : {"Apple", "BANANA", "APPLE", "Banana", "aPPLE"})
        exec(line, {goods});
    DataSet ds(m_db, "Line");
    ds.open();
    ds.sortBy("Goods");
    // Each case group keeps load order: the lower-case apple from init first, then Apple, APPLE
    // and aPPLE as inserted.
    QCOMPARE(column(ds, "Goods"),
             QStringList({"apple", "Apple", "APPLE", "aPPLE", "banana", "BANANA", "Banana", "cherry"}));
    ds.sortBy("Goods", Qt::DescendingOrder);
    // Descending reverses the groups but not the order within each group.
    QCOMPARE(column(ds, "Goods"),
             QStringList({"cherry", "banana", "BANANA", "Banana", "apple", "Apple", "APPLE", "aPPLE"}));
    ds.sortBy("Goods");
    QCOMPARE(column(ds, "Goods").first(), QString("apple"));
}

void TestDataSet::refreshKeepsCurrent()
{
    DataSet ds(m_db, "Line");
    ds.open();
    ds.moveTo(1);
    const qint64 id = ds.currentId();
    // With L1 gone, banana moves from index 1 to 0. refresh finds the current record by its ID
    // rather than its index, and picks up the other user's new name.
    execElsewhere({"delete from Line where Code = 'L1'", "update Line set Goods = 'plantain' where Code = 'L2'"});
    ds.refresh();
    QCOMPARE(ds.currentId(), id);
    QCOMPARE(ds.recNo(), 0);
    QCOMPARE(ds.text("Goods"), QString("plantain"));

    ds.moveTo(1);
    execElsewhere({"delete from Line where Code = 'L3'"});
    ds.refresh(); // the current record is gone: the nearest row takes its place
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.recNo(), 0);
}

void TestDataSet::scratchQuery()
{
    const ScratchQuery qry(m_db);
    // Named placeholders take the values in order, as "?" does.
    const QList<QSqlRecord> rows = qry.select("select Goods, Price from Line where ProjCode = :Code and Qty > :Qty"
                                              " order by ID", {"P-1", 2});
    // ProjCode P-1 with Qty above 2 leaves only apple (Qty 4); banana has Qty 1.
    QCOMPARE(rows.size(), 1);
    // QSqlRecord looks up field names without regard to case, so "goods" works on both databases.
    QCOMPARE(rows[0].value("goods").toString(), QString("apple"));
    QCOMPARE(qry.scalar("select Goods from Line where Code = ?", {"L3"}).toString(), QString("cherry"));
    // When no row comes back, scalar gives an invalid QVariant.
    QVERIFY(!qry.scalar("select Goods from Line where Code = ?", {"none"}).isValid());
    // exec returns the number of rows changed, here the two P-1 lines.
    QCOMPARE(qry.exec("update Line set Qty = ? where ProjCode = ?", {7, "P-1"}), 2);
    try {
        qry.exec("update Nowhere set Qty = ?", {1});
        QFAIL("no error");
    } catch (const DbError &e) {
        // The error details carry both the statement text and the database's own message naming
        // the table.
        QVERIFY2(e.details().contains("update Nowhere set Qty = ?"), qPrintable(e.details()));
        QVERIFY2(e.details().contains("nowhere", Qt::CaseInsensitive), qPrintable(e.details()));
    }
}

// The schema's rules hold on both databases: text longer than its column is
// refused by the post (neither stored nor cut; characters are counted as the
// databases count them), a price is never negative, and every refusal names
// the field by its caption: the one set, else the grid's column title.
void TestDataSet::schemaRules()
{
    const QStringList tables = m_db.tables();
    // PostgreSQL reports table names in lower case, hence the case-insensitive search; the full
    // schema is created only once per database.
    if (!tables.contains("T_Goods", Qt::CaseInsensitive))
        CreateTables(m_db);
    exec("delete from T_Goods");
    exec("delete from FieldShow");
    // FieldShow gives captions for Name and OutPrice, the grid titles that messages use when no
    // caption is set.
    for (const QStringList &row : {QStringList{"Name", "名称"}, QStringList{"OutPrice", "售价"}})
        exec("insert into FieldShow (TableName, ShowID, Show, Name, Field) values ('T_Goods', 1, 1, ?, ?)",
             {row[1], row[0]});
    DataSet ds(m_db, "T_Goods");
    ds.open();
    ds.append();
    ds.setValue("Type", "01");
    // 201 copies of one character, one more than Name's 200.
    ds.setValue("Name", QString(201, QChar(0x540D)));
    try {
        ds.post();
        QFAIL("a name longer than its column was stored");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("“名称”最多只能有200个字符，现在有201个字符，请删减后再保存。"));
    }
    // The refusal leaves the record in Insert and writes nothing.
    QCOMPARE(ds.state(), DataSet::Insert);
    QCOMPARE(scalar("select count(*) from T_Goods").toInt(), 0);
    // The four-byte UTF-8 sequence is one character but two QString units, so full.size() is 201.
    // The post counts 200, as the databases do, and takes it.
    const QString full = QString(199, QChar(0x540D)) + QString::fromUtf8("\xF0\x9F\x94\x8C"); // 200 characters
    ds.setValue("Name", full);
    ds.post();
    QCOMPARE(scalar("select Name from T_Goods").toString(), full);

    const QList<QPair<QVariant, QString>> refused = {
        {-0.01, QStringLiteral("“售价”不能为负数。")},
        {"12a", QStringLiteral("“12a”不是“售价”的有效数值。")},
    };
    for (const auto &bad : refused)
        try {
            // setValue itself refuses these values, before any post.
            ds.setValue("OutPrice", bad.first);
            QFAIL("a bad price was taken");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), bad.second);
        }
    // A caption set here takes the place of the grid's title in messages.
    ds.setFieldCaption("OutPrice", QStringLiteral("货物售价"));
    try {
        ds.setValue("OutPrice", -1);
        QFAIL("a negative price was taken");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("“货物售价”不能为负数。"));
    }
    ds.cancel();
}

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
