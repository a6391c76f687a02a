/*
 * Tests DataSetModel, DataSetSelectionSync and FieldBinder against an Item table in one SQLite
 * file. init drops and recreates the table before every test with three rows, bolt, nut and
 * washer, holding IDs 1 to 3, so each test starts from the same data. The tests drive a DataSet
 * and check that the model, a table view or bound widgets follow its rows, state and values. They
 * also check that edits made through those widgets reach the DataSet and, after post, the file.
 * Refused input is checked through a Messages::Recorder, whose shown() list holds the messages
 * raised.
 */
#include "DataSet.h"
#include "DataSetModel.h"
#include "FieldBinder.h"
#include "Messages.h"
#include "ScratchQuery.h"
#include "TestEnv.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

// The grid model and the edit-box binder over a small table of their own.
class TestDataSetModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void modelShowsRowsAndColumns();
    void modelFollowsDataSet();
    void modelEditsGoToDataSet();
    void viewAndDataSetMoveTogether();
    void binderFollowsState();
    void binderAutoEdit();

private:
    // Each call uses a fresh ScratchQuery on the shared connection.
    void exec(const QString &sql, const QVariantList &values = {}) { ScratchQuery(m_db).exec(sql, values); }
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

void TestDataSetModel::initTestCase()
{
    // The file lives in m_dir, which lasts for the whole test object, while init rebuilds only the
    // table.
    m_db = OpenSqlite(m_dir.filePath("ui.db"), "ui", false);
}

void TestDataSetModel::init()
{
    exec("drop table if exists Item");
    // Name is unique so that a duplicate can make a post fail in viewAndDataSetMoveTogether.
    exec("create table Item (ID integer primary key autoincrement, Name varchar(20) unique, Price real,"
         " Done boolean, Made timestamp, Memo text)");
    const QString sql = "insert into Item (Name, Price, Done, Made, Memo) values (?, ?, ?, ?, ?)";
    // Made is ISO text here; the binder test reads it back as 5 March 2024, and the other rows
    // leave it null.
    exec(sql, {"bolt", 2.5, true, "2024-03-05T10:30:00.000", "m1"});
    exec(sql, {"nut", 0.125, false, QVariant(), "m2"});
    exec(sql, {"washer", 10, false, QVariant(), "m3"});
}

void TestDataSetModel::modelShowsRowsAndColumns()
{
    DataSet ds(m_db, "Item");
    ds.open();
    DataSetModel model(&ds);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), ds.fieldNames().size()); // all fields by default

    // The field is named in lower case on purpose: lookup ignores case, as columnOf("PRICE") also
    // shows.
    DataSetColumn name{"name", "名称", 80, -1, false, QColor("#FFEECC"), true};
    DataSetColumn price{"Price", "单价", 60, 3, false, QColor(), true};
    DataSetColumn memo{"Memo", "备注", 60, -1, false, QColor(), false};
    DataSetColumn done{"Done", "完成", 40, -1, false, QColor(), true};
    // An empty title makes the header fall back to the field name, as the check on column 3 shows.
    DataSetColumn id{"ID", "", 40, -1, false, QColor(), true};
    model.setColumns({name, price, memo, done, id});
    QCOMPARE(model.columnCount(), 4); // the invisible one is left out
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("名称"));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("ID"));
    // Price has 3 decimals here, so 2.5 shows as 2.500, while EditRole keeps the raw number.
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString("0.125"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("2.500"));
    QCOMPARE(model.data(model.index(0, 1), Qt::EditRole).toDouble(), 2.5);
    QCOMPARE(model.data(model.index(0, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor("#FFEECC"));
    // With Memo hidden, column 2 is Done, a boolean shown as a check state with empty display
    // text.
    QCOMPARE(model.data(model.index(0, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.data(model.index(1, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(model.data(model.index(0, 2)).toString().isEmpty());
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model.flags(model.index(0, 3)) & Qt::ItemIsEditable)); // the key
    QCOMPARE(model.columnOf("PRICE"), 1);
    // A hidden column is not found, just like an unknown one.
    QCOMPARE(model.columnOf("Memo"), -1);

    // price is a copy, so the change counts only once setColumns is called again.
    price.readOnly = true;
    model.setColumns({name, price});
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
}

void TestDataSetModel::modelFollowsDataSet()
{
    DataSet ds(m_db, "Item");
    ds.open();
    DataSetModel model(&ds);
    model.setColumns({{"Name", "", 0, -1, false, QColor(), true}});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy current(&model, &DataSetModel::currentRowChanged);

    // Only bolt and nut contain a t, so two rows remain, with nut second.
    ds.setFilter("Name like '%t%'");
    ds.setFiltered(true);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(1, 0)).toString(), QString("nut"));

    ds.append();
    QCOMPARE(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row: the appended record comes after the two
    // filtered rows.
    QCOMPARE(inserted[0][1].toInt(), 2);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.currentRow(), 2);
    ds.setValue("Name", "screw");
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last()[0].toModelIndex().row(), 2);
    QCOMPARE(model.data(model.index(2, 0)).toString(), QString("screw"));
    // Cancelling an unposted append removes its row from the model again.
    ds.cancel();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 2);

    // Earlier signals are cleared so only the one from next() is counted.
    current.clear();
    ds.next();
    QCOMPARE(current.count(), 1);
    QCOMPARE(model.currentRow(), 1);
}

