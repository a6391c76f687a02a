/*
 * Drives the goods record window through its buttons, boxes and pickers against a test database,
 * and checks window state, captions, recorded message boxes and the rows stored in T_Goods. Before
 * each case, init empties T_Goods, inserts the four Fixture rows, clears the authority string and
 * unticks the auto-code box. That lets stored() be compared with Fixture after any case that must
 * leave the table as it was. The helpers find controls by object name, type text as an operator
 * would, and answer modal windows through a ModalHandler lambda, while a Messages::Recorder made
 * anew per case captures the boxes shown.
 */
#include "AppError.h"
#include "DataSet.h"
#include "Messages.h"
#include "Modal.h"
#include "TestEnv.h"
#include "TfrmDM.h"
#include "TfrmGoods.h"
#include "TfrmSort.h"
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using Messages::Icon;

namespace {

// Expected texts, compared character for character with what the window shows; any change in the
// window's wording has to be repeated here or the cases fail.
const QString Required = QStringLiteral("必需填写货物类别及名称。");
const QString Duplicate = QStringLiteral("数据库中已经存在此编号的货物资料！");
const QString Refused = QStringLiteral("您没有此权限，请与管理员系统！");
const QString BrowseCaption = QStringLiteral("浏览货物资料");
const QString NewCaption = QStringLiteral("新增货物资料");
const QString EditCaption = QStringLiteral("编辑货物资料");

// Type|Code|Name, in insertion order; the last one has no code.
const QStringList Fixture{QStringLiteral("0101|010100001|框架断路器"), QStringLiteral("0102|010200001|塑壳断路器"),
                          QStringLiteral("0102|010200002|塑壳断路器 250A"), QStringLiteral("0201||交流接触器")};

// Lookups by object name on frmGoods; picker builds the name of a box's button action, so
// "edtType" gives "edtTypeEditButton".
QToolButton *button(const char *name) { return Find<QToolButton>(frmGoods, name); }
QLineEdit *box(const char *name) { return Find<QLineEdit>(frmGoods, name); }
QAction *picker(const char *boxName) { return Find<QAction>(frmGoods, qPrintable(QString(boxName) + "EditButton")); }
QCheckBox *autoCode() { return Find<QCheckBox>(frmGoods, "chkSetCode"); }
// The data set behind the window; cases move its cursor and read its state and fields directly,
// next to what the boxes show.
DataSet *goods() { return frmDM->tblT_Goods; }

// As the operator types: the box's whole text replaced.
void type(const char *name, const QString &text)
{
    // The text goes in through key events, so the window reacts as it would to the keyboard.
    QLineEdit *edit = box(name);
    // Select all, then Delete, empties the box by input even when the new text is empty, so
    // erasing counts as an edit.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // An empty text stops after the deletion and sends no key event at all.
    if (text.isEmpty())
        return;
    // One key press carries the whole text, so the content is replaced in a single event rather
    // than one click per character.
    QKeyEvent keys(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &keys);
}

// Reads T_Goods straight from the database in ID order, one "Type|Code|Name" line per row in the
// Fixture format. A match with Fixture therefore shows that nothing was inserted, changed or
// deleted, whatever the data set holds in memory.
QStringList stored()
{
    QStringList out;
    for (const QSqlRecord &r : frmDM->qryAll().select("select Type, Code, Name from T_Goods order by ID"))
        out << r.value(0).toString() + '|' + r.value(1).toString() + '|' + r.value(2).toString();
    return out;
}

// Row counts from 0: the default 1 is the second Fixture row (type 0102, code 010200001), and 0 is
// the first (010100001). Unlike Open, which the mode case uses, this shows the window without the
// ModalHandler, so the case can click its buttons afterwards.
void show(RecordWindow::Mode mode = RecordWindow::Browse, int row = 1)
{
    goods()->open();
    goods()->moveTo(row);
    frmGoods->SetMode(mode);
    frmGoods->show();
}

// "browse" or "edit" when every control follows the state, else what does not.
QString state()
{
    // Save being enabled is taken as the edit state, and every other control is checked against
    // it. The record and navigation commands must be the opposite, Cancel the same, and Quit and
    // the auto-code box enabled either way.
    const bool edit = button("btnSave")->isEnabled();
    for (const char *name : {"btnNew", "btnEdit", "btnDel", "btnBack", "btnNext"})
        if (button(name)->isEnabled() == edit)
            return QString(name) + " out of step";
    if (button("btnCancel")->isEnabled() != edit)
        return "btnCancel out of step";
    if (!button("btnQuit")->isEnabled() || !autoCode()->isEnabled())
        return "btnQuit or chkSetCode disabled";
    // The pattern catches every line edit whose name starts with edt, so a box added to the window
    // is checked too; all must be read-only while browsing and writable while editing.
    for (QLineEdit *line : frmGoods->findChildren<QLineEdit *>(QRegularExpression("^edt")))
        if (line->isReadOnly() == edit)
            return line->objectName() + " out of step";
    if (Find<QPlainTextEdit>(frmGoods, "mmoTMemo")->isReadOnly() == edit)
        return "mmoTMemo out of step";
    // The three pickers must be enabled only while editing.
    for (const char *name : {"edtType", "edtSafety", "edtUnits"})
        if (picker(name)->isEnabled() != edit)
            return QString(name) + " picker out of step";
    // The state name is returned only when no control disagrees; otherwise a failed QCOMPARE
    // prints the first control out of step.
    return edit ? "edit" : "browse";
}

// The dash after the code keeps prefixes apart: "01" does not match a node "0102-…". Returns null
// when no node matches.
QTreeWidgetItem *category(const QString &code)
{
    for (QTreeWidgetItemIterator it(Find<QTreeWidget>(frmSort, "tvSort")); *it; ++it)
        if ((*it)->text(0).startsWith(code + '-'))
            return *it;
    return nullptr;
}

// Opens the category picker; the operator chooses the category, or closes
// the window when code is empty. Returns how often the window was shown.
int pickCategory(const QString &code)
{
    // Counted so a case can tell a picker that never opened (0) from one that opened once.
    int shown = 0;
    ModalHandler operatorPlays([&](QWidget *window) {
        ++shown;
        // The window handed over must be the sort window, carrying the goods category caption.
        QCOMPARE(window, static_cast<QWidget *>(frmSort));
        QCOMPARE(frmSort->windowTitle(), QStringLiteral("货物资料管理 - [货物类别]"));
        // With an empty code no node is chosen and Select is not clicked, so edtType has to keep
        // its text.
        if (code.isEmpty())
            return;
        // Choosing the node and then clicking Select hands the category back to the goods window.
        Find<QTreeWidget>(frmSort, "tvSort")->setCurrentItem(category(code));
        Find<QToolButton>(frmSort, "btnSelect")->click();
    });
    // Triggering the edtType button action asks for the picker; whether the picker shows at all is
    // up to the goods window, which is why the count is returned.
    picker("edtType")->trigger();
    return shown;
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each case, once for each data row
// the case has.
class TstFrmGoods : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    // Made in init and dropped in cleanup, so shown() holds only the boxes of the current case.
    std::unique_ptr<Messages::Recorder> m_boxes;

private slots:
    void initTestCase()
    {
        // The data module opens first. Both windows then live across all cases and are deleted in
        // cleanupTestCase.
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
        frmGoods = new TfrmGoods;
        frmSort = new TfrmSort;
    }

    void init()
    {
        // An empty authority string is what every case except permissionRefusals runs under.
        frmDM->CurAuthority.clear();
        // Closing the data set before the rows are replaced means show() reopens it over the fresh
        // Fixture rows.
        goods()->close();
        frmDM->qryAll().exec("delete from T_Goods");
        // An empty code is stored as such, not as NULL: it is what the
        // duplicate check of a new code must not trip over.
        for (const QString &row : Fixture)
            frmDM->qryAll().exec("insert into T_Goods (Type, Code, Name) values (?, ?, ?)", {
                // The empty string in front makes the fourth row's code an empty string rather
                // than a null one; the count that follows asserts that exactly one row ends up
                // with Code = ''.
                row.section('|', 0, 0), QString("") + row.section('|', 1, 1), row.section('|', 2)});
        QCOMPARE(frmDM->qryAll().scalar("select count(*) from T_Goods where Code = ''").toInt(), 1);
        // The auto-code setting outlives closing the window, so it is reset here to keep one
        // case's ticking out of the next.
        autoCode()->setChecked(false);
        m_boxes.reset(new Messages::Recorder);
    }

    void cleanup()
    {
        // Hiding keeps the windows for the next case, and dropping the recorder ends the capture
        // of boxes.
        frmGoods->hide();
        frmSort->hide();
        m_boxes.reset();
    }

    void cleanupTestCase()
    {
        // The windows are deleted before frmDM, and the test folder goes last.
        delete frmSort;
        delete frmGoods;
        delete frmDM;
        m_folder.reset();
    }

    void opensInItsMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        // New starts with a blank name; Browse and Edit show row 1, the second Fixture row.
        QTest::newRow("browse") << int(RecordWindow::Browse) << "browse" << BrowseCaption << "塑壳断路器";
        QTest::newRow("new") << int(RecordWindow::New) << "edit" << NewCaption << "";
        QTest::newRow("edit") << int(RecordWindow::Edit) << "edit" << EditCaption << "塑壳断路器";
    }

