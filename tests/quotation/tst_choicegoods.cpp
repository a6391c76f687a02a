/*
 * Drives the goods picker dialog against a seeded test database. initTestCase writes a two-level
 * category tree, a six-row goods catalogue, a project and one bill. Before each case, init empties
 * that bill's lines and resets the picker's search boxes, tree selection and ExcludeFilter. Each
 * case opens the picker through visit, whose modal handler plays operator steps while the dialog
 * is up: choosing by button or double-click, typing in search boxes and picking categories. Checks
 * then read the listed goods through shown() and the written bill lines through storedLines(), and
 * assert that the per-case message recorder saw no box.
 */
#include "DataGrid.h"
#include "DataSet.h"
#include "Messages.h"
#include "Modal.h"
#include "TestEnv.h"
#include "TfrmChoiceGoods.h"
#include "TfrmDM.h"
#include "TfrmGoods.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <memory>

namespace {

// The bill init locates before each case, so every chosen goods becomes a T_BillDetail line with
// this BillCode, which storedLines() expects as the last cell.
const QString Bill = "PQ-2026-03-01-0001";

// Type|Code|Name|Spec|Model|Units|InPrice|OutPrice; "-" leaves a price empty.
// Two goods without a code: choosing one must not hide the other.
const QStringList Catalogue{
    QStringLiteral("0101|010100001|框架断路器|3P 630A|DW15|台|1000|1250"),
    QStringLiteral("0101|010100002|框架断路器 大|4P 1000A|DW45|台|2000|2600"),
    QStringLiteral("0102|010200001|塑壳断路器|3P 250A|NM1|只|50|80"),
    QStringLiteral("0201|020100001|交流接触器|220V 25A|CJX2|只|30|45.5"),
    QStringLiteral("0101||铜母排|TMY 80x8||米|-|-"),
    QStringLiteral("0102||D'Arc 开关|1P||只|12|15"),
};
// Same names and order as Catalogue; shown() walks this list, so expected lists are written in
// catalogue order whatever order the dataset holds.
const QStringList AllNames{QStringLiteral("框架断路器"), QStringLiteral("框架断路器 大"), QStringLiteral("塑壳断路器"),
                           QStringLiteral("交流接触器"), QStringLiteral("铜母排"), QStringLiteral("D'Arc 开关")};

DataSet *goods() { return frmDM->tblT_Goods; }
DataSet *lines() { return frmDM->tblT_BillDetail; }
// Finds a picker line edit by object name, e.g. "edtName"; init clears the four search boxes
// through it.
QLineEdit *box(const char *name) { return Find<QLineEdit>(frmChoiceGoods, name); }
DataGrid *grid() { return Find<DataGrid>(frmChoiceGoods, "dbgrdhGoods"); }
QTreeWidget *tree() { return Find<QTreeWidget>(frmChoiceGoods, "tvGoodsSort"); }

// The goods the list shows, in catalogue order.
QStringList shown()
{
    QStringList names;
    // Outer loop over AllNames fixes the order; a name outside AllNames, such as the goods added
    // by newGoodsShowsInTheList, is never reported.
    for (const QString &name : AllNames)
        for (int row = 0; row < goods()->recordCount(); ++row)
            if (goods()->value(row, "Name").toString() == name)
                names << name;
    return names;
}

QStringList allBut(const QStringList &hidden)
{
    // removeAll drops every occurrence, so allBut({"铜母排"}) leaves the other five names in
    // catalogue order.
    QStringList names = AllNames;
    for (const QString &name : hidden)
        names.removeAll(name);
    return names;
}

// Makes the goods current and chooses it, with the button or by a
// double-click on its row.
void choose(const QString &name, bool byDoubleClick = false)
{
    // locate makes the row current, which both the button and the double-click act on; on failure
    // QVERIFY2 returns from choose and marks the case failed.
    QVERIFY2(goods()->locate("Name", name), qPrintable(name + " not in the list"));
    if (!byDoubleClick) {
        Find<QPushButton>(frmChoiceGoods, "btnSelect")->click();
        return;
    }
    // Coordinates from visualRect only hit the row once the window is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(frmChoiceGoods));
    // Takes the centre of the cell in column 2 of the row whose index is the dataset's recNo.
    const QPoint at = grid()->visualRect(grid()->model()->index(goods()->recNo(), 2)).center();
    // QTest::mouseDClick sends only the double-click event, so a plain click first gives the
    // sequence a real mouse produces.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
}

void selectCategory(const QString &code)
{
    // Matches item text beginning with the code and a dash, so "01" takes an item starting "01-"
    // but not one starting "0101-"; an empty code takes the first top-level item, and no match
    // fails the case.
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        if ((*it)->text(0).startsWith(code + '-') || (code.isEmpty() && !(*it)->parent())) {
            tree()->setCurrentItem(*it);
            return;
        }
    QFAIL(qPrintable("no category " + code));
}

// GoodsName|GoodsSpec|Units|InPrice|OutPrice|Amount|BillCode of the stored lines.
QStringList storedLines()
{
    // Reads the table directly, so only lines already posted count; null cells print as "null" and
    // "order by ID" keeps insertion order.
    QStringList out;
    for (const QSqlRecord &r : frmDM->qryAll().select(
             "select GoodsName, GoodsSpec, Units, InPrice, OutPrice, Amount, BillCode from T_BillDetail order by ID")) {
        QStringList cells;
        for (int i = 0; i < r.count(); ++i)
            cells << (r.isNull(i) ? QString("null") : r.value(i).toString());
        out << cells.join('|');
    }
    return out;
}

// Opens the picker; the operator does what plays says, then closes it.
void visit(const std::function<void()> &plays)
{
    // The handler must exist before OpenFor so it sees the picker open; steps run only for the
    // picker window, and visit returns once OpenFor does.
    ModalHandler operatorPlays([&](QWidget *window) {
        if (window == frmChoiceGoods)
            plays();
    });
    frmChoiceGoods->OpenFor();
}

} // namespace

