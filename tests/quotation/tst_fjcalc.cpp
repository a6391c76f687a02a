/*
 * Drives the rate-set and formula window frmFjCalc through Qt Test against a data module opened
 * once over a scratch folder. Each test installs a ModalHandler whose lambda plays the operator
 * while the window runs modally, through OpenPlain or OpenSelect, and it checks the results after
 * the modal call returns. It checks them in the tables T_Calc and FJCaption, in the datasets
 * tblT_Calc and tblFJCaption, and in the message boxes that Messages::Recorder captured. init
 * resets T_Calc to three known rate sets and starts a fresh recorder before each test. cleanup
 * hides the window and drops the recorder, so no box or visibility state carries into the next
 * test.
 */
#include "AppError.h"
#include "ChargeRows.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "Messages.h"
#include "Modal.h"
#include "RateSet.h"
#include "TestEnv.h"
#include "TfrmDM.h"
#include "TfrmFjCalc.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

using Messages::Icon;

// Registering RateSet with the meta-type system lets it serve as a QTest data column and a QFETCH
// target in the data-driven tests below.
Q_DECLARE_METATYPE(RateSet)

namespace {

// Looks children up only inside frmFjCalc, so a control of the same name in another window can
// never be picked up.
template <class T> T *Find(const char *name)
{
    return ::Find<T>(frmFjCalc, name);
}

DataSet *calc() { return frmDM->tblT_Calc; }
DataSet *formulas() { return frmDM->tblFJCaption; }
DataGrid *grid() { return Find<DataGrid>("dbgrdhCalc"); }
QToolButton *tool(const char *name) { return Find<QToolButton>(name); }

// Select mode shows two things at once, the select button and the spacer action beside it. Both
// must be visible for this to report true. isVisibleTo is used for the button so that the answer
// does not depend on whether the window itself is on screen.
bool selectShown()
{
    return tool("btnSelect")->isVisibleTo(frmFjCalc) && Find<QAction>("spcrSelect")->isVisible();
}

// Ordering by ID gives insertion order, so a new rate set appears last and a deleted one simply
// drops out of the list.
QStringList storedNames()
{
    QStringList names;
    for (const QSqlRecord &r : frmDM->qryAll().select("select Name from T_Calc order by ID"))
        names << r.value(0).toString();
    return names;
}

// The field name is pasted into the SQL text, so callers pass only FJCaption column names and
// never operator text.
QString storedFormula(const QString &field)
{
    return frmDM->qryAll().scalar("select " + field + " from FJCaption").toString();
}

// As the operator types: the box's text replaced key by key.
void type(QLineEdit *box, const QString &text)
{
    // Focus first, so the key clicks reach the box the way real typing would.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// As the mouse does it: a click, then the double-click event.
void doubleClickRow(int row)
{
    // QVERIFY here returns only from this helper, so the caller still runs on if the window never
    // shows; the grid needs a real window before visualRect gives usable coordinates.
    QVERIFY(QTest::qWaitForWindowExposed(frmFjCalc));
    // The row number is used as the grid's model row, which matches the dataset's recNo because
    // the grid shows T_Calc in dataset order.
    const QPoint at = grid()->visualRect(grid()->model()->index(row, 0)).center();
    // The single click comes first because a real double-click begins with one. This lets the grid
    // start its delayed edit, and the test must later prove that delay opened nothing.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
}

// name|pp2|pp3|pp6|pp7|pp9|pp10|Tdefault; "-" leaves the value empty.
void insertRateSet(const QString &row)
{
    // Exactly eight '|'-separated fields are expected, so a shorter string would index past the
    // list.
    const QStringList v = row.split('|');
    // The first seven fields take their values from the text. A "-" gives a null double; the name
    // stays text and the rates become doubles. For example "不全|0.04|-|0.01|-|0.06|-|0" leaves pp3,
    // pp7 and pp10 null and stores Tdefault as false.
    QVariantList values;
    for (int i = 0; i < 7; ++i)
        values << (v[i] == "-" ? QVariant(QVariant::Double) : (i == 0 ? QVariant(v[i]) : QVariant(v[i].toDouble())));
    values << (v[7] == "1");
    frmDM->qryAll().exec("insert into T_Calc (Name, pp2, pp3, pp6, pp7, pp9, pp10, Tdefault) "
                         "values (?, ?, ?, ?, ?, ?, ?, ?)", values);
}

RateSet rates(double pp2, double pp3, double pp6, double pp7, double pp9, double pp10)
{
    // Fields left unset keep whatever a default-constructed RateSet holds, the same value the
    // "none marked" default case expects.
    RateSet r;
    r.pp2 = pp2, r.pp3 = pp3, r.pp6 = pp6, r.pp7 = pp7, r.pp9 = pp9, r.pp10 = pp10;
    return r;
}

} // namespace

class TstFjCalc : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    // Recreated in init, so shown() and texts() hold only the boxes of the current test.
    std::unique_ptr<Messages::Recorder> m_boxes;

private slots:
    void initTestCase()
    {
        // The scratch folder must exist and the data module must be open before the window is
        // built, because the window reads frmDM's datasets.
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
        // One window serves every test. Tests must therefore leave it hidden and out of select
        // mode, and that is why plainModeDoubleClickDoesNothing begins with a select-mode visit.
        frmFjCalc = new TfrmFjCalc;
    }

