/*
 * Drives the operator-management window and its permission editor through their widgets, then
 * checks both what the screens show and what ends up in the Operator table. InOperatorWindow
 * triggers the main-menu action and runs a test's steps inside the modal handler while that window
 * is up. InEditor nests the same pattern one level deeper for the permission editor. Rights are
 * 56-character strings with one character per position, '1' meaning granted; they are built with
 * AllGranted, NoneGranted and OnlyAt and read back with Stored. initTestCase starts the program
 * once on the embedded database, init resets the table before each test, and serverDatabase
 * restarts on a PostgreSQL server.
 */
#include "../app/ZantorFixture.h"
#include "DataSet.h"
#include "Modal.h"
#include "PasswordHash.h"
#include "Schema.h"
#include "TfrmAuthority.h"
#include "TfrmGoods.h"
#include "TfrmOperatorMng.h"
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using Messages::Icon;

namespace {

// Text of the box shown when the current rights refuse a command; editorBoxes and
// newOperatorLogsInWithNoRights compare the recorded boxes against it.
const QString Refused = QStringLiteral("您没有此权限，请与管理员系统！");
// The delete question; finding it among the recorded texts shows that a deletion got as far as
// asking.
const QString AskDelete = QStringLiteral("此操作不可恢复！您确定要删除所选的操作员吗？");
// One character per position; this is what init puts in CurAuthority for the logged-in
// administrator.
const QString AllGranted(56, QLatin1Char('1'));
// Every position refused; a new operator's Authority column is also expected to hold exactly this.
const QString NoneGranted(56, QLatin1Char('0'));

// The string with only the character at pos (1-based) granted.
QString OnlyAt(int pos)
{
    // Positions are 1-based, so pos is shifted by one: OnlyAt(38) gives 37 '0's, then a '1' at
    // index 37, then 18 '0's.
    QString s = NoneGranted;
    s[pos - 1] = '1';
    return s;
}

// Reads one column of the named operator straight from the database rather than from the window's
// dataset, so a test sees what was really written. field is pasted into the SQL text and must be a
// column name; the name goes in as a bound parameter. When no row matches, the result is a null
// QVariant, whose toString() is empty; with several matches only the first returned row counts.
QVariant Stored(const QString &name, const char *field)
{
    const auto rows = frmDM->qryAll().select(QString("select %1 from Operator where Name = ?").arg(field), {name});
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

int RowsNamed(const QString &name)
{
    // Counts rows with that name; used to prove that a refused or cancelled save wrote nothing and
    // that a delete removed the row.
    return frmDM->qryAll().select("select ID from Operator where Name = ?", {name}).size();
}

// Looks a button up by object name as QAbstractButton, so push buttons and tool buttons are
// reached the same way.
QAbstractButton *Button(QWidget *window, const char *name) { return Find<QAbstractButton>(window, name); }

// The operator-management window opened from the main menu; steps play
// the administrator in it.
void InOperatorWindow(const std::function<void(TfrmOperatorMng *)> &steps)
{
    // Set inside the handler and read only after trigger() returns, so the test fails if the
    // action opened no modal window or a different one.
    bool opened = false;
    ModalHandler handler([&](QWidget *window) {
        opened = window == frmOperatorMng;
        steps(frmOperatorMng);
    });
    Find<QAction>(frmMain, "mniOperatorMng")->trigger();
    QVERIFY(opened);
}

// Moves the current row of frmDM->tblOperator to the named operator; btnEdit, btnDel and
// btnAuthority then act on that row. Fails the test when no row has the name.
void SelectOperator(const QString &name) { QVERIFY(frmDM->tblOperator->locate("Name", name)); }

// "权限&R" on the current row; steps play the administrator in the editor.
void InEditor(TfrmOperatorMng *window, const std::function<void(TfrmAuthority *)> &steps)
{
    bool opened = false;
    ModalHandler handler([&](QWidget *editor) {
        // Same check as in InOperatorWindow, one level down: the editor must be the modal window
        // the button brings up.
        opened = editor == frmAuthority;
        steps(frmAuthority);
    });
    Button(window, "btnAuthority")->click();
    QVERIFY(opened);
}

// Key by key, as typed; Chinese characters as an input method hands them in.
void TypeInto(QWidget *box, const QString &text)
{
    // Sends one key event per character, with Key_unknown and the character as text, so Chinese
    // text arrives the way an input method commits it. The box is not cleared first; text goes in
    // at the cursor. For example, typing "经理" into a memo holding "销售部" gives "销售部经理".
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// Operator management and the permission editor, on Zantor started for
// real with the delivered database; the administrator "admin" is logged in.
class TstOperatorMng : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Collects each message box the program shows (text, caption, icon, buttons) and supplies the
    // answer set with answer(); tests clear it before anything they check.
    std::unique_ptr<Messages::Recorder> m_boxes;

    // Logged in means the main window is up and the login dialog is gone.
    bool loggedIn() const { return frmMain->isVisible() && !frmLogin->isVisible(); }

    // Goes through the change-operator menu entry, so the login dialog is the one the program
    // shows; TypeLogin fills and submits it.
    void loginAs(const QString &name, const QString &password)
    {
        Find<QAction>(frmMain, "mniChangeOperator")->trigger();
        TypeLogin(name, password);
    }

    // Runs a command of the program by its control's name: a menu entry, a
    // toolbar button, or "goods:<button>" in the goods window. A window it
    // opens modally is closed again at once; the names of those windows.
    QStringList runCommand(const QString &command)
    {
        // Names of the modal windows the command opened, in order. A list stays empty when the
        // command is refused before any window opens.
        QStringList opened;
        ModalHandler handler([&](QWidget *window) {
            opened << window->objectName();
            // For "goods:<button>", the goods window is the modal one. section(':', 1) of
            // "goods:btnNew" is "btnNew", and that button is clicked inside it. If the click
            // entered edit mode, Cancel leaves it again, so no half-made goods row is left behind.
            if (window == frmGoods) {
                const QString button = command.section(':', 1);
                Find<QAbstractButton>(frmGoods, qPrintable(button))->click();
                if (frmGoods->IsEditState())
                    Button(frmGoods, "btnCancel")->click();
            }
        });
        // Commands with "btn" are toolbar buttons of the main window; every other name is a
        // main-window action.
        if (command.startsWith("goods:"))
            frmGoods->Open(RecordWindow::Browse);
        else if (command.startsWith("btn"))
            Find<QToolButton>(frmMain, qPrintable(command))->click();
        else
            Find<QAction>(frmMain, qPrintable(command))->trigger();
        return opened;
    }

private slots:
    // Order matters: the folder gets its pictures and the embedded database, then a config
    // pointing at them. The recorder exists before start-up, so boxes shown while starting are
    // captured. Then admin/admin logs in.
    void initTestCase()
    {
        m_folder.reset(new TestFolder);
        ProvidePictures(*m_folder);
        m_folder->installEmbeddedDatabase();
        m_folder->writeConfig(EmbeddedConfig());
        m_boxes.reset(new Messages::Recorder);
        QVERIFY(StartZantor());
        TypeLogin("admin", "admin");
        QVERIFY(loggedIn());
    }

    void cleanupTestCase()
    {
        // The reverse of set-up: the program is closed before the recorder and the folder it runs
        // on are dropped.
        CloseZantor();
        m_boxes.reset();
        m_folder.reset();
    }

    // Every test begins with the administrator logged in and alone.
    void init()
    {
        // Removes operators left behind by earlier tests directly in SQL; only rows named "admin"
        // survive. Rights go back to all-granted in memory without a new login, so a test that
        // changed CurAuthority or deleted itself cannot affect the next one.
        frmDM->qryAll().exec("delete from Operator where Name <> ?", {QString("admin")});
        frmDM->CurAuthority = AllGranted;
        m_boxes->clear();
    }

    void windowStates()
    {
        // Added behind the window's back, before it opens, so the grid must read the table afresh.
        AddOperator(QStringLiteral("张三"), HashPassword("pw"), NoneGranted);
        InOperatorWindow([&](TfrmOperatorMng *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("操作员管理"));
            auto *grid = Find<QAbstractItemView>(w, "dbgrdhOperatorMng");
            // Two rows: admin plus 张三.
            QCOMPARE(grid->model()->rowCount(), 2); // the row added since start-up shows
            QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
            QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("备注"));
            QVERIFY(grid->editTriggers() == QAbstractItemView::NoEditTriggers);

            const QStringList browseOnly = {"btnNew", "btnEdit", "btnDel", "btnAuthority", "btnQuit"};
            const QStringList editOnly = {"btnSave", "btnCancel"};
            // Browse mode: the five browse buttons are enabled, Save and Cancel are disabled, and
            // the text boxes are read-only. Edit mode inverts every one of these. The hidden
            // rights box stays invisible in both modes.
            auto check = [&](bool editing) {
                for (const QString &b : browseOnly)
                    QCOMPARE(Button(w, qPrintable(b))->isEnabled(), !editing);
                for (const QString &b : editOnly)
                    QCOMPARE(Button(w, qPrintable(b))->isEnabled(), editing);
                for (const char *box : {"edtName", "edtPassWord"})
                    QCOMPARE(Find<QLineEdit>(w, box)->isReadOnly(), !editing);
                QCOMPARE(Find<QPlainTextEdit>(w, "mmoTmemo")->isReadOnly(), !editing);
                QVERIFY(!Find<QLineEdit>(w, "edtAuthority")->isVisible());
            };
            check(false);
            SelectOperator(QStringLiteral("张三"));
            // The stored hash is never shown as if it were a password.
            QVERIFY(Find<QLineEdit>(w, "edtPassWord")->text().isEmpty());
            QVERIFY(!Find<QLineEdit>(w, "edtPassWord")->placeholderText().isEmpty());
            QCOMPARE(Find<QLineEdit>(w, "edtPassWord")->echoMode(), QLineEdit::Password);
            Button(w, "btnEdit")->click();
            check(true);
            // The password box starts empty even in edit mode. A save without typing a password
            // therefore keeps the stored hash, as newEditAndCancel checks.
            QVERIFY(Find<QLineEdit>(w, "edtPassWord")->text().isEmpty());
            Button(w, "btnCancel")->click();
            check(false);
        });
    }

