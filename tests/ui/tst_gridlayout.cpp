/*
 * Exercises the grid helpers (column layout from FieldShow rows, sorting, footers, searching, tree
 * and filter-row filters, row colours, record counts and export) on a private SQLite copy of the
 * schema in a temporary folder. init rewrites T_Goods to four known goods and the FieldShow rows
 * under the key Probe, then creates a new DataSet and DataGrid that cleanup deletes. layout binds
 * the two through LoadGridColumns, and column lists one field's values in the data set's current
 * order, which is how most slots check filtering and sorting. Dialogs and message boxes are
 * answered or recorded through ModalHandler and Messages::Recorder.
 */
#include "AppError.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "ExportFileTypes.h"
#include "GridLayout.h"
#include "Messages.h"
#include "Modal.h"
#include "SortTree.h"
#include "TestEnv.h"
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QtTest>

using Messages::Icon;

namespace {

// The TableName under which this test's FieldShow rows are stored and looked up.
const QString Key = QStringLiteral("Probe");

// One FieldShow row: ShowID, Show, Name, Field, width, DotSize, ShowButton, ReadOnly, Color.
struct ShowRow {
    int showId;
    int show;
    QString name;
    QString field;
    int dotSize;
    int button;
    int readOnly;
    QString color;
};

// Stored out of ShowID order on purpose.
const QList<ShowRow> ProbeRows = {
    {3, 1, "名称", "Name", 0, 0, 0, ""},
    {1, 1, "类别", "Type", 0, 0, 0, ""},
    {2, 1, "编号", "Code", 0, 1, 0, ""},
    {4, 1, "规格", "Spec", 0, 0, 0, ""},
    {5, 1, "单位", "Units", 0, 0, 0, ""},
    {6, 1, "进价", "InPrice", 2, 0, 1, "#ff0000"},
    {7, 1, "售价", "OutPrice", 5, 0, 0, ""},
    {8, 0, "内部编号", "ID", 0, 0, 1, ""},
};

} // namespace

// The grid routines on the delivered schema with a goods table of their own.
class TestGridLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void columnsFromFieldShow();
    void columnFormat_data();
    void columnFormat();
    void titleClickSorts();
    void gridFollowsDataSet();
    void footerFollowsChanges();
    void searchFields();
    void search_data();
    void search();
    void treeFilterByPrefix_data();
    void treeFilterByPrefix();
    void filterRowJoinsDataSetFilter();
    void findMovesRecord();
    void rowColours_data();
    void rowColours();
    void rowColoursDrawn();
    void recordCount();
    void exportGrid_data();
    void exportGrid();
    void exportsCalculatedNumbers();
    void exportNeedsOpenDataSet();

private:
    ScratchQuery qry() const { return ScratchQuery(m_db); }
    void setShowRows(const QList<ShowRow> &rows);
    void layout(bool filterRow = true);
    QStringList column(const QString &field) const;

    QTemporaryDir m_dir;
    QSqlDatabase m_db;
    DataSet *m_ds = nullptr;
    DataGrid *m_grid = nullptr;
};

void TestGridLayout::initTestCase()
{
    m_db = OpenSqlite(m_dir.filePath("grid.db"), "grid", true);
}

void TestGridLayout::init()
{
    // The goods span the type codes 01, 0101, 0201 and 1001 for the prefix filters. One spec holds
    // a quote for escaping, and a Latin name sits among Chinese ones for sorting.
    qry().exec("delete from T_Goods");
    const QString sql = "insert into T_Goods (Type, Code, Name, Spec, Units, InPrice, OutPrice) values (?,?,?,?,?,?,?)";
    qry().exec(sql, {"01", "G1", "断路器", "3P", "台", 3.5, 10});
    qry().exec(sql, {"0101", "G2", "接触器", "A'B型", "只", 2, 20});
    qry().exec(sql, {"1001", "G3", "电缆", "", "米", 1.25, 30});
    qry().exec(sql, {"0201", "G4", "Abc", "x", "台", 0, 40});
    setShowRows(ProbeRows);
    m_ds = new DataSet(m_db, "T_Goods");
    m_grid = new DataGrid;
    m_grid->resize(900, 300);
}