    void opensInItsMode()
    {
        QFETCH(int, mode);
        goods()->open();
        goods()->moveTo(1);
        QString seenState, seenCaption, seenName;
        // Open runs the window modally, so its look while open is captured inside the handler and
        // compared only after Open returns.
        ModalHandler operatorPlays([&](QWidget *) {
            seenState = state();
            seenCaption = frmGoods->windowTitle();
            seenName = box("edtName")->text();
        });
        // The closed signal must have fired exactly once by the time Open returns.
        QSignalSpy closed(frmGoods, &RecordWindow::closed);

        frmGoods->Open(RecordWindow::Mode(mode));

        QTEST(seenState, "state");
        QTEST(seenCaption, "caption");
        QTEST(seenName, "name");
        QCOMPARE(closed.count(), 1);
        // Once closed, the window is back in browse with the browse caption, and neither the data
        // set nor the table kept anything, even after New or Edit.
        QCOMPARE(state(), QString("browse"));
        QCOMPARE(frmGoods->windowTitle(), BrowseCaption);
        QCOMPARE(goods()->state(), DataSet::Browse);
        QCOMPARE(stored(), Fixture);
    }

    void commandsSwitchStates()
    {
        // Checks both ways: into edit by New, out by Cancel, and into edit again by Edit after
        // that.
        show();
        QCOMPARE(state(), QString("browse"));
        button("btnNew")->click();
        QCOMPARE(state(), QString("edit"));
        QCOMPARE(frmGoods->windowTitle(), NewCaption);
        QCOMPARE(box("edtName")->text(), QString());
        button("btnCancel")->click();
        QCOMPARE(state(), QString("browse"));
        QCOMPARE(frmGoods->windowTitle(), BrowseCaption);
        button("btnEdit")->click();
        QCOMPARE(state(), QString("edit"));
        QCOMPARE(frmGoods->windowTitle(), EditCaption);
    }