    void newEditAndCancel()
    {
        InOperatorWindow([&](TfrmOperatorMng *w) {
            Button(w, "btnNew")->click();
            TypeInto(Find<QLineEdit>(w, "edtName"), QStringLiteral("王五"));
            // A quote and a space must survive hashing unchanged; PasswordMatches is checked
            // against exactly this text.
            TypeInto(Find<QLineEdit>(w, "edtPassWord"), "p'w 1");
            TypeInto(Find<QPlainTextEdit>(w, "mmoTmemo"), QStringLiteral("销售部"));
            Button(w, "btnSave")->click();
            QVERIFY(!w->IsEditState());
            QVERIFY(m_boxes->shown().isEmpty());
            // After a save, the password box is emptied again instead of showing what was typed.
            QVERIFY(Find<QLineEdit>(w, "edtPassWord")->text().isEmpty());
        });
        const QString hash = Stored(QStringLiteral("王五"), "PassWord").toString();
        QVERIFY(IsPasswordHash(hash));
        QVERIFY(PasswordMatches(hash, "p'w 1"));
        // A new operator is stored with every right refused and the Type text shown here.
        QCOMPARE(Stored(QStringLiteral("王五"), "Authority").toString(), NoneGranted);
        QCOMPARE(Stored(QStringLiteral("王五"), "Type").toString(), QStringLiteral("操作员"));
        QCOMPARE(Stored(QStringLiteral("王五"), "Tmemo").toString(), QStringLiteral("销售部"));

        InOperatorWindow([&](TfrmOperatorMng *w) {
            // Password untouched: the stored hash stays as it was.
            SelectOperator(QStringLiteral("王五"));
            Button(w, "btnEdit")->click();
            TypeInto(Find<QPlainTextEdit>(w, "mmoTmemo"), QStringLiteral("经理"));
            Button(w, "btnSave")->click();
            QCOMPARE(Stored(QStringLiteral("王五"), "PassWord").toString(), hash);
            // The memo text was appended to the old one: 销售部 + 经理.
            QCOMPARE(Stored(QStringLiteral("王五"), "Tmemo").toString(), QStringLiteral("销售部经理"));

            // A typed password replaces it.
            Button(w, "btnEdit")->click();
            TypeInto(Find<QLineEdit>(w, "edtPassWord"), "new");
            Button(w, "btnSave")->click();
            QVERIFY(PasswordMatches(Stored(QStringLiteral("王五"), "PassWord").toString(), "new"));

            // Cancel drops a typed password and a new row alike.
            Button(w, "btnEdit")->click();
            TypeInto(Find<QLineEdit>(w, "edtPassWord"), "other");
            Button(w, "btnCancel")->click();
            QVERIFY(PasswordMatches(Stored(QStringLiteral("王五"), "PassWord").toString(), "new"));
            Button(w, "btnNew")->click();
            TypeInto(Find<QLineEdit>(w, "edtName"), "temp");
            Button(w, "btnCancel")->click();
            QCOMPARE(RowsNamed("temp"), 0);
            // Two rows, admin and 王五: the cancelled new row is gone from the window's dataset as
            // well as from the table.
            QCOMPARE(w->dataSet()->recordCount(), 2);
        });
        QCOMPARE(frmDM->qryAll().select("select ID from Operator").size(), 2);
    }