void TestGridLayout::cleanup()
{
    delete m_grid;
    delete m_ds;
}

void TestGridLayout::setShowRows(const QList<ShowRow> &rows)
{
    qry().exec("delete from FieldShow where TableName = ?", {Key});
    for (const ShowRow &r : rows)
        qry().exec("insert into FieldShow (TableName, ShowID, Show, Name, Field, width, DotSize, ShowButton,"
                   " ReadOnly, Color) values (?,?,?,?,?,?,?,?,?,?)",
                   {Key, r.showId, r.show, r.name, r.field, 70 + r.showId, r.dotSize, r.button, r.readOnly, r.color});
}

void TestGridLayout::layout(bool filterRow)
{
    LoadGridColumns(qry(), m_grid, Key, m_ds, filterRow);
}

QStringList TestGridLayout::column(const QString &field) const
{
    QStringList out;
    for (int r = 0; r < m_ds->recordCount(); ++r)
        out << m_ds->value(r, field).toString();
    return out;
}

void TestGridLayout::columnsFromFieldShow()
{
    m_ds->open();
    // Laying out must reopen the data set: the record moved to here must reset to 0 after layout.
    m_ds->moveTo(2);
    layout();
    QVERIFY(m_ds->isActive());
    QCOMPARE(m_ds->recNo(), 0); // read afresh
    QCOMPARE(m_ds->recordCount(), 4);

    const QVector<GridColumn> &columns = m_grid->gridColumns();
    QCOMPARE(columns.size(), 8); // the hidden one too, still bound
    QCOMPARE(columns[7].field, QString("ID"));
    QVERIFY(!columns[7].visible);
    DataSetModel *model = m_grid->dataModel();
    QCOMPARE(model->columnCount(), 7);
    QStringList titles;
    for (int v = 0; v < model->columnCount(); ++v)
        titles << model->headerData(v, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({"类别", "编号", "名称", "规格", "单位", "进价", "售价"}));
    // 71 = 70 + ShowID 1, the first column after ordering by ShowID.
    QCOMPARE(m_grid->columnWidth(0), 71);
    QCOMPARE(m_grid->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
    QVERIFY(m_grid->isFilterRowVisible());
    // Grid column 1 is Code, the only row with ShowButton set.
    QVERIFY(columns[1].showButton && !columns[0].showButton);
    QVERIFY(!(model->flags(model->index(0, 5)) & Qt::ItemIsEditable)); // ReadOnly = 1
    QVERIFY(model->flags(model->index(0, 6)) & Qt::ItemIsEditable);

    // A key without rows: every field of the data set.
    LoadGridColumns(qry(), m_grid, "NoSuchGrid", m_ds, false);
    QCOMPARE(m_grid->dataModel()->columnCount(), m_ds->fieldNames().size());
    QVERIFY(!m_grid->isFilterRowVisible());
}

void TestGridLayout::columnFormat_data()
{
    QTest::addColumn<int>("dotSize");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QColor>("background");
    QTest::newRow("2 decimals, red") << 2 << "#ff0000" << "3.50" << QColor(255, 0, 0);
    QTest::newRow("3 decimals, no #") << 3 << "ff0000" << "3.500" << QColor(255, 0, 0);
    // The three-digit form is not read like the six-digit one: #F00 yields red 240 rather than
    // 255.
    QTest::newRow("4 decimals, short") << 4 << "#F00" << "3.5000" << QColor(240, 0, 0);
    QTest::newRow("0: own format") << 0 << "" << "3.5" << QColor();
    // Surrounding quotes are removed before the colour is read. DotSize 5, like 0, keeps the
    // value's own format.
    QTest::newRow("5: own format") << 5 << "\"#0000ff\"" << "3.5" << QColor(0, 0, 255);
}

void TestGridLayout::columnFormat()
{
    QFETCH(int, dotSize);
    QFETCH(QString, color);
    setShowRows({{1, 1, "进价", "InPrice", dotSize, 0, 0, color}});
    layout();
    const QModelIndex cell = m_grid->dataModel()->index(0, 0);
    QFETCH(QString, shown);
    QFETCH(QColor, background);
    // Cell (0,0) is G1's InPrice, 3.5, shown with the row's decimals.
    QCOMPARE(cell.data().toString(), shown);
    if (background.isValid())
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color(), background);
    else
        QVERIFY(!cell.data(Qt::BackgroundRole).isValid());
}

