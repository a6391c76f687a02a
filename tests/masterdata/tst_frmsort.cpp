/*
 * Tests the category-tree window frmSort on the Goods tree: browse and edit states, codes proposed
 * for new categories, refusals with their boxes, name length, a database error on save, deletion,
 * and handing a chosen category back in select mode. init rewrites the Sort table to the Fixture
 * rows before each test, so every test starts from the same tree and codes. Categories are
 * addressed by code: node() finds the tree item whose text starts with the code and a dash, and
 * select() makes it current. Most tests drive the shown window directly after showGoods; one goes
 * through Open with a ModalHandler acting as the operator.
 */
#include "Messages.h"
#include "Modal.h"
#include "RecordCodes.h"
#include "TestEnv.h"
#include "TfrmDM.h"
#include "TfrmSort.h"
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using Messages::Icon;

namespace {

// Text expected on the single top-level item of the tree.
const QString Root = QStringLiteral("货物类别");
const QString Caption = QStringLiteral("货物资料管理 - [货物类别]");
const QString LevelFull = QStringLiteral("本节点的下级最高节点已经存在！请检查您的分类表。");
// Rows as Type:Code=Name, parsed by init. Goods 01 has children 0101 and 0102, so its next child
// is 0103. Goods 02 holds 0299, and adding under 02 or beside 0299 is refused as a full level.
// Cout 01 shares its code with Goods 01, which shows that edits stay within one Type.
const QStringList Fixture{"Goods:01=断路器", "Goods:0101=框架断路器", "Goods:0102=塑壳断路器",
                          "Goods:02=接触器", "Goods:0299=末位接触器", "Cout:01=往来"};

// Shadows the global Find so the helpers below search only frmSort; the :: prefix reaches the
// global one.
template <class T> T *Find(const char *name)
{
    return ::Find<T>(frmSort, name);
}

QToolButton *button(const char *name) { return Find<QToolButton>(name); }
QTreeWidget *tree() { return Find<QTreeWidget>("tvSort"); }
QLineEdit *codeBox() { return Find<QLineEdit>("edtCode"); }
QLineEdit *nameBox() { return Find<QLineEdit>("edtName"); }

// Every Sort row of both types, in the Fixture's own format and ordered by type and code, so
// contents and counts compare directly.
QStringList storedRows()
{
    QStringList out;
    for (const QSqlRecord &r : frmDM->qryAll().select("select Type, Code, Name from Sort order by Type, Code"))
        out << r.value(0).toString() + ':' + r.value(1).toString() + '=' + r.value(2).toString();
    return out;
}

// Walks every item depth-first and returns the first whose text starts with the code plus a dash;
// the dash keeps "01" from matching "0101-...". Returns null when nothing matches.
QTreeWidgetItem *node(const QString &code)
{
    for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
        if ((*it)->text(0).startsWith(code + '-'))
            return *it;
    }
    return nullptr;
}

// "root", "none" (right after a load) or a category code.
void select(const QString &what)
{
    if (what == "none")
        tree()->setCurrentItem(nullptr);
    else if (what == "root")
        tree()->setCurrentItem(tree()->topLevelItem(0));
    else
        tree()->setCurrentItem(node(what));
}

// Sets the tree type, root text and caption, then the select target, before showing. The default
// empty target shows the window without its select button, as editsInTwoStates checks.
void showGoods(TfrmSort::SelectTarget target = {})
{
    frmSort->SortType = "Goods";
    frmSort->RootText = Root;
    frmSort->setWindowTitle(Caption);
    frmSort->SetSelectTarget(std::move(target));
    frmSort->show();
}