    // Each refusal is tried both for a new row and for renaming lee. A name of spaces only counts
    // as empty, so names are trimmed before the check. The taken-name message quotes the name that
    // was typed.
    void nameRefused_data()
    {
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString empty = QStringLiteral("操作员名称不能为空，请输入名称！");
        const QString taken = QStringLiteral("操作员名称“admin”已经存在，请换一个名称！");
        QTest::newRow("new, empty") << true << "" << empty;
        QTest::newRow("new, spaces only") << true << "   " << empty;
        QTest::newRow("new, taken") << true << "admin" << taken;
        QTest::newRow("renamed to empty") << false << "" << empty;
        QTest::newRow("renamed to taken") << false << "admin" << taken;
    }

    void nameRefused()
    {
        QFETCH(bool, newRow);
        QFETCH(QString, name);
        QFETCH(QString, message);
        AddOperator("lee", HashPassword("pw"), NoneGranted);
        InOperatorWindow([&](TfrmOperatorMng *w) {
            if (newRow) {
                Button(w, "btnNew")->click();
            } else {
                SelectOperator("lee");
                Button(w, "btnEdit")->click();
                // Selecting all and pressing Delete empties the box first, because TypeInto
                // appends. For "renamed to empty" the box then stays empty.
                Find<QLineEdit>(w, "edtName")->selectAll();
                QTest::keyClick(Find<QLineEdit>(w, "edtName"), Qt::Key_Delete);
            }
            TypeInto(Find<QLineEdit>(w, "edtName"), name);
            TypeInto(Find<QLineEdit>(w, "edtPassWord"), "secret");
            Button(w, "btnSave")->click();
            // Exactly one error box and no question, and the save does not leave edit mode.
            QCOMPARE(m_boxes->shown().size(), 1);
            QCOMPARE(m_boxes->shown()[0].icon, Icon::Error);
            QCOMPARE(m_boxes->shown()[0].caption, QStringLiteral("错误"));
            QCOMPARE(m_boxes->shown()[0].text, message);
            // Still in edit, with what was typed, nothing stored.
            QVERIFY(w->IsEditState());
            QVERIFY(Button(w, "btnSave")->isEnabled());
            QCOMPARE(Find<QLineEdit>(w, "edtName")->text(), name);
            QCOMPARE(Find<QLineEdit>(w, "edtPassWord")->text(), QString("secret"));
            Button(w, "btnCancel")->click();
        });
        // Nothing was written: still one admin, lee kept his name, and his password is still "pw"
        // rather than "secret".
        QCOMPARE(RowsNamed("admin"), 1);
        QCOMPARE(RowsNamed("lee"), 1);
        QVERIFY(PasswordMatches(Stored("lee", "PassWord").toString(), "pw"));
    }