void TestGridLayout::titleClickSorts()
{
    layout();
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid));
    QHeaderView *titles = m_grid->horizontalHeader();
    const auto click = [&](int section) {
        // Clicks 10 pixels into the section, in the header's vertical middle.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(section) + 10, titles->height() / 2));
    };
    m_ds->moveTo(1); // G2
    click(6); // 售价
    QCOMPARE(column("Code"), QStringList({"G1", "G2", "G3", "G4"}));
    // A second click on the same title turns ascending into descending.
    click(6);
    QCOMPARE(column("Code"), QStringList({"G4", "G3", "G2", "G1"}));
    QCOMPARE(titles->sortIndicatorSection(), 6);
    QCOMPARE(titles->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(m_ds->text("Code"), QString("G2")); // the current record stays
    QCOMPARE(m_grid->currentIndex().row(), m_ds->recNo());
    click(2); // 名称: Chinese in pinyin order (duan, dian, jie), then Latin
    QCOMPARE(column("Name"), QStringList({"电缆", "断路器", "接触器", "Abc"}));
    QCOMPARE(titles->sortIndicatorSection(), 2);
    QCOMPARE(titles->sortIndicatorOrder(), Qt::AscendingOrder);

    // A stored change counts at the next click.
    QVERIFY(m_ds->locate("Code", "G4"));
    m_ds->setValue("Name", "阿尔法");
    m_ds->post();
    click(2);
    // A third click on 名称 sorts descending, and the new name was stored first, so it is included.
    // 阿 sorts first in pinyin, so it comes last here.
    QCOMPARE(column("Name"), QStringList({"接触器", "断路器", "电缆", "阿尔法"}));
}

void TestGridLayout::gridFollowsDataSet()
{
    layout();
    m_ds->moveTo(2);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    m_grid->setCurrentIndex(m_grid->dataModel()->index(3, 1));
    // The link works both ways: moving the grid's current cell moves the data set, and a key press
    // does too.
    QCOMPARE(m_ds->recNo(), 3);
    QTest::keyClick(m_grid, Qt::Key_Up);
    QCOMPARE(m_ds->recNo(), 2);
}

void TestGridLayout::footerFollowsChanges()
{
    layout(false);
    // Field names match without regard to case, and an unknown name is skipped.
    SetFooterSums(m_grid, "inprice,OUTPRICE,nosuch");
    SetFooterText(m_grid, 2, "栏目合计");
    QVERIFY(m_grid->isFooterVisible());
    // 3.5 + 2 + 1.25 + 0 = 6.75, with two decimals like the column. OutPrice gives 10 + 20 + 30 +
    // 40 = 100.
    QCOMPARE(m_grid->footerText(5), QString("6.75"));   // two decimals like the column
    QCOMPARE(m_grid->footerText(6), QString("100"));
    QCOMPARE(m_grid->footerText(2), QString("栏目合计"));
    QCOMPARE(m_grid->columnFooter(2), FooterValue::Text);
    QCOMPARE(m_grid->footerText(0), QString());

    m_ds->moveTo(0);
    m_ds->setValue("OutPrice", 15.5); // still being edited
    // The unposted edit already counts: 100 − 10 + 15.5 = 105.5. The appended row adds 1, giving
    // 106.5.
    QCOMPARE(m_grid->footerText(6), QString("105.5"));
    m_ds->post();
    m_ds->append();
    m_ds->setValue("OutPrice", 1);
    m_ds->post();
    QCOMPARE(m_grid->footerText(6), QString("106.5"));
    m_ds->setFilter("Type like '01%'");
    m_ds->setFiltered(true); // the rows of the data set, as filtered
    // Only G1 (15.5) and G2 (20) match; the appended row has no type. Removing G1 then leaves 20.
    QCOMPARE(m_grid->footerText(6), QString("35.5"));
    m_ds->first();
    m_ds->remove();
    QCOMPARE(m_grid->footerText(6), QString("20"));
}

