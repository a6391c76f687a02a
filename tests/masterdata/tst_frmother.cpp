/*
 * Drives the simple-list window frmOther with Qt Test, both as a dialog opened from the main menu
 * and as a picker opened from the goods window. It checks captions, toolbar state, stored rows and
 * message boxes. Each test installs a ModalHandler whose callback receives the window and acts as
 * the operator before the opening call returns; the database and the recorded boxes are checked
 * afterwards. The helpers find widgets by object name, read the shared data set frmDM->tblOther
 * and query the Other table directly, so the data module and the windows must exist before any
 * helper runs.
 */
#include "DataGrid.h"
#include "DataSet.h"
#include "Messages.h"
#include "Modal.h"
#include "TestEnv.h"
#include "TfrmDM.h"
#include "TfrmGoods.h"
#include "TfrmOther.h"
#include <QAction>
#include <QLineEdit>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Expected text of the single box raised when a save is attempted with a name that is empty or
// only spaces. It is compared exactly.
const QString EmptyName = QStringLiteral("名称不能为空，请填写后再保存！");

QToolButton *button(QWidget *window, const char *name) { return Find<QToolButton>(window, name); }
QLineEdit *box(QWidget *window, const char *name) { return Find<QLineEdit>(window, name); }
// The data set behind the window's grid, shared through frmDM. shown() reads it for what the
// window holds, while stored() reads the table.
DataSet *other() { return frmDM->tblOther; }

// Replaces the text the way a user would: select all, delete, then send the whole string as one
// key press carrying text. This lets Chinese text in without an input method and makes the line
// edit emit textEdited, which setText would not. An empty text leaves the box cleared.
void type(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    if (text.isEmpty())
        return;
    QKeyEvent keys(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &keys);
}

// Names stored for one list, where the list name is the Type column value, in ID order. A newly
// saved entry is therefore expected to come last.
QStringList stored(const QString &list)
{
    QStringList out;
    for (const QSqlRecord &r : frmDM->qryAll().select("select Name from Other where Type = ? order by ID", {list}))
        out << r.value(0).toString();
    return out;
}

// Each row of the shared data set as "Type|Name", so a test can check both that only one list was
// loaded and which names it holds.
QStringList shown()
{
    QStringList out;
    for (int row = 0; row < other()->recordCount(); ++row)
        out << other()->value(row, "Type").toString() + '|' + other()->value(row, "Name").toString();
    return out;
}

// "browse" or "edit" when the toolbar and boxes follow one state.
QString state()
{
    // The enabled state of Save decides the state. New, Edit, Delete and Quit must be its
    // opposite, Cancel must match it, the name and memo boxes are writable only in edit, and the
    // grid is usable only in browse. The first mismatch is returned as text, so a failing QCOMPARE
    // names it.
    const bool edit = button(frmOther, "btnSave")->isEnabled();
    for (const char *name : {"btnNew", "btnEdit", "btnDel", "btnQuit"})
        if (button(frmOther, name)->isEnabled() == edit)
            return QString(name) + " out of step";
    if (button(frmOther, "btnCancel")->isEnabled() != edit)
        return "btnCancel out of step";
    for (const char *name : {"edtName", "edtTMemo"})
        if (box(frmOther, name)->isReadOnly() == edit)
            return QString(name) + " out of step";
    if (Find<DataGrid>(frmOther, "dbgrdhOther")->isEnabled() == edit)
        return "grid out of step";
    return edit ? "edit" : "browse";
}

bool selectShown()
{
    // Looks up the toolbar widget for the action placed right after the spcrSelect separator,
    // which the picker tests click as btnSelect, and reports whether it is visible.
    const QToolBar *bar = Find<QToolBar>(frmOther, "tbrOther");
    return bar->widgetForAction(bar->actions().at(bar->actions().indexOf(Find<QAction>(frmOther, "spcrSelect")) + 1))
               ->isVisible();
}

} // namespace

class TstFrmOther : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    // Recreated in init, so shown() and texts() list only the boxes of the current test; answer()
    // presets the reply boxes get.
    std::unique_ptr<Messages::Recorder> m_boxes;