    // lee's Authority decides whether admin may be deleted, because position 2 is operator
    // management. AllGranted with index 1 replaced refuses only position 2, so admin is still the
    // last manager. OnlyAt(2) leaves another manager. An empty Authority string also counts as
    // holding position 2 here. The last-manager refusal comes with answer Ok and no question
    // asked.
    void deleting_data()
    {
        QTest::addColumn<QString>("victim");
        QTest::addColumn<QString>("otherAuthority"); // of the second operator
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        const QString lastOne = QStringLiteral("“admin”是最后一个拥有操作员管理权限的操作员，不能删除！");
        QTest::newRow("cancelled") << "lee" << NoneGranted << int(Messages::Cancel) << QStringList{AskDelete} << false;
        QTest::newRow("confirmed") << "lee" << NoneGranted << int(Messages::Ok) << QStringList{AskDelete} << true;
        QTest::newRow("last manager") << "admin" << NoneGranted << int(Messages::Ok) << QStringList{lastOne} << false;
        QTest::newRow("last manager, other allowed elsewhere")
            << "admin" << QString(AllGranted).replace(1, 1, '0') << int(Messages::Ok) << QStringList{lastOne} << false;
        QTest::newRow("another manager left") << "admin" << OnlyAt(2) << int(Messages::Ok) << QStringList{AskDelete}
                                              << true;
        QTest::newRow("empty string manages too") << "admin" << "" << int(Messages::Ok) << QStringList{AskDelete}
                                                  << true;
    }