void TestGridLayout::searchFields()
{
    QComboBox box;
    box.setEditable(true);
    // The box lists the titles of visible fields in ShowID order and selects the given title.
    LoadSearchFields(&box, qry(), Key, "名称");
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    QCOMPARE(items, QStringList({"类别", "编号", "名称", "规格", "单位", "进价", "售价"})); // not 内部编号
    QCOMPARE(box.currentText(), QString("名称"));

    QLineEdit keyword("A'B");
    box.setEditText("规格");
    // The title maps back to its field. The keyword's quote is doubled and the keyword is wrapped
    // in % for a contains match.
    QCOMPARE(BuildSearchFilter(&box, qry(), Key, &keyword), QString("Spec like '%A''B%'"));
    box.setEditText("内部编号"); // hidden: not searchable
    QCOMPARE(BuildSearchFilter(&box, qry(), Key, &keyword), QString());
}

void TestGridLayout::search_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("caption");
    const QStringList all{"G1", "G2", "G3", "G4"};
    QTest::newRow("contains") << "名称" << "缆" << QStringList{"G3"} << "";
    QTest::newRow("quote") << "规格" << "A'B" << QStringList{"G2"} << "";
    // The keyword aB matches Abc, so case is ignored.
    QTest::newRow("case") << "名称" << "aB" << QStringList{"G4"} << "";
    QTest::newRow("nothing found") << "名称" << "熔断器" << all << "没有符合条件的结果";
    QTest::newRow("no keyword") << "名称" << "" << all << "查询请求无效";
    QTest::newRow("no field") << "" << "缆" << all << "查询请求无效";
    QTest::newRow("unknown field") << "重量" << "缆" << all << "查询请求无效";
}

void TestGridLayout::search()
{
    QFETCH(QString, caption);
    QFETCH(QString, field);
    QFETCH(QString, keyword);
    QFETCH(QStringList, codes);
    layout();
    // A filter set beforehand: a successful search replaces it, and every failed search clears
    // filtering, so all four goods show.
    m_ds->setFilter("Code = 'G1'");
    m_ds->setFiltered(true);
    QComboBox box;
    box.setEditable(true);
    LoadSearchFields(&box, qry(), Key, field);
    QLineEdit edit(keyword);
    Messages::Recorder boxes;
    SearchGrid(&box, m_grid, qry(), &edit, Key);
    QCOMPARE(column("Code"), codes);
    if (caption.isEmpty()) {
        QVERIFY(boxes.shown().isEmpty());
        return;
    }
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].icon, Icon::Information);
    QCOMPARE(boxes.shown()[0].caption, caption);
    // The caption decides the text: an invalid request asks for a field and a keyword, and an
    // empty result asks for other conditions.
    QCOMPARE(boxes.shown()[0].text, caption == "查询请求无效" ? QString("请先选择需要查询的字段并输入关键字！")
                                                           : QString("数据库中不包含您要查询的内容！请重新设置查询条件。"));
    QVERIFY(!m_ds->filtered());
}

void TestGridLayout::treeFilterByPrefix_data()
{
    QTest::addColumn<QString>("code"); // empty: the root
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("root") << "" << QStringList{"G1", "G2", "G3", "G4"};
    QTest::newRow("01 and below") << "01" << QStringList{"G1", "G2"};
    QTest::newRow("leaf") << "0101" << QStringList{"G2"};
    // Matching is by prefix, so 10 selects only type 1001 and not 0101.
    QTest::newRow("10") << "10" << QStringList{"G3"};
}

