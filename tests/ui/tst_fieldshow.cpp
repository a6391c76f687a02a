/*
 * Drives the field display settings window on a copy of the delivered database that TestFolder
 * opens once through the global data module frmDM. Each slot gets a fresh, shown form and a fresh
 * Messages::Recorder, which captures every message box and can hand back a set answer. Cleanup
 * cancels any pending edit in tblFieldShow before the form goes, so the next slot starts from
 * browse state on the shared table. Stored values are read back with SQL through qryAll rather
 * than from the data set, which proves a save reached the database.
 */
#include "DataGrid.h"
#include "Messages.h"
#include "Modal.h"
#include "TestEnv.h"
#include "TfrmDM.h"
#include "TfrmFieldShow.h"
#include <QAction>
#include <QColorDialog>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

using Messages::Icon;

namespace {

// The exact warning text that the edit button must show before it unlocks the grid.
const QString Warning = QStringLiteral(
    "1、修改此表的内容将直接影响系统的运作\r\n\r\n2、请确保您即将进行的修改是符合系统规则的\r\n\r\n"
    "3、请确保您了解您修改的项目所带来的后果\r\n\r\n4、您一旦对系统表格进行修改将不可逆转\r\n\r\n"
    "5、恢复系统表格的数据，起价费用RMB200.00元");
// Texts of the two information boxes that a save can produce: saved, and nothing changed.
const QString Saved = QStringLiteral("系统加载参数保存成功！重启程序后即可生效。");
const QString Unchanged = QStringLiteral("系统参数没有更改！");

} // namespace

// The field display settings window on the delivered database.
class TestFieldShow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensReadOnly();
    void editAsksFirst_data();
    void editAsksFirst();
    void saveStoresTypedValue();
    void saveWithNothingEdited();
    void saveFailureKeepsEditing();
    void colourPicker();

private:
    // Finds the form's children by object name, so a renamed widget fails the lookup rather than
    // testing some other widget.
    DataGrid *grid() const { return Find<DataGrid>(m_form.get(), "dbgrdhFieldShow"); }
    void click(const char *button) { Find<QToolButton>(m_form.get(), button)->click(); }
    // The grid row of FieldShow's own row for the column Field of the "FieldShow" grid.
    int rowOf(const QString &field) const;
    int widthStored(const QString &field) const;
    void allowEditing();

    // Created in initTestCase. It owns the test database folder for the whole run.
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TfrmFieldShow> m_form;
    std::unique_ptr<Messages::Recorder> m_boxes;
};

void TestFieldShow::initTestCase()
{
    m_folder.reset(new TestFolder);
    m_folder->openDataModule();
}

void TestFieldShow::init()
{
    m_boxes.reset(new Messages::Recorder);
    m_form.reset(new TfrmFieldShow);
    m_form->resize(1000, 600);
    m_form->show();
}

void TestFieldShow::cleanup()
{
    // Drops an unsaved edit that a failed or unfinished slot left behind, so later slots see the
    // stored values.
    frmDM->tblFieldShow->cancel();
    m_form.reset();
    m_boxes.reset();
}

void TestFieldShow::cleanupTestCase()
{
    // frmDM is created when the data module is opened and is deleted here, after the last slot,
    // since every slot uses it.
    delete frmDM;
    frmDM = nullptr;
}

int TestFieldShow::rowOf(const QString &field) const
{
    DataSet *ds = frmDM->tblFieldShow;
    // Data set record numbers are used directly as grid rows, which requires the grid to show
    // tblFieldShow unfiltered and in the same order.
    for (int r = 0; r < ds->recordCount(); ++r)
        if (ds->value(r, "TableName").toString() == "FieldShow" && ds->value(r, "Field").toString() == field)
            return r;
    // Stops the run rather than returning an invalid row that a cell index would silently accept.
    qFatal("no FieldShow row for %s", qPrintable(field));
}

int TestFieldShow::widthStored(const QString &field) const
{
    return frmDM->qryAll()
        .scalar("select width from FieldShow where TableName = 'FieldShow' and Field = ?", {field})
        .toInt();
}

void TestFieldShow::allowEditing()
{
    // Answers the warning box with Ok and then clears the record, so a slot's later count of shown
    // boxes sees only its own boxes.
    m_boxes->answer(Messages::Ok);
    click("btnEdit");
    QVERIFY(!grid()->isReadOnly());
    m_boxes->clear();
}

void TestFieldShow::opensReadOnly()
{
    QCOMPARE(m_form->windowTitle(), QString("设置系统加载参数"));
    QCOMPARE(Find<QToolButton>(m_form.get(), "btnEdit")->text(), QString("修改 &E"));
    QCOMPARE(Find<QToolButton>(m_form.get(), "btnSave")->text(), QString("保存 &S"));
    DataGrid *g = grid();
    QVERIFY(g->isReadOnly());
    QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(g->isFilterRowVisible());
    // Laid out by FieldShow's own rows: eleven shown, the ID hidden.
    QCOMPARE(g->gridColumns().size(), 12);
    QCOMPARE(g->dataModel()->columnCount(), 11);
    QCOMPARE(g->dataModel()->headerData(0, Qt::Horizontal).toString(), QString("表名"));
    QVERIFY(frmDM->tblFieldShow->isActive());
    // Every row of the table is loaded, with no filter applied.
    QCOMPARE(frmDM->tblFieldShow->recordCount(),
             frmDM->qryAll().scalar("select count(*) from FieldShow").toInt());
    // The columns fill the grid's width.
    int total = 0;
    for (int v = 0; v < 11; ++v)
        total += g->columnWidth(v);
    // The visible columns' widths add up exactly to the viewport width, so there is neither a gap
    // nor a horizontal scroll.
    QCOMPARE(total, g->viewport()->width());
    QVERIFY(m_boxes->shown().isEmpty());
}