    void deleting()
    {
        QFETCH(QString, victim);
        QFETCH(QString, otherAuthority);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        AddOperator("lee", HashPassword("pw"), otherAuthority);
        // Set before the window opens, so the question box gets this answer when btnDel asks.
        m_boxes->answer(answer);
        InOperatorWindow([&](TfrmOperatorMng *w) {
            SelectOperator(victim);
            Button(w, "btnDel")->click();
            QVERIFY(!w->IsEditState());
        });
        QCOMPARE(m_boxes->texts(), messages);
        // The question comes as a warning with OK and Cancel; the last-manager refusal comes as an
        // error.
        QCOMPARE(m_boxes->shown()[0].icon, messages[0] == AskDelete ? Icon::Warning : Icon::Error);
        if (messages[0] == AskDelete)
            QCOMPARE(m_boxes->shown()[0].buttons, int(Messages::Ok | Messages::Cancel));
        QCOMPARE(RowsNamed(victim), deleted ? 0 : 1);
        // Deleting the logged-in operator does not log them out.
        QCOMPARE(frmDM->CurAuthority, AllGranted);
        QCOMPARE(CurrentOperatorName(), QString("admin"));
        QVERIFY(loggedIn());
        // init never creates admin, so a deleted admin is put back for the tests that follow and
        // for logging in as admin again.
        if (victim == "admin" && deleted)
            AddOperator("admin", HashPassword("admin"), AllGranted);
    }