void TestDataSetModel::modelEditsGoToDataSet()
{
    DataSet ds(m_db, "Item");
    ds.open();
    DataSetModel model(&ds);
    model.setColumns({{"Name", "", 0, -1, false, QColor(), true},
                      {"Price", "", 0, 2, false, QColor(), true},
                      {"Done", "", 0, -1, false, QColor(), true}});
    // Editing row 1 moves the DataSet to record 1 and into Edit state without posting.
    QVERIFY(model.setData(model.index(1, 0), "hex nut"));
    QCOMPARE(ds.recNo(), 1);
    QCOMPARE(ds.state(), DataSet::Edit);
    QCOMPARE(ds.text("Name"), QString("hex nut"));
    QVERIFY(model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(ds.value("Done"), QVariant(true));

    Messages::Recorder boxes;
    // A refused value makes setData return false and shows one error box with the default caption.
    QVERIFY(!model.setData(model.index(1, 1), "cheap")); // not a number
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].caption, QString(Messages::DefaultErrorCaption));

    QVERIFY(model.setData(model.index(2, 1), "7.5")); // moving on stores the pending edit
    // Row 1 of the model is ID 2, the former nut.
    QCOMPARE(ScratchQuery(m_db).scalar("select Name from Item where ID = 2").toString(), QString("hex nut"));
    // This Price column has 2 decimals, so 7.5 shows as 7.50.
    QCOMPARE(model.data(model.index(2, 1)).toString(), QString("7.50"));
}

void TestDataSetModel::viewAndDataSetMoveTogether()
{
    DataSet ds(m_db, "Item");
    ds.open();
    DataSetModel model(&ds);
    QTableView view;
    new DataSetSelectionSync(&view, &model);
    // Right after the sync is made, the view's current index already matches record 0.
    QCOMPARE(view.currentIndex().row(), 0);
    ds.moveTo(2);
    QCOMPARE(view.currentIndex().row(), 2);
    view.setCurrentIndex(model.index(1, 1));
    QCOMPARE(ds.recNo(), 1);

    // A pending edit that cannot be stored keeps both on the record.
    Messages::Recorder boxes;
    ds.setValue("Name", "bolt"); // unique
    // Leaving the row tries to store the duplicate name, which fails, so the view is put back on
    // row 1 and one error box appears.
    view.setCurrentIndex(model.index(0, 1));
    QCOMPARE(ds.recNo(), 1);
    QCOMPARE(view.currentIndex().row(), 1);
    QCOMPARE(boxes.shown().size(), 1);
    // Dropping the duplicate leaves a record the filter step can move away from.
    ds.cancel();

    ds.setFilter("Name = 'washer'");
    ds.setFiltered(true);
    // The filter leaves one row, and the view's current row follows it to 0.
    QCOMPARE(view.currentIndex().row(), 0);
}