class TstChoiceGoods : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    // Recreated in init and dropped in cleanup, so each case's shown() list holds only its own
    // message boxes.
    std::unique_ptr<Messages::Recorder> m_boxes;

private slots:
    void initTestCase()
    {
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
        const ScratchQuery qry = frmDM->qryAll();
        // Category codes nest by prefix: 0101 and 0102 sit under 01, and 0201 sits under 02.
        qry.exec("delete from Sort where Type = 'Goods'");
        for (const char *category : {"01|断路器", "0101|框架", "0102|塑壳", "02|接触器", "0201|交流"})
            qry.exec("insert into Sort (Type, Code, Name) values ('Goods', ?, ?)",
                     {QString(category).section('|', 0, 0), QString::fromUtf8(category).section('|', 1)});
        qry.exec("delete from T_Goods");
        for (const QString &row : Catalogue) {
            const QStringList v = row.split('|');
            // "-" becomes a null double, so 铜母排 is stored with both prices empty;
            // goodsWithoutPricesOrCode expects them as 0 on the line.
            auto price = [](const QString &p) { return p == "-" ? QVariant(QVariant::Double) : QVariant(p.toDouble()); };
            qry.exec("insert into T_Goods (Type, Code, Name, Spec, Model, Units, InPrice, OutPrice) "
                     "values (?, ?, ?, ?, ?, ?, ?, ?)",
                     {v[0], v[1], v[2], v[3], v[4], v[5], price(v[6]), price(v[7])});
        }
        // Project PJ-90001 and the bill Bill, which init locates in tblT_Proj and tblT_Bill.
        qry.exec("insert into T_Proj (MasterProjID, MasterProjName, MasterProjType) values ('PJ-90001', '一期', '01')");
        qry.exec("insert into T_Bill (BillCode, MasterProjID, Amount, Parameter) values (?, 'PJ-90001', 1, 1)", {Bill});
        // frmGoods is the window btnNew opens and the ModalHandler in newGoodsShowsInTheList fills
        // in.
        frmGoods = new TfrmGoods;
        frmChoiceGoods = new TfrmChoiceGoods;
    }

    void init()
    {
        // Removes lines and any goods saved by newGoodsShowsInTheList, so every case starts from
        // the six-row catalogue and no stored lines.
        frmDM->qryAll().exec("delete from T_BillDetail");
        frmDM->qryAll().exec("delete from T_Goods where Name = '新货物'");
        frmDM->tblT_Proj->open();
        QVERIFY(frmDM->tblT_Proj->locate("MasterProjID", "PJ-90001"));
        QVERIFY(frmDM->tblT_Bill->locate("BillCode", Bill));
        // Reloads the lines so the dataset no longer holds rows deleted above.
        lines()->refresh();
        for (const char *name : {"edtCode", "edtName", "edtSpec", "edtModel"})
            box(name)->clear();
        tree()->clearSelection();
        // Clears goods excluded by earlier choices, so each case starts with all six goods listed.
        frmChoiceGoods->ExcludeFilter.clear();
        m_boxes.reset(new Messages::Recorder);
    }

    void cleanup()
    {
        // Hides the picker in case failed steps left it open.
        frmChoiceGoods->hide();
        // A choice can leave the last line in Edit (see the check in
        // choicesAppendLinesAndHideTheGoods), so an unposted edit is dropped before the next case.
        if (lines()->isEditing())
            lines()->cancel();
        m_boxes.reset();
    }

    void cleanupTestCase()
    {
        // The forms are deleted before frmDM, and the folder is removed last.
        delete frmChoiceGoods;
        delete frmGoods;
        delete frmDM;
        m_folder.reset();
    }

    void choicesAppendLinesAndHideTheGoods()
    {
        QStringList seen;
        visit([&] {
            QCOMPARE(shown(), AllNames);
            choose(QStringLiteral("塑壳断路器"));
            choose(QStringLiteral("交流接触器"), true);
            choose(QStringLiteral("框架断路器 大"));
            seen = shown();
            // After the third choice the newest line is still being edited, yet storedLines()
            // below lists all three, so it is stored by the time OpenFor returns.
            QCOMPARE(lines()->state(), DataSet::Edit);
            // Three of the six goods remain listed after three choices, hence the count 3.
            QCOMPARE(Find<QLabel>(frmChoiceGoods, "lblCount")->text(), QStringLiteral("当前共有3个货物记录"));
        });

        // Each chosen goods is hidden at once, while the unchosen ones stay in catalogue order.
        QCOMPARE(seen, allBut({QStringLiteral("塑壳断路器"), QStringLiteral("交流接触器"), QStringLiteral("框架断路器 大")}));
        QCOMPARE(storedLines(), QStringList({QStringLiteral("塑壳断路器|3P 250A|只|50|80|null|") + Bill,
                                             QStringLiteral("交流接触器|220V 25A|只|30|45.5|null|") + Bill,
                                             QStringLiteral("框架断路器 大|4P 1000A|台|2000|2600|null|") + Bill}));
        // Closed: the goods window and the list browser see every goods again.
        QVERIFY(!goods()->filtered());
        QCOMPARE(shown(), AllNames);
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void goodsWithoutPricesOrCode()
    {
        QStringList seen;
        visit([&] {
            choose(QStringLiteral("铜母排"));
            seen = shown();
        });
        // Empty goods prices come through as 0 on the line, while Amount stays null as in every
        // choice.
        QCOMPARE(storedLines(), QStringList({QStringLiteral("铜母排|TMY 80x8|米|0|0|null|") + Bill}));
        // The other goods without a code stays in the list.
        QCOMPARE(seen, allBut({QStringLiteral("铜母排")}));
    }

    // The code box matches the goods Code, not its Type: "0101" finds the two coded 0101 goods but
    // not 铜母排, whose code is empty.
    void searchBoxesCombine_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all empty") << "" << "" << "" << "" << AllNames;
        QTest::newRow("code alone") << "0101" << "" << "" << ""
                                    << QStringList({QStringLiteral("框架断路器"), QStringLiteral("框架断路器 大")});
        // The spec "3P" alone would match 框架断路器 and 塑壳断路器, but the code 0101 removes the latter,
        // so the boxes combine with AND.
        QTest::newRow("code and spec both count") << "0101" << "" << "3P" << ""
                                                  << QStringList({QStringLiteral("框架断路器")});
        QTest::newRow("name and model") << "" << QStringLiteral("断路器") << "" << "NM"
                                        << QStringList({QStringLiteral("塑壳断路器")});
        // A single quote in the search text must still match literally rather than break the
        // filter.
        QTest::newRow("quote in the text") << "" << "D'Arc" << "" << ""
                                           << QStringList({QStringLiteral("D'Arc 开关")});
        QTest::newRow("nothing matches") << "9" << QStringLiteral("断路器") << "" << "" << QStringList();
    }

    void searchBoxesCombine()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, spec);
        QFETCH(QString, model);
        QStringList seen;
        visit([&] {
            // Code, spec and model are typed key by key, while name uses setText, so both ways of
            // changing a box reach the filter.
            QTest::keyClicks(box("edtCode"), code);
            box("edtName")->setText(name);
            QTest::keyClicks(box("edtSpec"), spec);
            QTest::keyClicks(box("edtModel"), model);
            seen = shown();
        });
        QTEST(seen, "expected");
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void searchChangeBringsChosenBack()
    {
        QStringList afterChoice, afterTyping, reopened, afterNextChoice;
        visit([&] {
            choose(QStringLiteral("框架断路器"));
            choose(QStringLiteral("塑壳断路器"));
            // Changing a search box lists the two goods just chosen again; afterTyping shows all
            // three 断路器 names.
            box("edtName")->insert(QStringLiteral("断"));
            afterTyping = shown();
            choose(QStringLiteral("框架断路器 大"));
            afterChoice = shown();
            box("edtName")->clear();
        });
        QCOMPARE(afterTyping, QStringList({QStringLiteral("框架断路器"), QStringLiteral("框架断路器 大"),
                                           QStringLiteral("塑壳断路器")}));
        // The search stays while the choice hides its goods.
        QCOMPARE(afterChoice, QStringList({QStringLiteral("框架断路器"), QStringLiteral("塑壳断路器")}));
        // ExcludeFilter is empty once the picker has closed.
        QCOMPARE(frmChoiceGoods->ExcludeFilter.isEmpty(), true);

        // A goods chosen in an earlier visit shows on opening and hides again
        // with the next choice, unless a search box changed in between.
        visit([&] {
            // This choice adds a fourth line while the picker is open with no search text.
            choose(QStringLiteral("交流接触器"));
        });
        visit([&] {
            reopened = shown();
            choose(QStringLiteral("铜母排"));
            afterNextChoice = shown();
        });
        // Goods chosen in an earlier visit are listed again when the picker opens.
        QCOMPARE(reopened, AllNames);
        // The next choice hides the earlier visit's goods again together with the new one.
        QCOMPARE(afterNextChoice, allBut({QStringLiteral("交流接触器"), QStringLiteral("铜母排")}));
        // Lines: three from the first visit, plus one each from the next two visits.
        QCOMPARE(storedLines().size(), 5);
    }

    void categorySearchAndExclusionTogether()
    {
        QStringList inCategory, withSearch, afterChoice, atRoot;
        visit([&] {
            selectCategory("01");
            inCategory = shown();
            box("edtName")->insert(QStringLiteral("断路器"));
            withSearch = shown();
            choose(QStringLiteral("塑壳断路器"));
            afterChoice = shown();
            selectCategory("");
            atRoot = shown();
        });
        // By code prefix: 01 takes 0101 and 0102, not 0201.
        QCOMPARE(inCategory, allBut({QStringLiteral("交流接触器")}));
        QCOMPARE(withSearch, QStringList({QStringLiteral("框架断路器"), QStringLiteral("框架断路器 大"),
                                          QStringLiteral("塑壳断路器")}));
        QCOMPARE(afterChoice, QStringList({QStringLiteral("框架断路器"), QStringLiteral("框架断路器 大")}));
        // Going back to the root keeps both the search text and the exclusion, so the same two
        // goods stay listed.
        QCOMPARE(atRoot, QStringList({QStringLiteral("框架断路器"), QStringLiteral("框架断路器 大")}));
        QVERIFY(!goods()->filtered());
    }

    // The goods window shows the goods just saved, also when the list was
    // searched for something else.
    void newGoodsShowsInTheList_data()
    {
        QTest::addColumn<QString>("search");
        QTest::newRow("all goods") << QString();
        QTest::newRow("searched for another name") << QStringLiteral("断路器");
    }

    void newGoodsShowsInTheList()
    {
        QFETCH(QString, search);
        QString caption, shown;
        // One handler serves both windows: the picker's btnNew opens frmGoods modally inside the
        // picker's steps, so the frmGoods branch runs, saves and returns before the picker branch
        // goes on.
        ModalHandler operatorPlays([&](QWidget *window) {
            if (window == frmGoods) {
                caption = frmGoods->windowTitle();
                // frmGoods edits the current record of the shared goods dataset, so values are set
                // there rather than in its widgets.
                goods()->setValue("Type", "0201");
                goods()->setValue("Name", QStringLiteral("新货物"));
                Find<QAbstractButton>(frmGoods, "btnSave")->click();
                shown = Find<QLineEdit>(frmGoods, "edtName")->text();
                return;
            }
            // With a search that does not match the new name, the saved goods must still be
            // listed, or choose below fails to locate it.
            if (!search.isEmpty())
                box("edtName")->setText(search);
            Find<QPushButton>(frmChoiceGoods, "btnNew")->click();
            QCOMPARE(shown, QStringLiteral("新货物"));
            choose(QStringLiteral("新货物"));
        });
        frmChoiceGoods->OpenFor();
        QCOMPARE(caption, QStringLiteral("新增货物资料"));
        // The new goods has no spec or units, so those are null, and its empty prices become 0.
        QCOMPARE(storedLines(), QStringList({QStringLiteral("新货物|null|null|0|0|null|") + Bill}));
        QVERIFY(m_boxes->shown().isEmpty());
    }
};

QTEST_MAIN(TstChoiceGoods)
#include "tst_choicegoods.moc"