void TestGridLayout::treeFilterByPrefix()
{
    QFETCH(QString, code);
    QFETCH(QStringList, codes);
    qry().exec("delete from Sort where Type = 'Probe'");
    // Codes are nested by prefix, and each tree item's text begins with its code followed by a
    // dash, as the lookup below expects.
    for (const char *c : {"01", "0101", "02", "0201", "10", "1001"})
        qry().exec("insert into Sort (Type, Code, Name) values ('Probe', ?, ?)", {c, QString("类") + c});
    QTreeWidget tree;
    LoadSortTree(qry(), &tree, "Probe", "货物类别");
    layout();
    // With no current item the root applies, so all four goods stay.
    FilterByTreeNode(&tree, m_grid, "Type"); // nothing selected counts as the root
    QCOMPARE(m_ds->recordCount(), 4);
    QTreeWidgetItem *node = tree.topLevelItem(0);
    if (!code.isEmpty())
        node = tree.findItems(code + "-", Qt::MatchStartsWith | Qt::MatchRecursive).value(0);
    QVERIFY(node);
    tree.setCurrentItem(node);
    FilterByTreeNode(&tree, m_grid, "Type");
    QCOMPARE(column("Code"), codes);
}

void TestGridLayout::filterRowJoinsDataSetFilter()
{
    layout();
    m_ds->setFilter("Type like '0%'");
    m_ds->setFiltered(true);
    // The choices come from the rows left by the data set's filter: G1, G2 and G4. Numbers appear
    // as the grid shows them, with two decimals.
    QCOMPARE(m_grid->filterValues(4), QStringList({"台", "只"}));      // 单位, of the rows in view
    QCOMPARE(m_grid->filterValues(5), QStringList({"0.00", "2.00", "3.50"}));

    // The drop-down under 单位 as the operator uses it.
    auto *box = m_grid->findChild<QComboBox *>("cbbFilter4");
    QVERIFY(box);
    box->showPopup();
    box->hidePopup();
    // Three entries: the first, which selects all, plus the two units.
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), QString("(全部)"));
    emit box->activated(box->findText("只"));
    QCOMPARE(column("Code"), QStringList({"G2"}));
    QCOMPARE(box->currentText(), QString("只"));
    emit box->activated(0);
    QCOMPARE(box->currentText(), QString());
    // Choosing the first entry clears the column filter and leaves the data set's own filter text
    // as it was.
    QCOMPARE(m_ds->filter(), QString("Type like '0%'"));

    m_grid->setColumnFilter(4, "台");
    QCOMPARE(column("Code"), QStringList({"G1", "G4"}));
    m_grid->setColumnFilter(5, "3.50");
    QCOMPARE(column("Code"), QStringList({"G1"}));
    m_grid->setColumnFilter(5, "");
    // A typed value that is not in the list matches by containment, so ab finds Abc.
    m_grid->setColumnFilter(2, "ab"); // typed, not in the list: contained
    QCOMPARE(column("Code"), QStringList({"G4"}));
    m_grid->clearColumnFilters();
    QCOMPARE(m_ds->filter(), QString("Type like '0%'")); // given back
    QVERIFY(m_ds->filtered());
    QCOMPARE(column("Code"), QStringList({"G1", "G2", "G4"}));

    // A search replaces the data set's filter: the row lets it be.
    m_grid->setColumnFilter(4, "台");
    // A new filter from elsewhere drops the column filters, and clearing afterwards keeps this new
    // filter.
    m_ds->setFilter("Code = 'G3'");
    QCOMPARE(m_grid->columnFilter(4), QString());
    m_grid->clearColumnFilters();
    QCOMPARE(m_ds->filter(), QString("Code = 'G3'"));
    QCOMPARE(column("Code"), QStringList({"G3"}));
}

void TestGridLayout::findMovesRecord()
{
    layout();
    m_ds->first();
    // With true, the search begins after the current record, so G1's own 台 is skipped and G4 is
    // found. A second call finds nothing after G4.
    QVERIFY(m_grid->findText("台", -1, true));
    QCOMPARE(m_ds->text("Code"), QString("G4"));
    QVERIFY(!m_grid->findText("台", -1, true));
    // Matches the text as shown, 3.50 rather than 3.5; column 5 limits the search to InPrice.
    QVERIFY(m_grid->findText("3.50", 5, false));
    QCOMPARE(m_ds->text("Code"), QString("G1"));
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QVERIFY(!m_grid->findText("接触", 0, true)); // not in 类别
}