    void init()
    {
        // Seeds three rate sets in ID order. Only the first is marked as default, and the middle
        // one has pp3, pp7 and pp10 empty, which the "empty rates are 0" case relies on.
        frmDM->qryAll().exec("delete from T_Calc");
        insertRateSet("标准费率|0.05|0.1|0.02|0.03|0.08|0.17|1");
        insertRateSet("不全|0.04|-|0.01|-|0.06|-|0");
        insertRateSet("优惠费率|0.03|0.08|0.01|0.02|0.05|0.13|0");
        // The dataset is reread after the direct SQL and moved to its first row, so every test
        // starts on the first rate set.
        calc()->refresh();
        calc()->first();
        m_boxes.reset(new Messages::Recorder);
    }

    void cleanup()
    {
        frmFjCalc->hide();
        m_boxes.reset();
    }

    void cleanupTestCase()
    {
        // The window goes before the data module whose datasets it uses; the folder is removed
        // last, after nothing holds its files open.
        delete frmFjCalc;
        delete frmDM;
        m_folder.reset();
    }

    void rateSetsAreStoredAndDeletedAtOnce()
    {
        // Runs while OpenPlain's modal loop is active; QCOMPARE failures inside it return only
        // from the lambda and are still recorded by Qt Test.
        ModalHandler operatorPlays([&](QWidget *) {
            // "New" must store at once. The list gains an empty-named fourth row, the dataset
            // stays in Browse, and the new row is current at recNo 3. The Tdefault count of 3
            // counts the two seeded non-defaults plus the new set, which therefore is not the
            // default.
            tool("btnNew")->click();
            QCOMPARE(storedNames(), QStringList({"标准费率", "不全", "优惠费率", ""}));
            QCOMPARE(calc()->state(), DataSet::Browse);
            QCOMPARE(calc()->recNo(), 3);
            QCOMPARE(frmDM->qryAll().scalar("select count(*) from T_Calc where Tdefault = ?", {false}).toInt(), 3);

            QVERIFY(calc()->locate("Name", QStringLiteral("不全")));
            // Deleting the located middle set must also hit the table at once; the blank new row
            // stays.
            tool("btnDel")->click();
            QCOMPARE(storedNames(), QStringList({"标准费率", "优惠费率", ""}));
        });
        // The modal result of a plain visit closed without a choice is 0, and neither operation
        // may raise a message box.
        QCOMPARE(frmFjCalc->OpenPlain(), 0);
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void selectHandsTheRates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("byDoubleClick");
        QTest::addColumn<RateSet>("expected");
        QTest::newRow("button") << "标准费率" << false << rates(0.05, 0.1, 0.02, 0.03, 0.08, 0.17);
        QTest::newRow("double-click") << "优惠费率" << true << rates(0.03, 0.08, 0.01, 0.02, 0.05, 0.13);
        // A rate left empty in T_Calc must reach the handler as 0, not as a null or a leftover
        // value.
        QTest::newRow("empty rates are 0") << "不全" << true << rates(0.04, 0, 0.01, 0, 0.06, 0);
    }