private slots:
    // The data module is opened over a fresh test folder first. Both windows are then built once
    // and reused by every test, so each test relies on cleanup to close or hide them.
    void initTestCase()
    {
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
        frmOther = new TfrmOther;
        frmGoods = new TfrmGoods;
    }

    void init() { m_boxes.reset(new Messages::Recorder); }

    // frmOther is closed but frmGoods only hidden. Dropping the recorder here lets init start the
    // next test with an empty one.
    void cleanup()
    {
        frmOther->close();
        frmGoods->hide();
        m_boxes.reset();
    }

    // The windows are deleted before the data module they read from, then the test folder goes.
    void cleanupTestCase()
    {
        delete frmGoods;
        delete frmOther;
        delete frmDM;
        m_folder.reset();
    }

    // Each main-menu list shows its own entries under its caption; an entry
    // made there belongs to that list.
    void menuListsShowTheirOwnEntries_data()
    {
        // Each row gives the list, which is the Type stored with its entries, and the exact
        // caption the window must carry.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("caption");
        QTest::newRow("departments") << "部门资料" << "企业信息管理 - [部门资料]";
        QTest::newRow("employees") << "员工资料" << "企业信息管理 - [员工资料]";
        QTest::newRow("unit symbols") << "单位符号" << "货币单位管理 - [单位符号]";
        QTest::newRow("safety standards") << "安全规范" << "货物资料管理 - [安全规范]";
    }

    void menuListsShowTheirOwnEntries()
    {
        QFETCH(QString, list);
        // Taken before opening, so the test can check that the grid showed exactly the stored list
        // and that one save appended one name.
        const QStringList before = stored(list);
        QStringList seen;
        QString caption;
        // Starts true so the later check fails if the handler never ran.
        bool select = true;
        ModalHandler operatorPlays([&](QWidget *) {
            caption = frmOther->windowTitle();
            select = selectShown();
            for (const QString &row : shown())
                seen << row.section('|', 1);
            // Every row loaded must carry this list's Type, so entries of other lists are not
            // mixed in.
            QVERIFY(shown().filter(QRegularExpression("^" + list + "\\|")).size() == shown().size());
            button(frmOther, "btnNew")->click();
            type(box(frmOther, "edtName"), QStringLiteral("新条目"));
            button(frmOther, "btnSave")->click();
        });
        OpenSimpleList(list);
        QTEST(caption, "caption");
        // Opened from the menu, the window hides its select button.
        QVERIFY(!select);
        QCOMPARE(seen, before);
        QCOMPARE(stored(list), before + QStringList{QStringLiteral("新条目")});
        // A plain successful save raises no box.
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void statesAndEmptyName()
    {
        // The department list must come through the whole test unchanged apart from the one
        // deletion at the end.
        const QStringList before = stored("部门资料");
        ModalHandler operatorPlays([&](QWidget *) {
            QCOMPARE(state(), QString("browse"));
            button(frmOther, "btnNew")->click();
            QCOMPARE(state(), QString("edit"));
            // New puts the focus into the name box.
            QCOMPARE(frmOther->focusWidget(), box(frmOther, "edtName"));
            // A memo alone with a name of three spaces: spaces count as empty, so the save is
            // refused with one box and the window stays in edit.
            type(box(frmOther, "edtTMemo"), QStringLiteral("只有备注"));
            type(box(frmOther, "edtName"), QStringLiteral("   "));
            button(frmOther, "btnSave")->click();
            QCOMPARE(m_boxes->texts(), QStringList{EmptyName});
            QCOMPARE(m_boxes->shown()[0].caption, QStringLiteral("提示"));
            QCOMPARE(state(), QString("edit"));
            button(frmOther, "btnCancel")->click();
            QCOMPARE(state(), QString("browse"));

            // Editing an existing department and clearing its name is refused the same way, which
            // adds a second box.
            other()->locate("Name", QStringLiteral("采购部"));
            button(frmOther, "btnEdit")->click();
            type(box(frmOther, "edtName"), QString());
            button(frmOther, "btnSave")->click();
            QCOMPARE(state(), QString("edit"));
            type(box(frmOther, "edtName"), QStringLiteral("不要的名字"));
            // Closed by its frame: the edit is dropped.
        });
        OpenSimpleList(QStringLiteral("部门资料"));
        // Browse state and an unchanged list show the pending edit was cancelled on close, not
        // posted.
        QCOMPARE(other()->state(), DataSet::Browse);
        QCOMPARE(stored("部门资料"), before);

        // Deleting asks nothing.
        ModalHandler deletes([&](QWidget *) {
            other()->locate("Name", QStringLiteral("采购部"));
            button(frmOther, "btnDel")->click();
        });
        OpenSimpleList(QStringLiteral("部门资料"));
        // Expected is the earlier list with only the exactly matching name removed; the anchored
        // negative lookahead keeps names that merely start with it.
        QCOMPARE(stored("部门资料"), QStringList(before).filter(QRegularExpression(QStringLiteral("^(?!采购部$)"))));
        // Two boxes in all, one per refused save above; the delete added none.
        QCOMPARE(m_boxes->shown().size(), 2);
    }

    // The goods window's unit and safety pickers: the entry chosen goes into
    // its box and the focus to the box after it; an entry typed in the
    // picker is stored and shows in the main-menu list.
    void pickersHandBackIntoGoods_data()
    {
        // Rows give the goods box whose edit button opens the picker, the list and caption the
        // picker shows, the entry chosen or typed, whether it is typed, the goods field it lands
        // in and the box that must get focus afterwards.
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("next");
        QTest::newRow("unit") << "edtUnits" << "数量单位" << "货币单位管理 - [数量单位]" << "套" << false << "Units"
                              << "edtBarcode";
        QTest::newRow("safety standard") << "edtSafety" << "安全规范" << "商品资料管理 - [安全规范]" << "GB/T 14048.2"
                                         << false << "Safety" << "edtModel";
        QTest::newRow("safety standard typed in the picker")
            << "edtSafety" << "安全规范" << "商品资料管理 - [安全规范]" << "JB/T 9661" << true << "Safety" << "edtModel";
    }

    void pickersHandBackIntoGoods()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, list);
        QFETCH(QString, entry);
        QFETCH(bool, typed);
        QFETCH(QString, field);
        QFETCH(QString, next);
        // The goods window starts in browse on its first record, so the first trigger checks that
        // the picker does nothing outside edit mode.
        frmDM->tblT_Goods->open();
        frmDM->tblT_Goods->first();
        frmGoods->SetMode(RecordWindow::Browse);
        frmGoods->show();
        QAction *picker = Find<QAction>(frmGoods, qPrintable(boxName + "EditButton"));
        int opened = 0;
        ModalHandler operatorPlays([&](QWidget *window) {
            ++opened;
            QCOMPARE(window, static_cast<QWidget *>(frmOther));
            QTEST(frmOther->windowTitle(), "caption");
            QVERIFY(selectShown());
            // A typed entry is only entered under New, not saved here; pressing select is expected
            // to store it, as stored() checks below.
            if (typed) {
                button(frmOther, "btnNew")->click();
                type(box(frmOther, "edtName"), entry);
            } else {
                QVERIFY(other()->locate("Name", entry));
            }
            button(frmOther, "btnSelect")->click();
        });
        picker->trigger(); // browse: nothing
        QCOMPARE(opened, 0);
        // Edit mode on the goods window is what lets the picker open.
        Find<QToolButton>(frmGoods, "btnEdit")->click();
        picker->trigger();
        QCOMPARE(opened, 1);
        QCOMPARE(frmDM->tblT_Goods->text(field), entry);
        QCOMPARE(box(frmGoods, qPrintable(boxName))->text(), entry);
        QCOMPARE(frmGoods->focusWidget(), box(frmGoods, qPrintable(next)));
        // After the choice the picker is hidden and has left select mode, so its select button is
        // gone.
        QVERIFY(frmOther->isHidden());
        QVERIFY(!selectShown());
        QVERIFY(stored(list).contains(entry));
        // Saving the goods record raises no box and returns the window to its browse caption.
        Find<QToolButton>(frmGoods, "btnSave")->click();
        QVERIFY(m_boxes->shown().isEmpty());
        QCOMPARE(frmGoods->windowTitle(), QStringLiteral("浏览货物资料"));

        QStringList seen;
        ModalHandler lookAtList([&](QWidget *) { seen = shown(); });
        OpenSimpleList(list);
        // The reopened list is checked for the entry only for safety standards; the unit row just
        // opens its list.
        if (list == QStringLiteral("安全规范"))
            QVERIFY(seen.contains(list + '|' + entry));
    }
};

// Expands to a main() that creates the application and runs every private slot of the test object.
QTEST_MAIN(TstFrmOther)
#include "tst_frmother.moc"