void doubleClick(const QString &code)
{
    // Aims at the centre of the category's row in viewport coordinates.
    const QPoint at = tree()->visualItemRect(node(code)).center();
    QWidget *viewport = tree()->viewport();
    // As the window system sends it: click, then the second press as a double-click.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    // A separate MouseButtonDblClick event is needed because the item view emits itemDoubleClicked
    // from its double-click handler, not from two plain clicks.
    QMouseEvent second(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                       Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &second);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

void run(const QString &command)
{
    // Names starting with mni are actions and are triggered; every other name is a toolbar button
    // and is clicked.
    if (command.startsWith("mni"))
        Find<QAction>(qPrintable(command))->trigger();
    else
        button(qPrintable(command))->click();
}

// "browse" or "edit" when every control follows the state, else what does not.
QString state()
{
    // Save enabled means edit. New, Lower, Edit, Delete and Select must be its opposite, Cancel
    // and the writable name box must follow edit, and the code box stays read-only in both states,
    // since codes are proposed by the window.
    const bool edit = button("btnSave")->isEnabled();
    for (const char *name : {"btnNew", "btndown", "btnEdit", "btnDel", "btnSelect"})
        if (button(name)->isEnabled() == edit)
            return QString(name) + " out of step";
    if (button("btnCancel")->isEnabled() != edit || nameBox()->isReadOnly() == edit || !codeBox()->isReadOnly())
        return "boxes or btnCancel out of step";
    return edit ? "edit" : "browse";
}

// True when both boxes hold the root's placeholder texts, which appear with no category selected,
// after a load, a save or a delete.
bool showsPlaceholders()
{
    return codeBox()->text() == QStringLiteral("根节点无编码") && nameBox()->text() == QStringLiteral("请选择明细分类");
}

} // namespace

class TstFrmSort : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<Messages::Recorder> m_boxes;