    void selectHandsTheRates()
    {
        QFETCH(QString, name);
        QFETCH(bool, byDoubleClick);
        QFETCH(RateSet, expected);
        // Every call of the handler is appended here, so the size check below catches a choice
        // handed over twice.
        QList<RateSet> handed;
        bool shownWhileOpen = false;
        bool closedByChoice = false;
        ModalHandler operatorPlays([&](QWidget *) {
            shownWhileOpen = selectShown();
            QVERIFY(calc()->locate("Name", name));
            if (byDoubleClick)
                doubleClickRow(calc()->recNo());
            else
                tool("btnSelect")->click();
            // Read inside the modal lambda: choosing must close the window, and visibility is the
            // observable sign of that.
            closedByChoice = !frmFjCalc->isVisible();
        });
        // Blocks until the window closes; the handler runs from within the choice.
        frmFjCalc->OpenSelect([&](const RateSet &r) { handed << r; });
        // The double-click chose; it did not also open the cell for editing,
        // neither at once nor when the click's edit delay ran out.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QVERIFY(!grid()->indexWidget(grid()->currentIndex()));

        QVERIFY(shownWhileOpen);
        QVERIFY(closedByChoice);
        QCOMPARE(handed.size(), 1);
        QVERIFY(handed.first() == expected);
        // After a select visit the select controls are hidden again and the mode is off, so a
        // later plain visit starts clean.
        QVERIFY(!selectShown());
        QVERIFY(!frmFjCalc->IsSelectMode());
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void plainModeDoubleClickDoesNothing()
    {
        // A select-mode visit first: its mode must not outlive it.
        ModalHandler closeAtOnce([](QWidget *window) { window->close(); });
        // The handler fails the test if it is ever called, because closing is not choosing.
        frmFjCalc->OpenSelect([](const RateSet &) { QFAIL("handed in a closed visit"); });
        QVERIFY(!selectShown());

        bool stillOpen = false;
        ModalHandler operatorPlays([&](QWidget *) {
            QVERIFY(!selectShown());
            QVERIFY(calc()->locate("Name", QStringLiteral("优惠费率")));
            doubleClickRow(calc()->recNo());
            // Commits any editor the double-click might have opened, so an accidental edit would
            // show up in storedNames below.
            grid()->commitEdit();
            stillOpen = frmFjCalc->isVisible();
        });
        frmFjCalc->OpenPlain();
        QVERIFY(stillOpen);
        // Names unchanged and the window still open: in plain mode a double-click neither chooses
        // nor edits.
        QCOMPARE(storedNames(), QStringList({"标准费率", "不全", "优惠费率"}));
    }

    void handlerFailureKeepsWindowOpen()
    {
        bool stillOpen = false;
        ModalHandler operatorPlays([&](QWidget *) {
            // The click reaches the select path on the current (first) rate set, and the handler
            // below throws from there.
            tool("btnSelect")->click();
            stillOpen = frmFjCalc->isVisible();
        });
        // An AppError thrown by the receiver must be shown as an error box carrying its message.
        // The window stays open, so the operator can choose again.
        frmFjCalc->OpenSelect([](const RateSet &) { throw AppError("charge sheet refused"); });
        QVERIFY(stillOpen);
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().first().icon, Icon::Error);
        QCOMPARE(m_boxes->shown().first().text, QString("charge sheet refused"));
    }

    void defaultRateSet_data()
    {
        QTest::addColumn<QString>("marked");  // rate sets marked Tdefault, in ID order
        QTest::addColumn<RateSet>("expected");
        QTest::newRow("none marked") << "" << RateSet();
        // Both 不全 and 优惠费率 are marked, and 不全 has the lower ID, so its rates win. Its empty pp3,
        // pp7 and pp10 come back as 0.
        QTest::newRow("first marked wins") << "不全,优惠费率" << rates(0.04, 0, 0.01, 0, 0.06, 0);
    }

    void defaultRateSet()
    {
        QFETCH(QString, marked);
        QFETCH(RateSet, expected);
        // Clears every mark first, so only the rows listed in "marked" count.
        frmDM->qryAll().exec("update T_Calc set Tdefault = ?", {false});
        // SkipEmptyParts makes the empty "none marked" string mark nothing, instead of a name that
        // is empty.
        for (const QString &name : marked.split(',', Qt::SkipEmptyParts))
            frmDM->qryAll().exec("update T_Calc set Tdefault = ? where Name = ?", {true, name});
        // Default is given the query directly and reads the table, not the window or its datasets.
        QVERIFY(RateSet::Default(frmDM->qryAll()) == expected);
    }