    // Each box of the editor: its page, caption and place, the one position
    // it sets, and a command that the position then lets through.
    void editorBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("command"); // empty: no command of the program tests it yet
        struct Row {
            const char *box, *page, *caption;
            int position;
            const char *command;
        };
        // Box chkXY is the Y-th box on page X, and its position is (X-1)*8+Y. For example, chk31
        // is 16+1 = 17 and chk56 is 32+6 = 38. Positions with no box, such as 15 and 16, are not
        // listed.
        const Row rows[] = {
            {"chk11", "系统设置", "修改自身登录密码", 1, "mniReword"},
            {"chk12", "系统设置", "操作员管理", 2, "mniOperatorMng"},
            {"chk13", "系统设置", "数据初始化", 3, ""},
            {"chk14", "系统设置", "应用配置", 4, "mniFieldShow"},
            {"chk15", "系统设置", "打印管理", 5, "mniPrintMenu"},
            {"chk16", "系统设置", "导入数据", 6, ""},
            {"chk17", "系统设置", "备份与恢复数据库", 7, ""},
            {"chk18", "系统设置", "压缩与修复数据库", 8, ""},
            {"chk21", "基础资料", "类别资料设置", 9, "mniGoodsSort"},
            {"chk22", "基础资料", "邮政区域设置", 10, ""},
            {"chk23", "基础资料", "杂项资料设置", 11, ""},
            {"chk24", "基础资料", "业务状态管理", 12, ""},
            {"chk25", "基础资料", "企业人员管理", 13, ""},
            {"chk26", "基础资料", "企业信息管理", 14, ""},
            {"chk31", "询价报价", "浏览单据", 17, "btnNavigation"},
            {"chk32", "询价报价", "新增单据", 18, ""},
            {"chk33", "询价报价", "编辑单据", 19, ""},
            {"chk34", "询价报价", "删除单据", 20, ""},
            {"chk35", "询价报价", "打印单据", 21, ""},
            {"chk36", "询价报价", "导出单据", 22, ""},
            {"chk37", "询价报价", "审核单据", 23, ""},
            {"chk41", "样品寄送", "浏览单据", 25, ""},
            {"chk42", "样品寄送", "新增单据", 26, ""},
            {"chk43", "样品寄送", "编辑单据", 27, ""},
            {"chk44", "样品寄送", "删除单据", 28, ""},
            {"chk45", "样品寄送", "打印单据", 29, ""},
            {"chk46", "样品寄送", "导出单据", 30, ""},
            {"chk51", "货物管理", "浏览货物明细", 33, ""},
            {"chk52", "货物管理", "新增货物明细", 34, "goods:btnNew"},
            {"chk53", "货物管理", "编辑货物明细", 35, "goods:btnEdit"},
            {"chk54", "货物管理", "删除货物明细", 36, "goods:btnDel"},
            {"chk55", "货物管理", "打印货物清单", 37, ""},
            {"chk56", "货物管理", "导出货物清单", 38, ""},
            {"chk61", "往来管理", "浏览往来明细", 41, ""},
            {"chk62", "往来管理", "新增往来明细", 42, ""},
            {"chk63", "往来管理", "编辑往来明细", 43, ""},
            {"chk64", "往来管理", "删除往来明细", 44, ""},
            {"chk65", "往来管理", "打印往来清单", 45, ""},
            {"chk66", "往来管理", "导出往来清单", 46, ""},
            {"chk71", "查询分析", "报表中心", 49, ""},
            {"chk72", "查询分析", "时效预警", 50, ""},
            {"chk73", "查询分析", "业务查询", 51, ""},
        };
        // Each data row is named after its box.
        for (const Row &r : rows)
            QTest::newRow(r.box) << r.box << QString::fromUtf8(r.page) << QString::fromUtf8(r.caption) << r.position
                                 << r.command;
    }

    void editorBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, page);
        QFETCH(QString, caption);
        QFETCH(int, position);
        QFETCH(QString, command);
        // lee has no password at all; only his rights matter here.
        AddOperator("lee", QVariant(), NoneGranted);

        if (!command.isEmpty()) {
            // Refused while the box is clear.
            frmDM->CurAuthority = NoneGranted;
            runCommand(command);
            QCOMPARE(m_boxes->texts(), QStringList{Refused});
            m_boxes->clear();
            frmDM->CurAuthority = AllGranted;
        }

        InOperatorWindow([&](TfrmOperatorMng *w) {
            SelectOperator("lee");
            InEditor(w, [&](TfrmAuthority *editor) {
                auto *check = Find<QCheckBox>(editor, qPrintable(box));
                QCOMPARE(check->text(), caption);
                QVERIFY(!check->isChecked());
                auto *pages = Find<QTabWidget>(editor, "pgcAuthority");
                // The box's parent is the page widget, and its tab index gives the page caption.
                const int tab = pages->indexOf(check->parentWidget());
                QCOMPARE(pages->tabText(tab), page);
                // One under another in item order.
                const QList<QCheckBox *> onPage = check->parentWidget()->findChildren<QCheckBox *>();
                // The last digit of the name gives the place on the page: chk53 must be the third
                // child box, at index 2.
                QCOMPARE(onPage.indexOf(check), box.right(1).toInt() - 1);
                check->click();
                Button(editor, "btnOK")->click();
                QVERIFY(editor->isVisible()); // stays open until "退出 (&Q)"
                Button(editor, "btnQuit")->click();
            });
        });
        const QString stored = Stored("lee", "Authority").toString();
        // Only the clicked box's position is set. For example, chk53 stores OnlyAt(35).
        QCOMPARE(stored, OnlyAt(position));
        QVERIFY(m_boxes->shown().isEmpty());

        if (!command.isEmpty()) {
            // The command is then tried once more with only this right, and it must go through
            // without any box.
            frmDM->CurAuthority = stored; // as a login of lee gives it
            runCommand(command);
            QCOMPARE(m_boxes->texts(), QStringList());
        }
    }

    void editorKeepsWhatHasNoBox_data()
    {
        QTest::addColumn<QString>("handedIn");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("saved");
        // Characters the editor has no box for, or that it loads as clear, are planted here.
        QString odd = NoneGranted;
        odd[0] = 'x';  // (1, 1): allows, shows clear, saved as "0"
        odd[1] = '1';  // (1, 2)
        odd[14] = '1'; // characters 15, 16 and 52 to 56 have no box
        odd[15] = 'z';
        odd[46] = '1'; // the hidden chk47 is neither loaded nor saved
        odd[51] = '1';
        odd[55] = '7';
        QString oddSaved = odd;
        // Only the 'x' changes on saving; every other odd character is kept.
        oddSaved[0] = '0';
        // Empty loads with every box clear and saves as all '0's.
        QTest::newRow("empty string") << "" << QStringList() << NoneGranted;
        // "101" is padded with '0's to 56 characters; positions 1 and 3 show as chk11 and chk13.
        QTest::newRow("short string padded") << "101" << QStringList{"chk11", "chk13"} << "101" + NoneGranted.mid(3);
        QTest::newRow("other characters") << odd << QStringList{"chk12"} << oddSaved;
    }

    void editorKeepsWhatHasNoBox()
    {
        QFETCH(QString, handedIn);
        QFETCH(QStringList, checked);
        QFETCH(QString, saved);
        AddOperator("lee", QVariant(), handedIn);
        InOperatorWindow([&](TfrmOperatorMng *w) {
            SelectOperator("lee");
            InEditor(w, [&](TfrmAuthority *editor) {
                // 43 = 8+6+7+7+6+6+3 boxes over the seven pages, counting the hidden chk47.
                QCOMPARE(editor->findChildren<QCheckBox *>(QRegularExpression("^chk[1-7][1-8]$")).size(), 43);
                QStringList shown;
                // Every checkbox of the editor, hidden ones included, must match the expected list
                // once sorted.
                for (QCheckBox *check : editor->findChildren<QCheckBox *>())
                    if (check->isChecked())
                        shown << check->objectName();
                shown.sort();
                QCOMPARE(shown, checked);
                QVERIFY(!Find<QCheckBox>(editor, "chk47")->isVisible());
                // Saved twice: the result depends only on the boxes.
                Button(editor, "btnOK")->click();
                Button(editor, "btnOK")->click();
            });
            // The hidden copy the window hands to the next "权限&R".
            QCOMPARE(Find<QLineEdit>(w, "edtAuthority")->text(), saved);
        });
        // The table holds what the editor saved, the same string as the hidden copy.
        QCOMPARE(Stored("lee", "Authority").toString(), saved);
    }

    // Unticking a right on the second showing: the editor starts from the
    // row as it is now.
    void editorShowsStoredRights()
    {
        AddOperator("lee", QVariant(), NoneGranted);
        InOperatorWindow([&](TfrmOperatorMng *w) {
            SelectOperator("lee");
            InEditor(w, [&](TfrmAuthority *editor) {
                // The title names the operator being edited.
                QVERIFY(Find<QLabel>(editor, "lblTitle")->text().contains("lee"));
                // chk12 sets position 2 and chk56 sets position 38.
                Find<QCheckBox>(editor, "chk12")->click();
                Find<QCheckBox>(editor, "chk56")->click();
                Button(editor, "btnOK")->click();
            });
            InEditor(w, [&](TfrmAuthority *editor) {
                QVERIFY(Find<QCheckBox>(editor, "chk12")->isChecked());
                QVERIFY(Find<QCheckBox>(editor, "chk56")->isChecked());
                Find<QCheckBox>(editor, "chk12")->click();
                Button(editor, "btnOK")->click();
            });
        });
        // After chk12 is unticked on the second showing, only position 38 is left.
        QCOMPARE(Stored("lee", "Authority").toString(), OnlyAt(38));
    }

    // Tabs on the left with their captions readable, and no caption of a
    // box cut off on any page.
    void editorTextsFit()
    {
        AddOperator("lee", QVariant(), NoneGranted);
        InOperatorWindow([&](TfrmOperatorMng *w) {
            SelectOperator("lee");
            InEditor(w, [&](TfrmAuthority *editor) {
                auto *pages = Find<QTabWidget>(editor, "pgcAuthority");
                QCOMPARE(pages->tabPosition(), QTabWidget::West);
                QStringList captions;
                for (int i = 0; i < pages->count(); ++i) {
                    captions << pages->tabText(i);
                    const QRect tab = pages->tabBar()->tabRect(i);
                    QVERIFY(tab.width() > tab.height()); // written across, not turned
                    QVERIFY(tab.width() >= pages->fontMetrics().horizontalAdvance(pages->tabText(i)));
                    // Selecting the tab first makes its page shown, so isVisible() can be true for
                    // its boxes.
                    pages->setCurrentIndex(i);
                    for (QCheckBox *check : pages->widget(i)->findChildren<QCheckBox *>()) {
                        // Boxes hidden on purpose, such as chk47, are skipped; any other box must
                        // be visible.
                        if (check->isHidden())
                            continue;
                        QVERIFY2(check->isVisible(), qPrintable(check->objectName()));
                        // The box is at least its size hint and lies wholly inside its page, so
                        // its caption is not cut off.
                        QVERIFY2(check->width() >= check->sizeHint().width(), qPrintable(check->objectName()));
                        QVERIFY2(check->height() >= check->sizeHint().height(), qPrintable(check->objectName()));
                        const QRect inPage(check->mapTo(pages->widget(i), QPoint()), check->size());
                        QVERIFY2(pages->widget(i)->rect().contains(inPage), qPrintable(check->objectName()));
                    }
                }
                QCOMPARE(captions, (QStringList{"系统设置", "基础资料", "询价报价", "样品寄送", "货物管理", "往来管理",
                                                "查询分析"}));
            });
        });
    }

    // A new operator gets in with the password typed in the window, is
    // offered at login, and has every right refused until granted.
    void newOperatorLogsInWithNoRights()
    {
        const QString name = QStringLiteral("新人");
        InOperatorWindow([&](TfrmOperatorMng *w) {
            Button(w, "btnNew")->click();
            TypeInto(Find<QLineEdit>(w, "edtName"), name);
            TypeInto(Find<QLineEdit>(w, "edtPassWord"), QStringLiteral("密码 1"));
            Button(w, "btnSave")->click();
        });
        Find<QAction>(frmMain, "mniChangeOperator")->trigger();
        auto *names = Find<QComboBox>(frmLogin, "cbbName");
        // The list is opened and closed as a user would before the name is looked for in it.
        names->showPopup();
        names->hidePopup();
        QVERIFY(names->findText(name) >= 0);
        TypeLogin(name, QStringLiteral("密码 1"));
        QVERIFY(loggedIn());
        // A new operator's login gives CurAuthority all '0's.
        QCOMPARE(frmDM->CurAuthority, NoneGranted);

        // Four commands, each refused with one information box. The goods command still opens the
        // goods window, and its btnNew refuses from inside it.
        for (const QString &command : {"mniReword", "mniOperatorMng", "btnNavigation", "goods:btnNew"}) {
            m_boxes->clear();
            const QStringList opened = runCommand(command);
            QCOMPARE(m_boxes->shown().size(), 1);
            QCOMPARE(m_boxes->shown()[0].text, Refused);
            QCOMPARE(m_boxes->shown()[0].caption, QStringLiteral("提示"));
            QCOMPARE(m_boxes->shown()[0].icon, Icon::Information);
            // The window button refuses inside its window; nothing else opens.
            QCOMPARE(opened, command.startsWith("goods:") ? QStringList{"frmGoods"} : QStringList());
        }
        // The refused btnNew left the goods window out of edit mode.
        QVERIFY(!frmGoods->IsEditState());

        // Admin logs back in, so later tests run with admin as the current operator.
        loginAs("admin", "admin");
        QVERIFY(loggedIn());
    }

    // The same window on the server database: a new operator saved with a
    // hashed password and the column's default type, a taken name refused,
    // and a delete after the question. Runs last: it restarts the program.
    void serverDatabase()
    {
        // The embedded program is closed before the server database is created and has its schema
        // installed.
        CloseZantor();
        QString name;
        {
            QSqlDatabase db = CreatePgDatabase("operators-install", &name);
            InstallDatabase(db);
            db.close();
        }
        // The connection is removed only after the block has destroyed its QSqlDatabase, so no
        // handle is still in use.
        QSqlDatabase::removeDatabase("operators-install");
        const PgServer pg = TestPgServer();
        // The config now points at the server in SQL mode with an empty password; StartZantor
        // reads it on restart.
        m_folder->writeConfig(QString("[Connection]\nData Source=%1:%2\nInitial Catalog=%3\nUser ID=%4\nPassword=\n"
                                      "[ConnectMode]\nConnectMode=SQL\n")
                                  .arg(pg.host).arg(pg.port).arg(name, pg.user));
        QVERIFY(StartZantor());
        TypeLogin("admin", "admin");
        QVERIFY(loggedIn());
        m_boxes->clear();

        InOperatorWindow([&](TfrmOperatorMng *w) {
            Button(w, "btnNew")->click();
            // "admin" is taken, so the save is refused and edit mode stays on. The "2" typed next
            // is appended, giving "admin2", which saves.
            TypeInto(Find<QLineEdit>(w, "edtName"), "admin");
            TypeInto(Find<QLineEdit>(w, "edtPassWord"), "pw");
            Button(w, "btnSave")->click();
            QVERIFY(w->IsEditState());
            TypeInto(Find<QLineEdit>(w, "edtName"), "2");
            Button(w, "btnSave")->click();
            QVERIFY(!w->IsEditState());
            QVERIFY(PasswordMatches(Stored("admin2", "PassWord").toString(), "pw"));
            QCOMPARE(Stored("admin2", "Type").toString(), QStringLiteral("操作员"));
            QCOMPARE(Stored("admin2", "Authority").toString(), NoneGranted);
            // The saved admin2 is the current row, so Ok to the question deletes it.
            m_boxes->answer(Messages::Ok);
            Button(w, "btnDel")->click();
        });
        // Exactly the taken-name error followed by the delete question.
        QCOMPARE(m_boxes->texts(), (QStringList{QStringLiteral("操作员名称“admin”已经存在，请换一个名称！"), AskDelete}));
        QCOMPARE(RowsNamed("admin2"), 0);
    }
};

// Runs the private slots in the order they are declared, so serverDatabase, declared last, runs
// after every embedded-database test.
QTEST_MAIN(TstOperatorMng)
#include "tst_operatormng.moc"