void TestGridLayout::rowColours_data()
{
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    const QColor unchanged = QColor(1, 2, 3);
    // Odd record numbers get the first stripe colour. Even numbers and 0 get the second, and a
    // selected row gets its own colour with red text. Text colour is left alone unless the row is
    // selected.
    QTest::newRow("first") << 1 << false << QColor(216, 233, 216) << unchanged;
    QTest::newRow("second") << 2 << false << QColor(247, 251, 255) << unchanged;
    QTest::newRow("odd") << 7 << false << QColor(216, 233, 216) << unchanged;
    QTest::newRow("unknown") << 0 << false << QColor(247, 251, 255) << unchanged;
    QTest::newRow("selected") << 1 << true << QColor(149, 187, 255) << QColor(255, 0, 0);
}

void TestGridLayout::rowColours()
{
    QStyleOptionViewItem cell;
    cell.palette.setColor(QPalette::Text, QColor(1, 2, 3));
    cell.palette.setColor(QPalette::HighlightedText, QColor(1, 2, 3));
    QFETCH(int, recNo);
    QFETCH(bool, selected);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    PaintGridRow(cell, recNo, selected);
    QCOMPARE(cell.backgroundBrush.color(), background);
    QCOMPARE(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), text);
}

void TestGridLayout::rowColoursDrawn()
{
    layout(false);
    // Record 3 becomes current, so grid row 2 is drawn as selected.
    m_ds->moveTo(2);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid));
    const QImage image = m_grid->viewport()->grab().toImage();
    // Clear of the texts and of the current cell's focus frame.
    const int x = m_grid->columnViewportPosition(4) + m_grid->columnWidth(4) - 8;
    const int middle = m_grid->rowHeight(0) / 2;
    const auto rowColour = [&](int row) { return image.pixelColor(x, m_grid->rowViewportPosition(row) + middle); };
    QCOMPARE(rowColour(0), QColor(216, 233, 216));
    QCOMPARE(rowColour(1), QColor(247, 251, 255));
    QCOMPARE(rowColour(2), QColor(149, 187, 255));
    // A column colour overrides the row stripe.
    const int red = m_grid->columnViewportPosition(5) + 3; // 进价 keeps its own colour
    QCOMPARE(image.pixelColor(red, m_grid->rowViewportPosition(1) + middle), QColor(255, 0, 0));
}

void TestGridLayout::recordCount()
{
    QLabel pane;
    layout();
    m_ds->setFilter("Units = '台'");
    m_ds->setFiltered(true);
    // Prefix, the number of rows in view, then the suffix: 台 matches G1 and G4, so 2.
    ShowRecordCount("当前共有", "个货物记录", &pane, m_grid);
    QCOMPARE(pane.text(), QString("当前共有2个货物记录"));
}

void TestGridLayout::exportGrid_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("excel") << 0 << "report" << "report.xlsx";
    QTest::newRow("excel, extension kept") << 0 << "report.XLSX" << "report.XLSX";
    QTest::newRow("csv") << 1 << "goods" << "goods.csv";
    QTest::newRow("csv, other extension") << 1 << "goods.txt" << "goods.txt.csv";
    QTest::newRow("html") << 2 << "goods" << "goods.htm";
    QTest::newRow("rtf") << 3 << "goods.rtf" << "goods.rtf";
    QTest::newRow("text") << 4 << "goods" << "goods.txt";
}