    void defaultsRestoredAndStored()
    {
        // Puts non-default values into caption, formula and source fields, including an empty
        // formula. The restore must overwrite each of them, except LY01.
        frmDM->qryAll().exec("update FJCaption set XM02 = 'x', XM06 = '(6).包装费', GS05 = 'pc1', GS11 = '', "
                             "LY06 = 'y', LY01 = '保留'");
        formulas()->refresh();
        ModalHandler operatorPlays([&](QWidget *) {
            // Tab 1 holds the formula editors; edtGS05 shows the altered stored value until the
            // restore.
            Find<QTabWidget>("pgcFjCalc")->setCurrentIndex(1);
            QCOMPARE(Find<QLineEdit>("edtGS05")->text(), QString("pc1"));
            // Restoring defaults updates the editors at once, as the changed edtGS05 text shows.
            Find<QPushButton>("btn1")->click();
            QCOMPARE(Find<QLineEdit>("edtGS05")->text(), QString("pc1+pc2+pc3+pc4"));
        });
        frmFjCalc->OpenPlain();

        // Every charge row's caption must be back at its default. Its formula is checked only
        // where the row has one, and its source field only from row 2 on and only when the row
        // names one.
        for (const ChargeRow &row : ChargeRows()) {
            QCOMPARE(storedFormula(row.captionField), row.defaultCaption);
            if (row.hasFormula())
                QCOMPARE(storedFormula(row.formulaField), row.defaultFormula);
            if (row.number > 1 && !row.sourceField.isEmpty())
                QCOMPARE(storedFormula(row.sourceField), row.defaultSource);
        }
        // Row 1's source text has no editor and no default.
        QCOMPARE(storedFormula("LY01"), QStringLiteral("保留"));
        // The restore leaves the formula dataset in Browse. Exactly one information box with the
        // expected caption and text reports the success.
        QCOMPARE(formulas()->state(), DataSet::Browse);
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().first().icon, Icon::Information);
        QCOMPARE(m_boxes->shown().first().caption, QStringLiteral("提示"));
        QCOMPARE(m_boxes->shown().first().text, QStringLiteral("恢复默认设置成功！公式的引用即时有效。"));
    }

    void confirmStoresTypedFormula()
    {
        ModalHandler operatorPlays([&](QWidget *) {
            // Typing alone puts the formula dataset into Edit, and nothing is stored until the
            // confirm button.
            type(Find<QLineEdit>("edtGS02"), "pc1*pp2*2");
            QCOMPARE(formulas()->state(), DataSet::Edit);
            // btn2 confirms, so GS02 is stored here.
            Find<QPushButton>("btn2")->click();
            // Typed but not confirmed: dropped with the closing.
            type(Find<QLineEdit>("edtGS03"), "pc1*9");
        });
        frmFjCalc->OpenPlain();

        // GS02 holds the confirmed text and GS03 keeps its default. After the window closes, the
        // dataset is back in Browse and shows the stored GS03, not the text typed after
        // confirming.
        QCOMPARE(storedFormula("GS02"), QString("pc1*pp2*2"));
        QCOMPARE(storedFormula("GS03"), QString("pc1*pp3"));
        QCOMPARE(formulas()->state(), DataSet::Browse);
        QCOMPARE(formulas()->text("GS03"), QString("pc1*pp3"));
        // Only the save message appears, and nothing is raised for the edit that was dropped on
        // closing.
        QCOMPARE(m_boxes->texts(), QStringList({QStringLiteral("保存设置成功！公式的引用即时有效。")}));
        QCOMPARE(m_boxes->shown().first().caption, QStringLiteral("提示"));
        QCOMPARE(m_boxes->shown().first().icon, Icon::Information);
    }

    void storeFailureIsNoSuccess_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("确定") << "btn2";
        QTest::newRow("默认") << "btn1";
    }

    // Both the confirm and the default button must report a failed store as an error, never as
    // success.
    void storeFailureIsNoSuccess()
    {
        QFETCH(QString, button);
        ModalHandler operatorPlays([&](QWidget *) {
            type(Find<QLineEdit>("edtXM03"), "(3).X");
            // Renaming the table away makes the store fail with a database error.
            frmDM->qryAll().exec("alter table FJCaption rename to FJCaption_away");
            Find<QPushButton>(qPrintable(button))->click();
            // The table is renamed back before the window closes, so the later checks and tests
            // read the real table again.
            frmDM->qryAll().exec("alter table FJCaption_away rename to FJCaption");
        });
        frmFjCalc->OpenPlain();

        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().first().icon, Icon::Error);
        // The error box uses the shared default error caption and is the only box, and XM03 keeps
        // its stored value rather than the text typed.
        QCOMPARE(m_boxes->shown().first().caption, QString::fromUtf8(Messages::DefaultErrorCaption));
        QCOMPARE(storedFormula("XM03"), QStringLiteral("(3).制造费"));
    }
};

// Creates a full QApplication, which this test needs because it shows widgets and sends mouse and
// key events.
QTEST_MAIN(TstFjCalc)
#include "tst_fjcalc.moc"