    void pendingChangeIsDiscarded_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("new, cancelled") << "btnNew" << false;
        QTest::newRow("edit, cancelled") << "btnEdit" << false;
        QTest::newRow("new, window closed") << "btnNew" << true;
        QTest::newRow("edit, window closed") << "btnEdit" << true;
    }

    void pendingChangeIsDiscarded()
    {
        QFETCH(QString, command);
        QFETCH(bool, byClosing);
        show();
        button(qPrintable(command))->click();
        type("edtType", "0301");
        type("edtName", QStringLiteral("不要的"));
        // Closing with a pending change asks a Save/Discard/Cancel question naming the mode's
        // caption; Discard is set ahead so the close goes through.
        if (byClosing) {
            m_boxes->answer(Messages::Discard);
            frmGoods->close();
            QCOMPARE(m_boxes->shown().size(), 1);
            QCOMPARE(m_boxes->shown().first().text,
                     QStringLiteral("是否保存对“%1”的修改？").arg(command == "btnNew" ? QStringLiteral("新增货物资料")
                                                                                 : QStringLiteral("编辑货物资料")));
            QCOMPARE(m_boxes->shown().first().buttons, Messages::Save | Messages::Discard | Messages::Cancel);
            // Clearing the recorder keeps the question out of the final check that no box was
            // shown.
            m_boxes->clear();
        } else {
            button("btnCancel")->click();
        }

        // Everything typed is gone: the table equals Fixture, the cursor is back on row 1 and the
        // boxes show that row again, type 0102 and its name.
        QCOMPARE(stored(), Fixture);
        QCOMPARE(goods()->state(), DataSet::Browse);
        QCOMPARE(goods()->recNo(), 1);
        QCOMPARE(box("edtName")->text(), QStringLiteral("塑壳断路器"));
        QCOMPARE(box("edtType")->text(), QStringLiteral("0102"));
        QCOMPARE(state(), QString("browse"));
        QCOMPARE(frmGoods->windowTitle(), BrowseCaption);
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // Closing with a record in edit asks first: "取消" keeps the window and
    // what was typed, "保存" stores it and closes.
    void closingAsksToSave()
    {
        show();
        button("btnNew")->click();
        type("edtType", "0301");
        type("edtName", QStringLiteral("要的"));
        // Cancel to the question keeps the window open, in edit, with the typed name.
        m_boxes->answer(Messages::Cancel);
        frmGoods->close();
        QVERIFY(frmGoods->isVisible());
        QCOMPARE(state(), QString("edit"));
        QCOMPARE(box("edtName")->text(), QStringLiteral("要的"));

        // Escape asks the same question; Save then posts and closes. The new row, with its empty
        // code, is last in ID order, and two questions were shown in all.
        m_boxes->answer(Messages::Save);
        QTest::keyClick(frmGoods, Qt::Key_Escape);
        QVERIFY(!frmGoods->isVisible());
        QCOMPARE(stored().last(), QStringLiteral("0301||要的"));
        QCOMPARE(m_boxes->shown().size(), 2);
    }

    void saveRules_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typeCode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("icon"); // -1: saved
        QTest::addColumn<QString>("text");
        // Information is expected for missing input, Error for duplicate codes and names that are
        // too long.
        const int info = int(Icon::Information), error = int(Icon::Error);
        QTest::newRow("new without category") << "btnNew" << "" << "新货" << "X1" << info << Required;
        QTest::newRow("new with a blank name") << "btnNew" << "0101" << "  " << "X1" << info << Required;
        QTest::newRow("edit, category emptied") << "btnEdit" << "" << "改名" << "010200001" << info << Required;
        QTest::newRow("new with a code that exists") << "btnNew" << "0101" << "新货" << "010200002" << error << Duplicate;
        QTest::newRow("new with a new code") << "btnNew" << "0101" << "新货" << "010100002" << -1 << "";
        // A row with an empty code already exists, yet this saves, because the duplicate check
        // leaves empty codes alone.
        QTest::newRow("new without code, another has none") << "btnNew" << "0201" << "新货" << "" << -1 << "";
        // Codes are unique when not empty: the index refuses what the check before the save lets by.
        QTest::newRow("edit to another goods' code") << "btnEdit" << "0102" << "改名" << "010100001" << error << Duplicate;
        // Not cut to fit: refused, and kept in the box to be shortened.
        QTest::newRow("name longer than its column")
            << "btnNew" << "0101" << QString(201, QChar(0x540D)) << "X1" << error
            << QStringLiteral("“名称”最多只能有200个字符，现在有201个字符，请删减后再保存。");
        // 200 characters, the limit named in the message above, is stored whole.
        QTest::newRow("name as long as its column") << "btnNew" << "0101" << QString(200, QChar(0x540D)) << "X1" << -1
                                                    << "";
    }

    void saveRules()
    {
        QFETCH(QString, command);
        QFETCH(QString, typeCode);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(int, icon);
        show();
        // The AutoCode of the row current before the command; after Edit the saved record must
        // still carry it.
        const int editedId = goods()->value("AutoCode").toInt();
        button(qPrintable(command))->click();
        const QString caption = frmGoods->windowTitle();
        type("edtType", typeCode);
        type("edtName", name);
        // A code typed and erased again is empty, not missing.
        type("edtCode", QStringLiteral("草稿"));
        type("edtCode", code);
        button("btnSave")->click();

        // A refused save shows exactly one box and leaves everything as typed: still in edit, same
        // caption, table unchanged, and the name box unchanged, even for the 201-character name.
        if (icon >= 0) {
            QCOMPARE(m_boxes->shown().size(), 1);
            QCOMPARE(int(m_boxes->shown()[0].icon), icon);
            // The caption follows the icon: one for Error and another for Information.
            QCOMPARE(m_boxes->shown()[0].caption, icon == int(Icon::Error) ? QStringLiteral("错误") : QStringLiteral("提示"));
            QTEST(m_boxes->shown()[0].text, "text");
            QCOMPARE(state(), QString("edit"));
            QCOMPARE(frmGoods->windowTitle(), caption);
            QCOMPARE(stored(), Fixture);
            QCOMPARE(box("edtName")->text(), name);
            return;
        }
        QVERIFY(m_boxes->shown().isEmpty());
        QCOMPARE(state(), QString("browse"));
        QCOMPARE(frmGoods->windowTitle(), BrowseCaption);
        // The saved row is searched for by content, since an edit keeps its place among the
        // fixture rows.
        const QString row = typeCode + '|' + code + '|' + name;
        QVERIFY2(stored().contains(row), qPrintable(stored().join(", ")));
        QCOMPARE(goods()->text("Name"), name);
        // New appends: 4 fixture rows become 5, the cursor lands on the last record, and its
        // AutoCode equals the largest ID in the table.
        if (command == "btnNew") {
            QCOMPARE(stored().size(), Fixture.size() + 1);
            QCOMPARE(goods()->recNo(), goods()->recordCount() - 1);
            QCOMPARE(goods()->value("AutoCode"), frmDM->qryAll().scalar("select max(ID) from T_Goods"));
        } else {
            QCOMPARE(stored().size(), Fixture.size());
            QCOMPARE(goods()->value("AutoCode").toInt(), editedId);
        }
    }

    // Prices show with two decimals; the price boxes take only a number as it
    // is typed, never a minus sign; a bad or negative value set otherwise is
    // refused in the words of the grid's column title.
    void pricesAreNumbers()
    {
        // The prices go on the first Fixture row, which show with row 0 makes current.
        frmDM->qryAll().exec("update T_Goods set InPrice = 280, OutPrice = 12.5 where Code = '010100001'");
        show(RecordWindow::Browse, 0);
        QCOMPARE(box("edtInPrice")->text(), QString("280.00"));
        QCOMPARE(box("edtOutPrice")->text(), QString("12.50"));

        button("btnEdit")->click();
        QLineEdit *inPrice = box("edtInPrice");
        inPrice->clear();
        // Of "-1a2.5b" only the digits and the point get in; the minus sign and the letters are
        // dropped, which leaves "12.5".
        QTest::keyClicks(inPrice, "-1a2.5b");
        QCOMPARE(inPrice->text(), QString("12.5"));
        // Return formats the value with two decimals, giving "12.50".
        QTest::keyClick(inPrice, Qt::Key_Return);
        QCOMPARE(inPrice->text(), QString("12.50"));
        button("btnSave")->click();
        QVERIFY(m_boxes->shown().isEmpty());
        QCOMPARE(frmDM->qryAll().scalar("select InPrice from T_Goods where Code = '010100001'").toDouble(), 12.5);

        // Past the box, the data set's setValue throws AppError itself, so the rule holds however
        // the value arrives.
        goods()->edit();
        for (const QVariant &bad : {QVariant("abc"), QVariant(-1)}) {
            try {
                goods()->setValue("InPrice", bad);
                // Reaching QFAIL means the bad value was taken without a throw.
                QFAIL("a bad price was taken");
            } catch (const AppError &e) {
                QCOMPARE(e.message(), bad.type() == QVariant::String ? QStringLiteral("“abc”不是“进价”的有效数值。")
                                                                      : QStringLiteral("“进价”不能为负数。"));
            }
        }
        // Neither refusal touched the stored value, which is still 12.5.
        QCOMPARE(goods()->number("InPrice"), 12.5);
        // Ends the edit begun above without posting anything.
        goods()->cancel();
    }

    // A post the database refuses shows the default error box; the record
    // stays in edit and can still be saved once corrected.
    void refusedPostKeepsEditing()
    {
        // An SQLite trigger aborts only an insert whose name is 拒绝, so the database itself refuses
        // the post while other names pass.
        frmDM->qryAll().exec("create trigger refuse_goods before insert on T_Goods when new.Name = '拒绝' "
                             "begin select raise(abort, '货物被拒绝'); end");
        show();
        button("btnNew")->click();
        type("edtType", "0101");
        type("edtName", QStringLiteral("拒绝"));
        button("btnSave")->click();
        // Dropped right after the refused save, so the second save below and later cases are not
        // affected.
        frmDM->qryAll().exec("drop trigger refuse_goods");

        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].caption, QString::fromUtf8(Messages::DefaultErrorCaption));
        // The trigger's message comes through in the details of the default error box.
        QVERIFY(m_boxes->shown()[0].details.contains(QStringLiteral("货物被拒绝")));
        QCOMPARE(state(), QString("edit"));
        QCOMPARE(frmGoods->windowTitle(), NewCaption);
        QCOMPARE(stored(), Fixture);

        // A changed name saves, so the record stayed usable after the refusal.
        type("edtName", QStringLiteral("接受"));
        button("btnSave")->click();
        QCOMPARE(stored().last(), QStringLiteral("0101||接受"));
        QCOMPARE(state(), QString("browse"));
    }

    void categoryPickerFillsTheCode_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("firstOfCategory");
        QTest::addColumn<QString>("code");
        // In New with the box ticked, the code is the category plus a serial: 010200001 when 0102
        // has no rows, and 010200003 after the existing 010200001 and 010200002. Unticked, the
        // typed code stays; Edit keeps row 0's code 010100001 even though the category changes to
        // 0102.
        QTest::newRow("first goods of 0102") << "btnNew" << true << true << "010200001";
        QTest::newRow("next serial of 0102") << "btnNew" << true << false << "010200003";
        QTest::newRow("not ticked: the typed code stays") << "btnNew" << false << false << "手工";
        QTest::newRow("edit keeps its code") << "btnEdit" << true << false << "010100001";
    }

    void categoryPickerFillsTheCode()
    {
        QFETCH(QString, command);
        QFETCH(bool, ticked);
        QFETCH(bool, firstOfCategory);
        // Emptying category 0102 makes the new goods the first one in it.
        if (firstOfCategory)
            frmDM->qryAll().exec("delete from T_Goods where Type = '0102'");
        show(RecordWindow::Browse, 0);
        autoCode()->setChecked(ticked);
        button(qPrintable(command))->click();
        if (command == "btnNew") {
            type("edtName", QStringLiteral("塑壳断路器 400A"));
            type("edtCode", QStringLiteral("手工"));
        }

        // The picker must open exactly once, with either command.
        QCOMPARE(pickCategory("0102"), 1);

        QCOMPARE(box("edtType")->text(), QStringLiteral("0102"));
        QTEST(box("edtCode")->text(), "code");
        // Focus lands on the code box after picking, whatever the code became.
        QCOMPARE(frmGoods->focusWidget(), box("edtCode"));
        QVERIFY(m_boxes->shown().isEmpty());
        // Saving stores the category and the code exactly as the boxes showed them.
        button("btnSave")->click();
        QCOMPARE(state(), QString("browse"));
        QCOMPARE(goods()->text("Type"), QStringLiteral("0102"));
        QTEST(goods()->text("Code"), "code");
    }

    void autoBoxActsInNewModeOnly()
    {
        show();
        autoCode()->setChecked(true);
        button("btnNew")->click();
        // Unticking in New clears the typed "ABC", makes the box writable and focuses it.
        type("edtCode", "ABC");
        autoCode()->click(); // unticked: the operator types the code
        QCOMPARE(box("edtCode")->text(), QString());
        QVERIFY(!box("edtCode")->isReadOnly());
        QCOMPARE(frmGoods->focusWidget(), box("edtCode"));
        autoCode()->click(); // ticked again: the code comes with the category
        QVERIFY(autoCode()->isChecked());
        QCOMPARE(frmGoods->focusWidget(), box("edtCode"));
        button("btnCancel")->click();

        // In Edit the click only changes the setting and leaves the record's code, 010200001 of
        // row 1, as it was.
        button("btnEdit")->click();
        autoCode()->click();
        QCOMPARE(box("edtCode")->text(), QStringLiteral("010200001"));
        // The setting is kept while the program runs.
        frmGoods->close();
        // The last click, in Edit, unticked the box, and the window shows it unticked again after
        // reopening.
        show();
        QVERIFY(!autoCode()->isChecked());
    }

    void pickersWorkInEditStateOnly()
    {
        show();
        // In browse the picker window never shows, and the type stays 0102.
        QCOMPARE(pickCategory("0101"), 0);
        QCOMPARE(goods()->text("Type"), QStringLiteral("0102"));
        button("btnEdit")->click();
        QCOMPARE(pickCategory(""), 1); // closed without a choice
        QCOMPARE(box("edtType")->text(), QStringLiteral("0102"));
        QCOMPARE(state(), QString("edit"));
        // The safety and units pickers are enabled alongside, since the window is in edit.
        QVERIFY(picker("edtSafety")->isEnabled());
        QVERIFY(picker("edtUnits")->isEnabled());
    }

    void permissionRefusals_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("position"); // character of the permission string, from 1
        QTest::newRow("新增 (5, 2)") << "btnNew" << 34;
        QTest::newRow("编辑 (5, 3)") << "btnEdit" << 35;
        QTest::newRow("删除 (5, 4)") << "btnDel" << 36;
    }

    void permissionRefusals()
    {
        QFETCH(QString, command);
        QFETCH(int, position);
        // All 56 flags are granted, then the one under test is revoked: position 34 clears index
        // 33.
        frmDM->CurAuthority = QString(56, '1');
        frmDM->CurAuthority[position - 1] = '0';
        show();
        button(qPrintable(command))->click();
        // Exactly one box, the refusal, and nothing changes: no edit state, same caption, table as
        // Fixture.
        QCOMPARE(m_boxes->texts(), QStringList{Refused});
        QCOMPARE(state(), QString("browse"));
        QCOMPARE(frmGoods->windowTitle(), BrowseCaption);
        QCOMPARE(goods()->state(), DataSet::Browse);
        QCOMPARE(stored(), Fixture);
    }

    void browsesAndDeletes()
    {
        show();
        // From row 1, Next reaches row 2 and two Backs reach row 0.
        button("btnNext")->click();
        QCOMPARE(box("edtCode")->text(), QStringLiteral("010200002"));
        button("btnBack")->click();
        button("btnBack")->click();
        QCOMPARE(box("edtCode")->text(), QStringLiteral("010100001"));
        button("btnDel")->click(); // at once, no question
        QVERIFY(m_boxes->shown().isEmpty());
        // The first Fixture row is gone, and the cursor moves to the next row, which shows
        // 010200001.
        QCOMPARE(stored(), Fixture.mid(1));
        QCOMPARE(box("edtCode")->text(), QStringLiteral("010200001"));
    }
};

// Builds the program's main function, which creates the application object the widgets need and
// runs the slots.
QTEST_MAIN(TstFrmGoods)
#include "tst_frmgoods.moc"