private slots:
    void initTestCase()
    {
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
        frmSort = new TfrmSort;
    }

    // Empties Sort and reinserts Fixture, splitting each row at the first colon and first equals
    // sign: "Goods:0101=..." gives type Goods, code 0101 and the name.
    void init()
    {
        frmDM->qryAll().exec("delete from Sort");
        for (const QString &row : Fixture)
            frmDM->qryAll().exec("insert into Sort (Type, Code, Name) values (?, ?, ?)",
                                 {row.section(':', 0, 0), row.section(':', 1).section('=', 0, 0), row.section('=', 1)});
        m_boxes.reset(new Messages::Recorder);
    }

    // Only hides the window, because one window serves every test; the next showGoods sets type,
    // root text, caption and select target again.
    void cleanup()
    {
        frmSort->hide();
        m_boxes.reset();
    }

    void cleanupTestCase()
    {
        delete frmSort;
        delete frmDM;
        m_folder.reset();
    }

    void editsInTwoStates()
    {
        showGoods();
        QCOMPARE(state(), QString("browse"));
        QVERIFY(showsPlaceholders());
        QCOMPARE(tree()->topLevelItem(0)->text(0), Root);
        QVERIFY(!button("btnSelect")->isVisibleTo(frmSort));
        QVERIFY(!Find<QAction>("spcrSelect")->isVisible());

        // Selecting a category copies its code and name into the boxes.
        select("0101");
        QCOMPARE(codeBox()->text(), QStringLiteral("0101"));
        QCOMPARE(nameBox()->text(), QStringLiteral("框架断路器"));

        // New on 0101 proposes 010101, the parent code plus the first free two-digit suffix, and
        // locks the tree.
        button("btnNew")->click();
        QCOMPARE(state(), QString("edit"));
        QVERIFY(!tree()->isEnabled());
        QCOMPARE(codeBox()->text(), QStringLiteral("010101"));
        QCOMPARE(nameBox()->text(), QString());
        nameBox()->setText(QStringLiteral("抽屉式"));
        button("btnSave")->click();
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("保存节点成功！重启程序才能刷新被其他单元引用的树结构显示。")});
        QVERIFY(storedRows().contains(QStringLiteral("Goods:010101=抽屉式")));
        QCOMPARE(state(), QString("browse"));
        QVERIFY(showsPlaceholders());
        // After the reload the new node sits under its parent.
        QCOMPARE(node("010101")->parent(), node("0101"));

        // Cancel drops the typed name and shows the category again.
        select("0102");
        button("btnEdit")->click();
        QCOMPARE(state(), QString("edit"));
        QCOMPARE(nameBox()->text(), QStringLiteral("塑壳断路器"));
        nameBox()->setText(QStringLiteral("不要的"));
        button("btnCancel")->click();
        QCOMPARE(state(), QString("browse"));
        QCOMPARE(codeBox()->text(), QStringLiteral("0102"));
        QCOMPARE(nameBox()->text(), QStringLiteral("塑壳断路器"));

        // Renaming keeps the code and leaves the other tree's 01 alone.
        select("01");
        button("btnEdit")->click();
        nameBox()->setText(QStringLiteral("断路器-ACB"));
        button("btnSave")->click();
        QVERIFY(storedRows().contains(QStringLiteral("Goods:01=断路器-ACB")));
        QVERIFY(storedRows().contains(QStringLiteral("Cout:01=往来")));
        // One more row than Fixture, from the insert above; the rename changed a row in place.
        QCOMPARE(storedRows().size(), Fixture.size() + 1);
    }

    void refusals_data()
    {
        // selected holds a select() keyword or a code. The icon decides the caption checked: error
        // boxes for edit, delete and new, information for choosing the root.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text");
        const int error = int(Icon::Error);
        const QString editRoot = QStringLiteral("根节点不允许编辑！请重新选择其它节点。");
        const QString deleteRoot = QStringLiteral("根节点不允许删除");
        const QString selectRoot = QStringLiteral("根节点不能作为分类资料！");
        QTest::newRow("edit the root") << "btnEdit" << "root" << error << editRoot;
        QTest::newRow("edit, nothing selected") << "btnEdit" << "none" << error << editRoot;
        QTest::newRow("delete the root") << "btnDel" << "root" << error << deleteRoot;
        QTest::newRow("delete, nothing selected") << "btnDel" << "none" << error << deleteRoot;
        QTest::newRow("choose the root") << "btnSelect" << "root" << int(Icon::Information) << selectRoot;
        QTest::newRow("choose, nothing selected") << "btnSelect" << "none" << int(Icon::Information) << selectRoot;
        QTest::newRow("new under a full level") << "btnNew" << "02" << error << LevelFull;
        QTest::newRow("new beside a full level") << "mniAddSame" << "0299" << error << LevelFull;
        // "save blank" is not a widget name; the test does it as New followed by a save with a
        // name of spaces.
        QTest::newRow("save without a name") << "save blank" << "01" << error
                                             << QStringLiteral("请填写节点的名称后再保存！");
    }

    // Each refusal shows its one box, stores nothing and leaves the window
    // open in browse state.
    void refusals()
    {
        QFETCH(QString, command);
        QFETCH(QString, selected);
        QFETCH(int, icon);
        QFETCH(QString, text);
        // A select target is set so Select is usable; handedBack stays false as long as nothing is
        // handed back.
        bool handedBack = false;
        showGoods([&](const QString &) { handedBack = true; });
        select(selected);

        if (command == "save blank") {
            button("btnNew")->click();
            nameBox()->setText("   ");
            button("btnSave")->click();
        } else {
            run(command);
        }

        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(int(m_boxes->shown()[0].icon), icon);
        QCOMPARE(m_boxes->shown()[0].caption,
                 icon == int(Icon::Error) ? QStringLiteral("错误") : QStringLiteral("提示"));
        QCOMPARE(m_boxes->shown()[0].text, text);
        QCOMPARE(state(), QString("browse"));
        QVERIFY(frmSort->isVisible());
        QVERIFY(!handedBack);
        QCOMPARE(storedRows().size(), Fixture.size());
    }

    void newCategory_data()
    {
        // Codes follow from Fixture. The root or no selection gives the next first-level code, 03
        // after 01 and 02. New or Lower on a category adds a child of it, e.g. 0102 gives 010201.
        // AddSame adds beside the selection, so 0101 gives 0103 and 01 gives 03.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("code");
        QTest::newRow("新增 on the root") << "btnNew" << "root" << "03";
        QTest::newRow("新增, nothing selected") << "btnNew" << "none" << "03";
        QTest::newRow("新增 under a category") << "btnNew" << "0102" << "010201";
        QTest::newRow("下级 under a category") << "mniLower" << "0101" << "010101";
        QTest::newRow("下级 on the root") << "mniLower" << "root" << "03";
        QTest::newRow("同级 beside a sub-category") << "mniAddSame" << "0101" << "0103";
        QTest::newRow("同级 beside a first-level category") << "mniAddSame" << "01" << "03";
        QTest::newRow("同级 on the root") << "mniAddSame" << "root" << "03";
        QTest::newRow("同级, nothing selected") << "mniAddSame" << "none" << "03";
    }

    void newCategory()
    {
        QFETCH(QString, command);
        QFETCH(QString, selected);
        QFETCH(QString, code);
        showGoods();
        select(selected);

        run(command);
        QCOMPARE(state(), QString("edit"));
        QCOMPARE(codeBox()->text(), code);
        nameBox()->setText(QStringLiteral("新类别"));
        button("btnSave")->click();

        QVERIFY(storedRows().contains("Goods:" + code + QStringLiteral("=新类别")));
        // A two-digit code must hang under the root item, a longer one under the node whose code
        // drops the last two digits, e.g. 010201 under 0102.
        QTreeWidgetItem *parent = node(code)->parent();
        QCOMPARE(parent, code.size() == 2 ? tree()->topLevelItem(0) : node(code.left(code.size() - 2)));
    }

    // A name too long for its column is refused, not cut: the window stays
    // in edit with the whole name, to be shortened.
    void tooLongNameIsRefused()
    {
        showGoods();
        select("01");
        button("btnNew")->click();
        // 101 copies of one character, one more than the limit of 100 named in the message.
        const QString name(101, QChar(0x7C7B));
        nameBox()->setText(name);
        button("btnSave")->click();
        QCOMPARE(m_boxes->texts(),
                 QStringList{QStringLiteral("“名称”最多只能有100个字符，现在有101个字符，请删减后再保存。")});
        QCOMPARE(state(), QString("edit"));
        QCOMPARE(nameBox()->text(), name);
        QCOMPARE(storedRows().size(), Fixture.size());

        // Cut to 100 characters, the same name saves under 0103, the next child of 01.
        nameBox()->setText(name.left(100));
        button("btnSave")->click();
        QVERIFY(storedRows().contains("Goods:0103=" + name.left(100)));
    }

    // A database error while saving reaches the error box; the edit stays,
    // and the save goes through once the database answers again.
    void databaseErrorOnSaveIsReported()
    {
        showGoods();
        select("01");
        button("btnNew")->click();
        nameBox()->setText(QStringLiteral("继电器"));
        // Renaming the table away makes the save's SQL fail. It is renamed back right after the
        // click, so the retry and later tests find the table.
        frmDM->qryAll().exec("alter table Sort rename to Sort_away");
        button("btnSave")->click();
        frmDM->qryAll().exec("alter table Sort_away rename to Sort");

        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].icon, Icon::Error);
        QCOMPARE(m_boxes->shown()[0].caption, QString::fromUtf8(Messages::DefaultErrorCaption));
        QCOMPARE(state(), QString("edit"));
        QCOMPARE(nameBox()->text(), QStringLiteral("继电器"));

        // The retry uses the still-open edit and stores the same code, 0103.
        button("btnSave")->click();
        QVERIFY(storedRows().contains(QStringLiteral("Goods:0103=继电器")));
        QCOMPARE(state(), QString("browse"));
    }

    // The boxes belong to the category being edited: selecting another node
    // meanwhile must not put the root's placeholder texts into them.
    void editKeepsItsCategory()
    {
        showGoods();
        select("01");
        button("btnNew")->click();
        nameBox()->setText(QStringLiteral("继电器"));
        // The tree is disabled in edit, but setCurrentItem still changes the selection from code;
        // the boxes must keep the pending category.
        select("root");
        QCOMPARE(codeBox()->text(), QStringLiteral("0103"));
        QCOMPARE(nameBox()->text(), QStringLiteral("继电器"));
        button("btnSave")->click();
        QCOMPARE(storedRows().size(), Fixture.size() + 1);
        QVERIFY(storedRows().contains(QStringLiteral("Goods:0103=继电器")));
    }

    void deletes()
    {
        showGoods();
        select("01");
        m_boxes->answer(Messages::Cancel);
        button("btnDel")->click();
        QCOMPARE(storedRows().size(), Fixture.size());
        QCOMPARE(codeBox()->text(), QStringLiteral("01")); // no reload after a refusal

        m_boxes->answer(Messages::Ok);
        button("btnDel")->click();
        // Deleting 01 removes only that row: its child 0101 and the Cout tree's 01 remain.
        QVERIFY(!storedRows().contains(QStringLiteral("Goods:01=断路器")));
        QVERIFY(storedRows().contains(QStringLiteral("Goods:0101=框架断路器")));
        QVERIFY(storedRows().contains(QStringLiteral("Cout:01=往来")));
        QCOMPARE(m_boxes->texts().last(), QStringLiteral("删除节点成功！重启程序才能刷新被其他单元引用的树结构显示。"));
        QVERIFY(!node("01"));
        QVERIFY(showsPlaceholders());
    }

    // What a goods form does with the chosen category: the category box, and
    // with "自动" ticked the next goods code of that category.
    void handsBackTheChosenCategory_data()
    {
        // With automatic code the next goods code in 0102 after the stored 010200003 is 010200004;
        // with code by hand the code box keeps its initial text.
        QTest::addColumn<bool>("byDoubleClick");
        QTest::addColumn<bool>("autoCode");
        QTest::addColumn<QString>("goodsCode");
        QTest::newRow("选择, automatic code") << false << true << "010200004";
        QTest::newRow("double-click, code typed by hand") << true << false << "手工";
    }

    void handsBackTheChosenCategory()
    {
        QFETCH(bool, byDoubleClick);
        QFETCH(bool, autoCode);
        // T_Goods is reset to one goods row in category 0102, so NewPrefixCode has a known last
        // code.
        frmDM->qryAll().exec("delete from T_Goods");
        frmDM->qryAll().exec("insert into T_Goods (Type, Code, Name) values ('0102', '010200003', 'x')");
        QLineEdit edtType, edtCode("手工");
        QCheckBox chkSetCode;
        chkSetCode.setChecked(autoCode);
        // Callback that receives the chosen code: it fills the type box and, when the box is
        // ticked, the code box with the next code for that prefix.
        const auto goodsForm = [&](const QString &code) {
            edtType.setText(code);
            if (chkSetCode.isChecked())
                edtCode.setText(NewPrefixCode(frmDM->qryAll(), code, "T_Goods", "Code"));
        };

        ModalHandler operatorPlays([&](QWidget *) {
            QCOMPARE(frmSort->windowTitle(), Caption);
            QVERIFY(button("btnSelect")->isVisibleTo(frmSort));
            QVERIFY(Find<QAction>("spcrSelect")->isVisible());
            select("0102");
            if (byDoubleClick)
                doubleClick("0102");
            else
                button("btnSelect")->click();
            // Choosing hides the window, which ends the modal open.
            QVERIFY(!frmSort->isVisible());
        });
        // Open sets type, root text, caption and callback, and returns after the handler has
        // chosen.
        frmSort->Open("Goods", Root, Caption, goodsForm);

        QTEST(edtCode.text(), "goodsCode");
        QCOMPARE(edtType.text(), QStringLiteral("0102"));
        QVERIFY(m_boxes->shown().isEmpty());
        // Closing ended select mode: shown again from the menu, there is no 选择.
        QVERIFY(!frmSort->IsSelectMode());
        showGoods();
        QVERIFY(!button("btnSelect")->isVisibleTo(frmSort));
        QVERIFY(!Find<QAction>("spcrSelect")->isVisible());
    }

    void doubleClickChoosesOnlyInSelectMode()
    {
        // Without a target a double-click neither hands anything back nor closes the window, and
        // it does not enter edit.
        showGoods();
        select("0101");
        doubleClick("0101");
        QVERIFY(frmSort->isVisible());
        QCOMPARE(state(), QString("browse"));
        frmSort->hide();

        bool handedBack = false;
        showGoods([&](const QString &) { handedBack = true; });
        select("0101");
        // In select mode but in edit state, the signal is emitted directly because the disabled
        // tree would ignore mouse input; nothing must be handed back.
        button("btnEdit")->click();
        emit tree()->itemDoubleClicked(node("0101"), 0);
        QVERIFY(!handedBack);
        QVERIFY(frmSort->isVisible());
        QVERIFY(m_boxes->shown().isEmpty());
    }
};

// Expands to a main() that creates the application and runs every private slot of the test object.
QTEST_MAIN(TstFrmSort)
#include "tst_frmsort.moc"