void TestGridLayout::exportGrid()
{
    QFETCH(QString, typed);
    QFETCH(int, type);
    QFETCH(QString, written);
    // TestFolder's path must be where the dialog starts and where the file lands.
    TestFolder folder; // the dialog opens in the current folder
    layout();
    m_ds->setFilter("Type like '01%'");
    m_ds->setFiltered(true);
    QString title, startFolder, proposed;
    QStringList filters;
    ModalHandler handler([&](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        QVERIFY(dialog);
        title = dialog->windowTitle();
        startFolder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        proposed = dialog->selectedFiles().value(0);
        // The type indexes follow ExportFileTypes order: 0 Excel, 1 CSV, 2 HTML, 3 RTF, 4 text.
        dialog->selectNameFilter(ExportFileTypes()[type].filter);
        dialog->selectFile(typed);
        static_cast<QDialog *>(dialog)->accept();
    });
    Messages::Recorder boxes;
    ExportGrid(m_grid, "货物列表");
    QCOMPARE(title, QString("请选择保存数据的位置及文件格式..."));
    QCOMPARE(QFileInfo(startFolder).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());
    // The file name proposed in the dialog is the caption passed to ExportGrid.
    QCOMPARE(QFileInfo(proposed).fileName(), QString("货物列表"));
    QCOMPARE(filters.join(";;"), ExportFilterList());
    QVERIFY(boxes.shown().isEmpty());

    QFile file(folder.file(written));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    switch (type) {
    case 0:
        // The zip signature, since the workbook is a zip archive.
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        break;
    case 1:
        QCOMPARE(text.split("\r\n").mid(0, 3),
                 QStringList({"\xEF\xBB\xBF类别,编号,名称,规格,单位,进价,售价", "01,G1,断路器,3P,台,3.50,10",
                              "0101,G2,接触器,A'B型,只,2.00,20"}));
        // Only the rows in view are exported, and InPrice keeps its two decimals while OutPrice
        // keeps its own format.
        QCOMPARE(text.count("\r\n"), 3); // titles and the two rows in view, no hidden column
        break;
    case 2:
    case 3:
        QVERIFY(bytes.startsWith(type == 2 ? "<" : "{\\rtf"));
        QVERIFY(text.contains(type == 2 ? "接触器" : "\\u25509"));
        break;
    case 4:
        QCOMPARE(text.split("\r\n").value(1), QString("01\tG1\t断路器\t3P\t台\t3.50\t10"));
        break;
    }
}

// A calculated amount (a bill line's) is a number column like a stored one:
// written with its column's decimals, and as a number cell to Excel.
void TestGridLayout::exportsCalculatedNumbers()
{
    TestFolder folder;
    m_ds->addCalculatedField("Margin", [](const DataSet &ds, int row) {
        // The margin is OutPrice − InPrice: 10 − 3.5 = 6.50, 20 − 2 = 18.00, 30 − 1.25 = 28.75 and
        // 40 − 0 = 40.00.
        return QVariant(ds.value(row, "OutPrice").toDouble() - ds.value(row, "InPrice").toDouble());
    });
    setShowRows({{1, 1, "名称", "Name", 0, 0, 0, ""}, {2, 1, "差价", "Margin", 2, 0, 1, ""}});
    layout();
    ModalHandler handler([&](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        QVERIFY(dialog);
        dialog->selectNameFilter(ExportFileTypes()[1].filter);
        dialog->selectFile("margin");
        static_cast<QDialog *>(dialog)->accept();
    });
    ExportGrid(m_grid, "货物列表");
    QFile file(folder.file("margin.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()).split("\r\n"),
             QStringList({"\xEF\xBB\xBF名称,差价", "断路器,6.50", "接触器,18.00", "电缆,28.75", "Abc,40.00", ""}));
}

void TestGridLayout::exportNeedsOpenDataSet()
{
    layout();
    m_ds->close();
    bool asked = false;
    // Records whether any modal dialog opened; a closed data set must stop the export before the
    // file dialog.
    ModalHandler handler([&](QWidget *) { asked = true; });
    Messages::Recorder boxes;
    ExportGrid(m_grid, "货物列表");
    QVERIFY(!asked);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].icon, Icon::Error);
    QCOMPARE(boxes.shown()[0].caption, QString("错误"));
    QCOMPARE(boxes.shown()[0].text, QString("请先查询资料！"));
}

QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