void TestDataSetModel::binderFollowsState()
{
    DataSet ds(m_db, "Item");
    ds.open();
    QWidget window;
    auto *name = new QLineEdit(&window);
    auto *price = new QDoubleSpinBox(&window);
    auto *done = new QCheckBox(&window);
    auto *made = new QDateEdit(&window);
    auto *memo = new QPlainTextEdit(&window);
    auto *id = new QLineEdit(&window);
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    FieldBinder binder(&ds);
    binder.bind(name, "Name");
    binder.bind(price, "Price");
    binder.bind(done, "Done");
    binder.bind(made, "Made");
    binder.bind(memo, "Memo");
    binder.bind(id, "ID");
    // A second control on Name, given in lower case, tracks the same field as the line edit.
    binder.bind(combo, "name");

    QCOMPARE(name->text(), QString("bolt"));
    QCOMPARE(price->value(), 2.5);
    QVERIFY(done->isChecked());
    QCOMPARE(made->date(), QDate(2024, 3, 5));
    QCOMPARE(memo->toPlainText(), QString("m1"));
    QCOMPARE(combo->currentText(), QString("bolt"));
    // In Browse state text controls become read-only, while the check box and combo box are
    // disabled instead.
    QVERIFY(name->isReadOnly() && price->isReadOnly() && memo->isReadOnly());
    QVERIFY(!done->isEnabled() && !combo->isEnabled());

    ds.next();
    QCOMPARE(name->text(), QString("nut"));
    QVERIFY(!done->isChecked());

    ds.edit();
    QVERIFY(!name->isReadOnly() && !price->isReadOnly() && done->isEnabled());
    QVERIFY(id->isReadOnly()); // the key is never written
    // selectAll makes keyClicks replace the text; each keystroke reaches the DataSet at once,
    // before post.
    name->selectAll();
    QTest::keyClicks(name, "lock nut");
    QCOMPARE(ds.text("Name"), QString("lock nut"));
    QCOMPARE(combo->currentText(), QString("lock nut")); // another box on the same field follows
    price->setValue(0.5);
    done->setChecked(true);
    made->setDate(QDate(2024, 4, 1));
    memo->setPlainText("spare");
    QCOMPARE(ds.value("Price").toDouble(), 0.5);
    QCOMPARE(ds.value("Done"), QVariant(true));
    QCOMPARE(ds.value("Made").toDate(), QDate(2024, 4, 1));
    ds.post();
    QVERIFY(name->isReadOnly());
    // The check reads the file, so it proves post wrote the edits, not just the DataSet buffer.
    const auto row = ScratchQuery(m_db).select("select * from Item where ID = 2").first();
    QCOMPARE(row.value("Name").toString(), QString("lock nut"));
    QCOMPARE(row.value("Memo").toString(), QString("spare"));
    QVERIFY(row.value("Done").toBool());

    ds.edit();
    name->selectAll();
    QTest::keyClicks(name, "gone");
    // cancel puts the controls back to the last posted value.
    ds.cancel();
    QCOMPARE(name->text(), QString("lock nut"));
}

void TestDataSetModel::binderAutoEdit()
{
    DataSet ds(m_db, "Item");
    ds.open();
    QLineEdit name, price;
    FieldBinder binder(&ds);
    binder.setAutoEdit(true);
    binder.bind(&name, "Name");
    binder.bind(&price, "Price");
    // With auto edit the boxes are writable while the DataSet is still in Browse; the first
    // keystroke switches it to Edit.
    QVERIFY(!name.isReadOnly());
    QCOMPARE(ds.state(), DataSet::Browse);
    QTest::keyClicks(&name, "s");
    QCOMPARE(ds.state(), DataSet::Edit);
    // The typed s lands after the existing text bolt.
    QCOMPARE(ds.text("Name"), QString("bolts"));

    // Text that is no number is refused when the box is left.
    Messages::Recorder boxes;
    price.selectAll();
    QTest::keyClicks(&price, "abc");
    // Text that is not a number is not written while typing; it is judged only at editingFinished,
    // emitted directly here instead of moving focus.
    QCOMPARE(ds.value("Price").toDouble(), 2.5);
    emit price.editingFinished();
    QCOMPARE(boxes.shown().size(), 1);
    // After the refusal the box shows the stored price again.
    QCOMPARE(price.text(), QString("2.5"));
}

QTEST_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
