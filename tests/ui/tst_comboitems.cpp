/*
 * Checks LoadComboItems against the same Other table on both SQLite and PostgreSQL. initTestCase
 * opens one connection per entry of Backends, named after the entry, and fills each one with rows
 * of two types, including names and a type containing a single quote. The data-driven test loads
 * one type into a box that already holds items and compares the whole list. The last test passes
 * SQL text as the field name and expects AppError with the box unchanged.
 */
#include "AppError.h"
#include "ComboItems.h"
#include "TestEnv.h"
#include <QComboBox>
#include <QSqlQuery>
#include <QtTest>

class TestComboItems : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loadsNamesOfOneType_data();
    void loadsNamesOfOneType();
    void badNameKeepsItems();

private:
    QTemporaryDir m_dir;
};

static const char *const Backends[] = {"sqlite", "postgres"};

void TestComboItems::initTestCase()
{
    // The returned handles are dropped; the connections stay registered as "sqlite" and "postgres"
    // and are fetched again by name.
    OpenSqlite(m_dir.filePath("combo.db"), "sqlite", false);
    CreatePgDatabase("postgres");
    for (const char *backend : Backends) {
        const ScratchQuery q(QSqlDatabase::database(backend));
        // Each driver needs its own auto-increment syntax; ascending IDs give the insertion order
        // the expected lists rely on.
        const QString key = QSqlDatabase::database(backend).driverName() == "QPSQL"
                                ? "ID serial primary key" : "ID integer primary key autoincrement";
        // PostgreSQL cannot prepare DDL, so the table is made with a plain query.
        QVERIFY(QSqlQuery(QSqlDatabase::database(backend))
                    .exec(QString("create table Other (%1, Type varchar(50), Name varchar(50))").arg(key)));
        // O'Neil and the type a'b carry quotes, so values must reach the query without breaking
        // its text.
        const QList<QStringList> rows = {{"员工资料", "张三"}, {"部门", "销售部"}, {"员工资料", "李四"},
                                         {"员工资料", "O'Neil"}, {"a'b", "引号"}};
        for (const QStringList &r : rows)
            q.exec("insert into Other (Type, Name) values (?, ?)", {r[0], r[1]});
        // An edited row keeps its place in the list.
        q.exec("update Other set Name = ? where Name = ?", {"张三丰", "张三"});
    }
}

void TestComboItems::loadsNamesOfOneType_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("items");
    for (const char *b : Backends) {
        QTest::addRow("%s: staff in order added", b) << QString(b) << "员工资料" << QStringList{"张三丰", "李四", "O'Neil"};
        QTest::addRow("%s: other type", b) << QString(b) << "部门" << QStringList{"销售部"};
        QTest::addRow("%s: quote in type", b) << QString(b) << "a'b" << QStringList{"引号"};
        // The box starts non-empty, so this case shows old items are removed even when nothing
        // matches.
        QTest::addRow("%s: no match empties the box", b) << QString(b) << "无此类" << QStringList();
    }
}

void TestComboItems::loadsNamesOfOneType()
{
    QFETCH(QString, backend);
    QFETCH(QString, type);
    QFETCH(QStringList, items);
    QComboBox box;
    // One old item equals a loaded name, so a pass shows the box is cleared rather than appended
    // to or deduplicated.
    box.addItems({"旧的", "张三丰"});
    // Table and field are given in lower case while the table was made as Other with Name; each
    // backend is expected to find them anyway.
    LoadComboItems(&box, ScratchQuery(QSqlDatabase::database(backend)), "other", type, "name");
    QStringList shown;
    for (int i = 0; i < box.count(); ++i)
        shown.append(box.itemText(i));
    QCOMPARE(shown, items);
}

void TestComboItems::badNameKeepsItems()
{
    QComboBox box;
    box.addItem("旧的");
    // The field argument carries extra SQL; the test expects AppError before the box is touched,
    // leaving its one item.
    QVERIFY_EXCEPTION_THROWN(LoadComboItems(&box, ScratchQuery(QSqlDatabase::database("sqlite")), "Other",
                                            "员工资料", "Name from Other; --"),
                             AppError);
    QCOMPARE(box.count(), 1);
}

QTEST_MAIN(TestComboItems)
#include "tst_comboitems.moc"