void TestFieldShow::editAsksFirst_data()
{
    QTest::addColumn<int>("answer"); // 0: none, the default
    QTest::addColumn<bool>("editable");
    // With no set answer the warning counts as not accepted, so the grid stays read-only.
    QTest::newRow("default") << 0 << false;
    QTest::newRow("cancel") << int(Messages::Cancel) << false;
    QTest::newRow("ok") << int(Messages::Ok) << true;
}

void TestFieldShow::editAsksFirst()
{
    QFETCH(int, answer);
    if (answer)
        m_boxes->answer(answer);
    click("btnEdit");
    QCOMPARE(m_boxes->shown().size(), 1);
    const Messages::Shown box = m_boxes->shown()[0];
    QCOMPARE(box.icon, Icon::Warning);
    QCOMPARE(box.caption, QString("警告"));
    QCOMPARE(box.text, Warning);
    QCOMPARE(box.buttons, Messages::Ok | Messages::Cancel);
    QFETCH(bool, editable);
    QCOMPARE(!grid()->isReadOnly(), editable);
}

void TestFieldShow::saveStoresTypedValue()
{
    allowEditing();
    DataGrid *g = grid();
    // Model column 5 is the width column. The row is found by content so the test does not depend
    // on the stored row order.
    const QModelIndex cell = g->dataModel()->index(rowOf("width"), 5); // 宽度
    g->setCurrentIndex(cell);
    g->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(cell));
    QVERIFY(editor);
    // The value is still only in the open editor. The save must commit that editor before posting,
    // or 77 would never reach the table.
    editor->setText("77"); // still in the open cell editor
    click("btnSave");
    QCOMPARE(widthStored("width"), 77);
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown()[0].icon, Icon::Information);
    QCOMPARE(m_boxes->shown()[0].caption, QString("提示"));
    QCOMPARE(m_boxes->shown()[0].text, Saved);
    // A successful save locks the grid again and leaves the data set in Browse.
    QVERIFY(g->isReadOnly());
    QCOMPARE(frmDM->tblFieldShow->state(), DataSet::Browse);
}

void TestFieldShow::saveWithNothingEdited()
{
    allowEditing();
    click("btnSave");
    QCOMPARE(m_boxes->texts(), QStringList({Unchanged}));
    QCOMPARE(m_boxes->shown()[0].caption, QString("提示"));
    // Saving with nothing changed reports that nothing changed and keeps the grid editable.
    QVERIFY(!grid()->isReadOnly());
}

void TestFieldShow::saveFailureKeepsEditing()
{
    allowEditing();
    const int row = rowOf("Remark");
    DataSet *ds = frmDM->tblFieldShow;
    ds->moveTo(row);
    grid()->dataModel()->setData(grid()->dataModel()->index(row, 5), 99);
    // The row went away meanwhile, as if another workstation deleted it.
    frmDM->qryAll().exec("delete from FieldShow where ID = ?", {ds->currentId()});
    click("btnSave");
    QCOMPARE(m_boxes->texts(), QStringList({Unchanged}));
    QVERIFY(!grid()->isReadOnly());
    QCOMPARE(ds->state(), DataSet::Edit);
    ds->cancel();
    // Restores the Remark row with its delivered values, because the database folder is shared by
    // every later slot.
    frmDM->qryAll().exec("insert into FieldShow (TableName, ShowID, Show, Name, Field, width) values"
                         " ('FieldShow', 11, 1, 'Excel字段', 'Remark', 110)");
}

void TestFieldShow::colourPicker()
{
    auto *edit = Find<QLineEdit>(m_form.get(), "edtColor");
    // The handler answers the colour dialog when it opens modally; here it picks pure blue and
    // accepts.
    ModalHandler pick([&](QWidget *window) {
        auto *dialog = qobject_cast<QColorDialog *>(window);
        QVERIFY(dialog);
        dialog->setCurrentColor(QColor(0, 0, 255));
        dialog->accept();
    });
    Find<QAction>(m_form.get(), "actColor")->trigger();
    // The edit shows the chosen colour as a lowercase #rrggbb name and also paints its own
    // background in that colour.
    QCOMPARE(edit->text(), QString("#0000ff"));
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(0, 0, 255));
    {
        // Scoped so this rejecting handler only serves the second dialog. A rejected dialog must
        // leave the colour unchanged.
        ModalHandler cancel([](QWidget *window) { static_cast<QDialog *>(window)->reject(); });
        Find<QAction>(m_form.get(), "actColor")->trigger();
    }
    QCOMPARE(edit->text(), QString("#0000ff"));
    QVERIFY(m_boxes->shown().isEmpty());
}

QTEST_MAIN(TestFieldShow)
#include "tst_fieldshow.moc"
