/*
 * Drives the quotation workspace frmNavigation end to end. Each test runs on its own fresh
 * database: a copy of a SQLite template made once, or a newly installed PostgreSQL database.
 * open() writes the configuration, opens frmDM, builds and shows the workspace and starts a
 * message-box recorder, and cleanup deletes every window and the data module so that the next
 * open() starts from nothing. Tests act through buttons, actions, grids and typed keys. Most then
 * check four things: the stored rows through direct SQL on frmDM's query, the datasets tblT_Proj,
 * tblT_Bill, tblT_BillDetail and tblT_PlusCharge, the workspace's browse or edit state as state()
 * reads it, and the recorded boxes. Multi-station cases add a second connection or a second TfrmDM
 * on the same server database.
 */
#include "AppLook.h"
#include "ChargeRows.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "Messages.h"
#include "Modal.h"
#include "Schema.h"
#include "ShowReport.h"
#include "TestEnv.h"
#include "TfrmChoiceGoods.h"
#include "TfrmDM.h"
#include "TfrmFjCalc.h"
#include "TfrmList.h"
#include "TfrmNavigation.h"
#include "TfrmPreview.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QtTest>
#include <memory>

using Messages::Icon;

namespace {

// Set as the data module's current operator in open(). New bills must carry it as their maker.
const QString Operator = QStringLiteral("王芳");
// Code of the bill that the delivered database contains. openDemoBill expects it under DemoProject
// with eight lines.
const QString DemoBill = QStringLiteral("PQ-2026-12-01-0001");
const QString DemoProject = QStringLiteral("PJ-00001");
const QString NoBill = QStringLiteral("当前没有可以统计的项目！请先选择或新建一个项目。");

// Aborts the whole run when a control is missing, so a renamed widget stops at once instead of
// crashing on a null pointer deep in a test.
template <class T> T *Find(const char *name)
{
    T *child = frmNavigation->findChild<T *>(name);
    if (!child)
        qFatal("no %s in the workspace", name);
    return child;
}

QToolButton *button(const char *name) { return Find<QToolButton>(name); }
QLineEdit *line(const char *name) { return Find<QLineEdit>(name); }
QAbstractSpinBox *number(const char *name) { return Find<QAbstractSpinBox>(name); }
void click(const char *name) { button(name)->click(); }

DataSet *projects() { return frmDM->tblT_Proj; }
DataSet *bills() { return frmDM->tblT_Bill; }
DataSet *lines() { return frmDM->tblT_BillDetail; }
DataSet *charges() { return frmDM->tblT_PlusCharge; }

QVariant scalar(const QString &sql, const QVariantList &values = {})
{
    return frmDM->qryAll().scalar(sql, values);
}

void exec(const QString &sql, const QVariantList &values = {})
{
    frmDM->qryAll().exec(sql, values);
}

// Table and condition are pasted into the SQL, while values are bound; callers pass only fixed
// table names and conditions.
int count(const QString &table, const QString &where = QString(), const QVariantList &values = {})
{
    return scalar("select count(*) from " + table + (where.isEmpty() ? QString() : " where " + where), values).toInt();
}

// Lines and charge sheets whose bill is gone.
int orphans()
{
    // Counts line and charge-sheet rows whose bill code no longer exists in T_Bill. Every deletion
    // test expects 0.
    return count("T_BillDetail", "BillCode not in (select BillCode from T_Bill)")
         + count("T_PlusCharge", "BillCode not in (select BillCode from T_Bill)");
}

// As the operator types into a box: its whole text replaced.
void type(QWidget *box, const QString &text)
{
    // Ctrl+A then Delete empties line edits and spin boxes alike. A single key press carrying the
    // whole text then inserts it in one step, as pasted or typed text would arrive.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    // Key_unknown with the text set makes the widget insert the text without treating it as a
    // shortcut.
    QKeyEvent keys(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &keys);
}

// "browse" or "edit" when every control of the bill side follows the state,
// else the first that does not.
QString state()
{
    // The save button defines the expected state. Each group of controls must agree with it, some
    // enabled or read-only the same way and others the opposite way. The first one that does not
    // agree is named in the result, so a failed QCOMPARE says which control broke the rule.
    const bool edit = button("btnSave")->isEnabled();
    for (const char *name : {"btnNew", "btnEdit", "btnDel", "btnCalc", "btnPrint", "btnExport"})
        if (button(name)->isEnabled() == edit)
            return QString(name) + " out of step";
    for (const char *name : {"btnCancel", "btnAddRow", "btnDelRow"})
        if (button(name)->isEnabled() != edit)
            return QString(name) + " out of step";
    for (const char *name : {"edtProjName", "edtFiles", "edtTmemo", "edtKeTi", "edtRemark01", "edtRemark11"})
        if (line(name)->isReadOnly() == edit)
            return QString(name) + " out of step";
    for (const char *name : {"edtPP2", "edtPP10", "edtProjCost", "edtPP4Money", "edtPP11Money", "edtParameter", "edtCost"})
        if (number(name)->isReadOnly() == edit)
            return QString(name) + " out of step";
    for (const char *name : {"cbbMaker", "cbbAuditer"})
        if (Find<QComboBox>(name)->isEnabled() != edit)
            return QString(name) + " out of step";
    for (const char *name : {"dbgrdhBill", "dbgrdhBillDetail"})
        if (Find<DataGrid>(name)->isReadOnly() == edit)
            return QString(name) + " out of step";
    return edit ? "edit" : "browse";
}

QTreeWidgetItem *category(const QString &code)
{
    // An empty code picks the first top-level item, the root. Otherwise the first item whose text
    // starts with the code followed by '-' wins, so "01" cannot match an item for "0102".
    auto *tree = Find<QTreeWidget>("tvProjType");
    if (code.isEmpty())
        return tree->topLevelItem(0);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(code + '-'))
            return *it;
    // qFatal does not return, so a missing category ends the run instead of handing back a null
    // item.
    qFatal("no category %s", qPrintable(code));
}

void chooseCategory(const QString &code)
{
    Find<QTreeWidget>("tvProjType")->setCurrentItem(category(code));
}

QString today()
{
    return QDate::currentDate().toString("yyyy-MM-dd");
}

// One stored amount per charge row, in ChargeRows order, for the bill that is current in the
// dataset.
QVariantList sheetAmounts()
{
    QVariantList amounts;
    for (const ChargeRow &row : ChargeRows())
        amounts << scalar("select " + row.amountField + " from T_PlusCharge where BillCode = ?", {bills()->text("BillCode")});
    return amounts;
}

QStringList sheetTexts()
{
    QStringList texts;
    // Each amount's spin box is named "edt" plus the row's amount field. The texts come back as
    // shown, with two decimals.
    for (const ChargeRow &row : ChargeRows())
        texts << number(qPrintable("edt" + row.amountField))->text();
    return texts;
}

} // namespace

// Stands in for the desktop's program for files.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Registered as the handler for file URLs, so opening an attachment records its URL and
    // launches no program.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TstNavigation : public QObject {
    Q_OBJECT
    QString m_template; // the delivered database, made once
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<Messages::Recorder> m_boxes;

    // A workspace over a fresh copy of the delivered database (or, for the
    // server, a fresh PostgreSQL database with the same rows).
    void open(bool server = false, bool show = true)
    {
        // Every call starts a new scratch folder, which the workspace uses as its working folder
        // and which holds the configuration written below.
        m_folder.reset(new TestFolder);
        // The print menu entries come from this section. The "-" of Bill02 shows up as a separator
        // in printCalculatesFirst.
        QString config = "[PBillMenu]\nBill01=报价单\nBill02=-\nBill03=材料清单\n";
        if (server) {
            QString name;
            {
                // A new, uniquely named PostgreSQL database receives the installed schema and
                // rows. The block lets the QSqlDatabase handle go out of scope before
                // removeDatabase, which Qt otherwise warns about as a connection still in use.
                QSqlDatabase db = CreatePgDatabase("nav-install", &name);
                InstallDatabase(db);
                db.close();
            }
            QSqlDatabase::removeDatabase("nav-install");
            const PgServer pg = TestPgServer();
            config += QString("[Connection]\nData Source=%1:%2\nInitial Catalog=%3\nUser ID=%4\nPassword=\n"
                              "[ConnectMode]\nConnectMode=SQL\n")
                          .arg(pg.host).arg(pg.port).arg(name, pg.user);
        } else {
            QDir(m_folder->path()).mkpath("Database");
            QVERIFY(QFile::copy(m_template, m_folder->file("Database/Quotation.db")));
            config += "[ConnectMode]\nConnectMode=Access\n";
        }
        // The configuration must be written before the data module is created, because open()
        // reads it.
        m_folder->writeConfig(config);
        frmDM = new TfrmDM;
        // On failure the data module's own error text becomes the message of the failed check.
        QVERIFY2(frmDM->open(), qPrintable(frmDM->lastOpenError()));
        frmDM->CurOperator = Operator;
        frmNavigation = new TfrmNavigation;
        frmNavigation->resize(1400, 900);
        // show=false lets a test check the workspace before its first show, when captions are
        // still the defaults.
        if (show)
            frmNavigation->show();
        m_boxes.reset(new Messages::Recorder);
    }

    // The demo bill current, in the browse state.
    void openDemoBill()
    {
        QVERIFY(projects()->locate("MasterProjID", DemoProject));
        QVERIFY(bills()->locate("BillCode", DemoBill));
        // Eight lines confirms that the bill's lines were loaded, not just that the bill row was
        // located.
        QCOMPARE(lines()->recordCount(), 8);
    }

    // A new bill of the demo project, in the edit state.
    QString newBill()
    {
        // A new bill attaches to the current project, so the demo project is located first. The
        // click leaves the workspace in edit with the new bill current.
        projects()->locate("MasterProjID", DemoProject);
        click("btnNew");
        return bills()->text("BillCode");
    }

    void setLine(int row, const QString &field, const QVariant &value)
    {
        DataGrid *grid = Find<DataGrid>("dbgrdhBillDetail");
        // The column is looked up by field name, so a change of grid layout does not silently
        // write into another column.
        const int column = grid->dataModel()->columnOf(field);
        QVERIFY(column >= 0);
        // Writes through the grid's model as an editor would, so the dataset's own edit handling
        // runs.
        QVERIFY(grid->model()->setData(grid->model()->index(row, column), value));
    }

private slots:
    void initTestCase()
    {
        // Applies the application's look before any widget exists, so sizes and fonts match what
        // the operator sees.
        ApplyAppLook();
        TestFolder folder;
        // The process id in the name keeps concurrent runs from sharing or deleting each other's
        // template.
        m_template = QDir::temp().filePath("tst_navigation-" + QString::number(QCoreApplication::applicationPid()) + ".db");
        // A leftover file from an aborted run is removed first, so the template is always built
        // from scratch.
        QFile::remove(m_template);
        {
            // The handle is closed and goes out of scope before removeDatabase, so the connection
            // can be dropped without a warning.
            QSqlDatabase db = OpenSqlite(m_template, "template", true);
            db.close();
        }
        QSqlDatabase::removeDatabase("template");
    }

    void cleanupTestCase() { QFile::remove(m_template); }

    void cleanup()
    {
        m_boxes.reset();
        // These windows are made on demand by the workspace. Deleting and nulling them here makes
        // the next test's workspace create fresh ones.
        delete frmChoiceGoods;
        frmChoiceGoods = nullptr;
        delete frmFjCalc;
        frmFjCalc = nullptr;
        delete frmList;
        frmList = nullptr;
        // The workspace is deleted before the data module whose datasets it shows; the folder goes
        // last.
        delete frmNavigation;
        delete frmDM;
        frmDM = nullptr;
        m_folder.reset();
    }

    // Everything of a new bill is stored at once, before the operator types.
    void newBillIsStoredWithItsDefaults_data()
    {
        QTest::addColumn<bool>("defaultRates");
        QTest::addColumn<QVariantList>("rates");
        // The values are the rates of the default set in the delivered database. Without a default
        // set, each rate must be stored as 0.
        QTest::newRow("default rate set") << true << QVariantList{0.05, 0.1, 0.02, 0.03, 0.08, 0.17};
        QTest::newRow("no default rate set") << false << QVariantList{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    }

    void newBillIsStoredWithItsDefaults()
    {
        QFETCH(bool, defaultRates);
        QFETCH(QVariantList, rates);
        open();
        if (!defaultRates)
            exec("update T_Calc set Tdefault = ?", {false});
        // One second earlier than now, so a creation time truncated to whole seconds still passes
        // the check below.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

        const QString code = newBill();

        // Codes number the bills of the current day from 0001, so the first new bill today is
        // -0001.
        QCOMPARE(code, "PQ-" + today() + "-0001");
        QCOMPARE(frmDM->CurBillCode, code);
        QVERIFY(frmNavigation->IsNewBill);
        QCOMPARE(state(), QString("edit"));
        const QSqlRecord bill = frmDM->qryAll().select("select * from T_Bill where BillCode = ?", {code}).value(0);
        QCOMPARE(bill.value("MasterProjID").toString(), DemoProject);
        QCOMPARE(bill.value("MasterProjName").toString(), QStringLiteral("滨江花园住宅小区10kV配电工程"));
        QCOMPARE(bill.value("Amount").toDouble(), 1.0);
        QCOMPARE(bill.value("Parameter").toDouble(), 1.0);
        QCOMPARE(bill.value("Maker").toString(), Operator);
        QVERIFY(bills()->value("ProjDate").toDateTime() >= before);
        // A new bill is stored with one empty line and one charge sheet before anything is typed.
        // Amount and Parameter start at 1, and the enclosure (PP4Money) at 0.
        QCOMPARE(count("T_BillDetail", "BillCode = ?", {code}), 1);
        const QSqlRecord sheet = frmDM->qryAll().select("select * from T_PlusCharge where BillCode = ?", {code}).value(0);
        QCOMPARE(sheet.value("PP4Money").toDouble(), 0.0);
        QVariantList stored;
        for (const char *rate : {"PP2", "PP3", "PP6", "PP7", "PP9", "PP10"})
            stored << sheet.value(rate).toDouble();
        QCOMPARE(stored, rates);
        // Rates are shown with three decimals and money with two.
        QCOMPARE(number("edtPP10")->text(), QString::number(rates.last().toDouble(), 'f', 3));
        QCOMPARE(number("edtPP4Money")->text(), QString("0.00"));
        QCOMPARE(Find<QComboBox>("cbbMaker")->currentText(), Operator);
        QCOMPARE(lines()->recordCount(), 1);
        QCOMPARE(lines()->state(), DataSet::Edit);
        QVERIFY(m_boxes->shown().isEmpty());

        // The next bill of the day follows it.
        type(line("edtProjName"), QStringLiteral("2#出线柜"));
        click("btnSave");
        QCOMPARE(state(), QString("browse"));
        QCOMPARE(scalar("select ProjName from T_Bill where BillCode = ?", {code}).toString(), QStringLiteral("2#出线柜"));
        // After saving, the counter sees the stored -0001, so the next new bill gets -0002.
        QCOMPARE(newBill(), "PQ-" + today() + "-0002");
    }

    void newBillNeedsAProject()
    {
        open();
        // Category 0101 holds no project, so there is nothing a new bill could belong to.
        chooseCategory("0101"); // no project there
        QVERIFY(projects()->isEmpty());
        const int before = count("T_Bill");
        click("btnNew");
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("请选择项目所属的工程！")});
        QCOMPARE(m_boxes->shown().first().icon, Icon::Information);
        // The refusal stores nothing and leaves the workspace browsing.
        QCOMPARE(count("T_Bill"), before);
        QCOMPARE(state(), QString("browse"));
    }

    // "取消&C" of a new bill takes the bill with its lines and charge sheet,
    // even when another bill has become current meanwhile.
    void cancelNewBillRemovesAllOfIt_data()
    {
        QTest::addColumn<bool>("movedAway");
        QTest::newRow("new bill current") << false;
        QTest::newRow("another bill current") << true;
    }

    void cancelNewBillRemovesAllOfIt()
    {
        QFETCH(bool, movedAway);
        open();
        const QString code = newBill();
        // The added line is stored at once, so the new bill has two stored lines before the
        // cancel.
        click("btnAddRow");
        setLine(0, "GoodsName", QStringLiteral("熔断器"));
        QCOMPARE(count("T_BillDetail", "BillCode = ?", {code}), 2);
        // Moving to the demo bill checks that the cancel removes the new bill by its code rather
        // than whatever row is current.
        if (movedAway)
            QVERIFY(bills()->locate("BillCode", DemoBill));

        click("btnCancel");

        // The new bill, its lines and its sheet must all be gone. The demo bill must be untouched
        // and current, with its eight lines shown.
        QCOMPARE(count("T_Bill", "BillCode = ?", {code}), 0);
        QCOMPARE(count("T_BillDetail", "BillCode = ?", {code}), 0);
        QCOMPARE(count("T_PlusCharge", "BillCode = ?", {code}), 0);
        QCOMPARE(orphans(), 0);
        QCOMPARE(count("T_Bill", "BillCode = ?", {DemoBill}), 1);
        QCOMPARE(count("T_BillDetail", "BillCode = ?", {DemoBill}), 8);
        QCOMPARE(bills()->text("BillCode"), DemoBill);
        QCOMPARE(lines()->recordCount(), 8);
        QVERIFY(!frmNavigation->IsNewBill);
        QCOMPARE(state(), QString("browse"));
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void cancelEditRestoresTheBill()
    {
        open();
        openDemoBill();
        click("btnEdit");
        QVERIFY(!frmNavigation->IsNewBill);
        QCOMPARE(state(), QString("edit"));
        type(line("edtProjName"), QStringLiteral("改过的名称"));
        type(line("edtRemark05"), QStringLiteral("临时备注"));
        // Typed values reach the datasets at once, as the next two checks show. Cancel must
        // therefore restore both the screen and the stored rows.
        type(number("edtPP2"), "0.5");
        QCOMPARE(bills()->text("ProjName"), QStringLiteral("改过的名称"));
        QCOMPARE(charges()->number("PP2"), 0.5);

        click("btnCancel");

        QCOMPARE(state(), QString("browse"));
        QCOMPARE(line("edtProjName")->text(), QStringLiteral("1#低压进线柜"));
        QCOMPARE(line("edtRemark05")->text(), QString());
        // PP2 comes back to the stored 0.05, shown with three decimals.
        QCOMPARE(number("edtPP2")->text(), QString("0.050"));
        QCOMPARE(scalar("select ProjName from T_Bill where BillCode = ?", {DemoBill}).toString(), QStringLiteral("1#低压进线柜"));
        QCOMPARE(scalar("select PP2 from T_PlusCharge where BillCode = ?", {DemoBill}).toDouble(), 0.05);
        QCOMPARE(count("T_Bill", "BillCode = ?", {DemoBill}), 1);
    }

    // One click on a cell and typing edits that cell, also when the click
    // stores the line in edit and the lines are read again.
    void clickAndTypeEditsTheClickedCell()
    {
        open();
        openDemoBill();
        click("btnEdit");
        auto *grid = Find<DataGrid>("dbgrdhBillDetail");
        // The grid needs focus so that the click makes the cell current and the later key click
        // reaches it.
        grid->setFocus();
        const int amount = grid->dataModel()->columnOf("Amount");
        const QRect cell = grid->visualRect(grid->model()->index(2, amount));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // Row 2 of the demo bill holds the line the later query looks up by name; the Amount
        // column must be current after the click.
        QCOMPARE(lines()->recNo(), 2);
        QCOMPARE(grid->currentIndex().column(), amount);
        // The typed digit must land in Amount. No line may get "7" as its name, even if the lines
        // were reread after the click.
        QTest::keyClicks(grid, "7");
        click("btnSave");

        QCOMPARE(scalar("select Amount from T_BillDetail where BillCode = ? and GoodsName = ?",
                        {DemoBill, QStringLiteral("多功能电力仪表")}).toDouble(), 7.0);
        QCOMPARE(count("T_BillDetail", "GoodsName = '7'"), 0);
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // The workspace deletes what belongs to the bill itself, whether or not
    // the database would.
    void deleteBillLeavesNoOrphans_data()
    {
        QTest::addColumn<bool>("triggers");
        QTest::newRow("with the delete trigger") << true;
        QTest::newRow("without it") << false;
    }

    void deleteBillLeavesNoOrphans()
    {
        QFETCH(bool, triggers);
        open();
        // The delivered schema cascades the delete by this trigger. Dropping it shows that the
        // workspace deletes the lines and the sheet itself.
        if (!triggers)
            exec("drop trigger tr_T_Bill_delete");
        openDemoBill();
        click("btnDel");
        QCOMPARE(count("T_Bill", "BillCode = ?", {DemoBill}), 0);
        // The demo bill is the only bill, so the whole line and sheet tables must be empty.
        QCOMPARE(count("T_BillDetail"), 0);
        QCOMPARE(count("T_PlusCharge"), 0);
        QVERIFY(bills()->isEmpty());
        QVERIFY(lines()->isEmpty());
        QCOMPARE(state(), QString("browse"));
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // A refused bill or line is reported and stays in edit with what was
    // typed; a later save stores it.
    void saveFailureStaysInEdit_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("bill refused") << "T_Bill";
        QTest::newRow("line refused") << "T_BillDetail";
    }

    void saveFailureStaysInEdit()
    {
        QFETCH(QString, table);
        open();
        openDemoBill();
        click("btnEdit");
        type(line("edtProjName"), QStringLiteral("新名称"));
        setLine(0, "Amount", 2);
        // The trigger aborts any update of the chosen table with a known message, and the error
        // box's details must carry that message.
        exec(QString("create trigger refuse before update on %1 begin select raise(abort, '磁盘已满'); end").arg(table));

        click("btnSave");

        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().first().icon, Icon::Error);
        QVERIFY(m_boxes->shown().first().details.contains(QStringLiteral("磁盘已满")));
        // After the refused save, the edit state and what was typed both survive: the bill name,
        // and the line amount still pending in the dataset.
        QCOMPARE(state(), QString("edit"));
        QCOMPARE(line("edtProjName")->text(), QStringLiteral("新名称"));
        QCOMPARE(lines()->value("Amount").toDouble(), 2.0);
        QVERIFY(lines()->isEditing());

        // With the trigger gone, the same edit saves on a second click, and no new box appears.
        exec("drop trigger refuse");
        click("btnSave");
        QCOMPARE(state(), QString("browse"));
        QCOMPARE(scalar("select ProjName from T_Bill where BillCode = ?", {DemoBill}).toString(), QStringLiteral("新名称"));
        QCOMPARE(scalar("select Amount from T_BillDetail where BillCode = ? and GoodsName = ?",
                        {DemoBill, QStringLiteral("框架断路器")}).toDouble(), 2.0);
        QCOMPARE(m_boxes->shown().size(), 1);
    }

    // Another workstation stores the code just proposed here: the code is
    // made again and the save goes through once more.
    void codeTakenMeanwhileIsMadeAgain_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("table");
        QTest::newRow("bill") << false << "T_Bill";
        QTest::newRow("project") << false << "T_Proj";
        QTest::newRow("bill, server") << true << "T_Bill";
        QTest::newRow("project, server") << true << "T_Proj";
    }

    void codeTakenMeanwhileIsMadeAgain()
    {
        QFETCH(bool, server);
        QFETCH(QString, table);
        open(server);
        const bool bill = table == "T_Bill";
        const QString field = bill ? "BillCode" : "MasterProjID";
        // A second connection to the same database plays another workstation writing between this
        // station's code proposal and its insert.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(frmDM->conQ, "other-station");
        QVERIFY(other.open());
        QString taken;
        (bill ? bills() : projects())->setBeforePost([&](DataSet &ds) {
            if (!taken.isEmpty() || ds.state() != DataSet::Insert)
                return;
            taken = ds.text(field);
            // The second inserted column is only filler that the table requires. For a bill it is
            // MasterProjID and for a project it is MasterProjName.
            ScratchQuery(other).exec(QString("insert into %1 (%2, %3) values (?, ?)")
                                         .arg(table, field, bill ? "MasterProjID" : "MasterProjName"),
                                     {taken, QStringLiteral("另一工作站")});
        });

        QString stored;
        if (bill) {
            stored = newBill();
            QCOMPARE(taken, "PQ-" + today() + "-0001");
            // The taken code was -0001, so the code made again is -0002. The bill's line and sheet
            // must follow the code that was finally stored.
            QCOMPARE(stored, "PQ-" + today() + "-0002");
            QCOMPARE(frmDM->CurBillCode, stored);
            QCOMPARE(count("T_BillDetail", "BillCode = ?", {stored}), 1);
            QCOMPARE(count("T_PlusCharge", "BillCode = ?", {stored}), 1);
            QCOMPARE(state(), QString("edit"));
        } else {
            chooseCategory("0101");
            click("btnNewProj");
            projects()->setValue("MasterProjName", QStringLiteral("新厂房"));
            click("btnSaveProj");
            stored = projects()->text("MasterProjID");
            // The delivered database holds PJ-00001, so the code proposed first is PJ-00002 and
            // the code made again is PJ-00003.
            QCOMPARE(taken, QString("PJ-00002"));
            QCOMPARE(stored, QString("PJ-00003"));
            QVERIFY(!frmNavigation->IsProjectEditing());
        }
        // Each code is stored once: the other station's row and ours, with no duplicate and no
        // lost row.
        QCOMPARE(count(table, field + " = ?", {taken}), 1);
        QCOMPARE(count(table, field + " = ?", {stored}), 1);
        QVERIFY(m_boxes->shown().isEmpty());
        (bill ? bills() : projects())->setBeforePost({});
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other-station");
    }

    void projectNewAndSave()
    {
        open();
        // A new project needs a real category, so at the root the command is refused with a
        // message.
        chooseCategory(QString()); // the root
        click("btnNewProj");
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("请选择工程所属的类别后重新操作！")});
        QVERIFY(!frmNavigation->IsProjectEditing());

        chooseCategory("0102");
        click("btnNewProj");
        QVERIFY(frmNavigation->IsProjectEditing());
        QVERIFY(!Find<DataGrid>("dbgrdhProjList")->isReadOnly());
        QVERIFY(!button("btnNewProj")->isEnabled() && !button("btnDelProj")->isEnabled());
        QVERIFY(button("btnSaveProj")->isEnabled());
        // Bill commands stay off until the new project is stored, because a bill needs a stored
        // project.
        QVERIFY(!button("btnNew")->isEnabled()); // no bill under a project not yet stored
        // PJ-00002 is the next project code after the delivered PJ-00001, and the chosen category
        // is stored with the project.
        QCOMPARE(projects()->text("MasterProjID"), QString("PJ-00002"));
        QCOMPARE(projects()->text("MasterProjType"), QString("0102"));

        click("btnSaveProj");
        // An empty name is refused, the project stays in edit, and nothing is stored yet.
        QCOMPARE(m_boxes->texts().last(), QStringLiteral("工程名称不能为空！"));
        QVERIFY(frmNavigation->IsProjectEditing());
        QCOMPARE(count("T_Proj"), 1);

        projects()->setValue("MasterProjName", QStringLiteral("冷链仓库"));
        click("btnSaveProj");
        QVERIFY(!frmNavigation->IsProjectEditing());
        QVERIFY(Find<DataGrid>("dbgrdhProjList")->isReadOnly());
        QCOMPARE(scalar("select MasterProjType from T_Proj where MasterProjID = 'PJ-00002'").toString(), QString("0102"));
        // The two boxes are the root refusal and the empty-name refusal; a successful save adds
        // none.
        QCOMPARE(m_boxes->shown().size(), 2);

        // A renamed project keeps the name its bills were made with.
        chooseCategory(QString());
        QVERIFY(projects()->locate("MasterProjID", DemoProject));
        click("btnEditProj");
        projects()->setValue("MasterProjName", QStringLiteral("改名的工程"));
        click("btnSaveProj");
        QCOMPARE(scalar("select MasterProjName from T_Proj where MasterProjID = ?", {DemoProject}).toString(),
                 QStringLiteral("改名的工程"));
        // Bills copy the project name when made, so renaming the project does not touch the bill's
        // copy.
        QCOMPARE(scalar("select MasterProjName from T_Bill where BillCode = ?", {DemoBill}).toString(),
                 QStringLiteral("滨江花园住宅小区10kV配电工程"));
    }

    // Project editing can be left without a name: by "取消" or by Escape in
    // the project list, with what was typed dropped.
    void projectNewOrEditCanBeCancelled_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("escape");
        QTest::newRow("new, 取消") << true << false;
        QTest::newRow("new, Escape") << true << true;
        QTest::newRow("edit, Escape") << false << true;
    }

    void projectNewOrEditCanBeCancelled()
    {
        QFETCH(bool, isNew);
        QFETCH(bool, escape);
        open();
        chooseCategory(isNew ? "0102" : QString());
        if (!isNew)
            QVERIFY(projects()->locate("MasterProjID", DemoProject));
        click(isNew ? "btnNewProj" : "btnEditProj");
        QVERIFY(button("btnCancelProj")->isEnabled());
        auto *grid = Find<DataGrid>("dbgrdhProjList");
        const int name = grid->dataModel()->columnOf("MasterProjName");
        grid->setCurrentIndex(grid->model()->index(projects()->recNo(), name));
        // Opens the name cell's editor directly, so the typed name lives only in the editor and
        // the dataset.
        grid->edit(grid->currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
        QVERIFY(editor);
        editor->setText(QStringLiteral("不要的名称"));
        if (escape) {
            // The first Escape closes the cell editor. The second, on the grid, cancels the
            // project edit itself.
            QTest::keyClick(editor, Qt::Key_Escape);
            QTest::keyClick(grid, Qt::Key_Escape);
        } else {
            click("btnCancelProj");
        }
        QVERIFY(!frmNavigation->IsProjectEditing());
        QVERIFY(!projects()->isEditing());
        QVERIFY(grid->isReadOnly());
        QVERIFY(!button("btnCancelProj")->isEnabled());
        // Only the delivered project remains, and the unwanted name was never stored.
        QCOMPARE(count("T_Proj"), 1);
        QCOMPARE(count("T_Proj", "MasterProjName = ?", {QStringLiteral("不要的名称")}), 0);
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void projectDelete_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("deleted");
        const QString hasBills = QStringLiteral("该工程下还有报价项目，不能删除！请先删除其中的项目。");
        const QString ask = QStringLiteral("此操作不可恢复！您确定要删除所选的工程吗？");
        // A project with bills is refused with an information box, before any question is asked.
        QTest::newRow("with bills") << DemoProject << int(Messages::Ok) << QStringList{hasBills} << false;
        // An empty project is deleted only after the warning question is confirmed; the preset
        // answer decides.
        QTest::newRow("empty, declined") << "PJ-00009" << int(Messages::Cancel) << QStringList{ask} << false;
        QTest::newRow("empty, confirmed") << "PJ-00009" << int(Messages::Ok) << QStringList{ask} << true;
    }

    void projectDelete()
    {
        QFETCH(QString, project);
        QFETCH(int, answer);
        open();
        // An empty project in category 03 gives the delete tests a project without bills.
        exec("insert into T_Proj (MasterProjID, MasterProjName, MasterProjType) values ('PJ-00009', '空工程', '03')");
        projects()->refresh();
        QVERIFY(projects()->locate("MasterProjID", project));
        // The recorder returns this answer to the next question box instead of showing it.
        m_boxes->answer(answer);

        click("btnDelProj");

        QTEST(m_boxes->texts(), "texts");
        QTEST(count("T_Proj", "MasterProjID = ?", {project}) == 0, "deleted");
        // The demo bill survives every case, even a confirmed delete of the empty project.
        QCOMPARE(count("T_Bill", "BillCode = ?", {DemoBill}), 1);
        if (project == DemoProject)
            QCOMPARE(m_boxes->shown().first().icon, Icon::Information);
        else
            QCOMPARE(m_boxes->shown().first().icon, Icon::Warning);
    }

    // A category shows its projects and those of its sub-categories, and no
    // project whose code merely contains the category's code.
    void treeFiltersByPrefix_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("shown");
        // The root shows every project. "01" includes its sub-category 0102 but not 1001, whose
        // code only contains "01". The demo project sits in 0201, and 03 holds none.
        QTest::newRow("root") << QString() << QStringList{"PJ-00001", "PJ-00002", "PJ-00003", "PJ-00004"};
        QTest::newRow("01") << "01" << QStringList{"PJ-00002", "PJ-00003"};
        QTest::newRow("0201") << "0201" << QStringList{"PJ-00001"};
        QTest::newRow("03") << "03" << QStringList{};
    }

    void treeFiltersByPrefix()
    {
        QFETCH(QString, node);
        open();
        exec("insert into T_Proj (MasterProjID, MasterProjName, MasterProjType) values "
             "('PJ-00002', 'A', '01'), ('PJ-00003', 'B', '0102'), ('PJ-00004', 'C', '1001')");
        projects()->refresh();
        // Choosing 02 first checks that a later choice replaces the filter rather than narrowing
        // it further.
        chooseCategory("02"); // another filter first: the click replaces it
        chooseCategory(node);
        QStringList shown;
        for (int row = 0; row < projects()->recordCount(); ++row)
            shown << projects()->value(row, "MasterProjID").toString();
        QTEST(shown, "shown");
    }

    // 增行 stores the new line at once; the bill's first line is current
    // afterwards, in edit.
    void addRowLeavesFirstLineCurrent()
    {
        open();
        openDemoBill();
        click("btnEdit");
        lines()->moveTo(4);
        click("btnAddRow");
        // The new line is stored at once: nine stored lines, with the dataset still in Edit on the
        // first line.
        QCOMPARE(count("T_BillDetail", "BillCode = ?", {DemoBill}), 9);
        QCOMPARE(lines()->recordCount(), 9);
        QCOMPARE(lines()->recNo(), 0);
        QCOMPARE(lines()->text("GoodsName"), QStringLiteral("框架断路器"));
        QCOMPARE(lines()->state(), DataSet::Edit);
        QCOMPARE(Find<DataGrid>("dbgrdhBillDetail")->currentIndex().row(), 0);

        // btnDelRow removes the current line, the first one, both from the table and by its name.
        click("btnDelRow");
        QCOMPARE(count("T_BillDetail", "BillCode = ?", {DemoBill}), 8);
        QCOMPARE(count("T_BillDetail", "GoodsName = ?", {QStringLiteral("框架断路器")}), 0);
    }

    // With no bill in view there is nothing to calculate or print.
    void calculationNeedsABill_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("统计") << "btnCalc";
        QTest::newRow("print entry") << "mniBill01";
    }

    void calculationNeedsABill()
    {
        QFETCH(QString, command);
        open();
        exec("insert into T_Proj (MasterProjID, MasterProjName, MasterProjType) values ('PJ-00009', '空工程', '03')");
        projects()->refresh();
        QVERIFY(projects()->locate("MasterProjID", "PJ-00009"));
        QVERIFY(bills()->isEmpty());
        int previews = 0;
        // Any modal window, such as the preview, is counted, and there must be none.
        ModalHandler preview([&](QWidget *) { ++previews; });

        if (command == "btnCalc")
            click("btnCalc");
        else
            Find<QAction>(qPrintable(command))->trigger();

        QCOMPARE(m_boxes->texts(), QStringList{NoBill});
        QCOMPARE(m_boxes->shown().first().icon, Icon::Information);
        QCOMPARE(m_boxes->shown().first().caption, QStringLiteral("提示"));
        QCOMPARE(previews, 0);
        // Without a bill no charge sheet is made, and the table keeps only the demo bill.
        QVERIFY(charges()->isEmpty());
        QCOMPARE(count("T_Bill"), 1);
    }

    // The worked example, typed into the window: lines totalling 10000 and an
    // enclosure of 2000 with the default rates and formulas.
    void workedExampleThroughTheWindow_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }

    void workedExampleThroughTheWindow()
    {
        QFETCH(bool, server);
        open(server);
        const QString code = newBill();
        setLine(0, "GoodsName", QStringLiteral("框架断路器"));
        // 9962.5 × 1 + 12.5 × 3 = 10000, the line total the example needs.
        setLine(0, "OutPrice", 9962.5);
        setLine(0, "Amount", 1);
        click("btnAddRow");
        // Adding a line makes the first line current again, and the second line is still row 1 of
        // the grid.
        QCOMPARE(lines()->recNo(), 0);
        setLine(1, "GoodsName", QStringLiteral("指示灯"));
        setLine(1, "OutPrice", 12.5);
        setLine(1, "Amount", 3);
        type(number("edtPP4Money"), "2000");
        click("btnSave");
        QCOMPARE(state(), QString("browse"));
        DataGrid *grid = Find<DataGrid>("dbgrdhBillDetail");
        const QVector<GridColumn> &columns = grid->gridColumns();
        int amountColumn = -1;
        // The footer column is found by its field, so the check follows the amount column wherever
        // the grid puts it.
        for (int g = 0; g < columns.size(); ++g)
            if (columns[g].field == "TMoney")
                amountColumn = g;
        // The footer shows the line total with two decimals. Column 2's footer holds the total's
        // label.
        QCOMPARE(grid->footerText(amountColumn), QString("10000.00"));
        QCOMPARE(grid->footerText(2), QStringLiteral("栏目合计"));

        click("btnCalc");

        QVERIFY(m_boxes->shown().isEmpty());
        // With the default rates: 10000 + 500 (5%) + 1000 (10%) + 2000 enclosure = 13500. Then
        // 13500 + 270 (2%) + 405 (3%) = 14175, and 14175 + 1134 (8%) + 2409.75 (17%) = 17718.75,
        // which is also the bill's cost.
        QCOMPARE(sheetTexts(), (QStringList{"10000.00", "500.00", "1000.00", "2000.00", "13500.00", "270.00", "405.00",
                                            "14175.00", "1134.00", "2409.75", "17718.75"}));
        QCOMPARE(number("edtCost")->text(), QString("17718.75"));
        // Stored at once: nothing waits to be lost.
        QVERIFY(!charges()->isEditing() && !bills()->isEditing());
        QCOMPARE(state(), QString("browse"));
        // The stored sheet amounts and the bill's Cost must equal the shown numbers exactly, with
        // no rounding drift in the stored doubles.
        QCOMPARE(sheetAmounts(), (QVariantList{10000.0, 500.0, 1000.0, 2000.0, 13500.0, 270.0, 405.0, 14175.0, 1134.0,
                                               2409.75, 17718.75}));
        QCOMPARE(scalar("select Cost from T_Bill where BillCode = ?", {code}).toDouble(), 17718.75);
    }

    // The stored price follows the stored lines and rates: "保存&S" of an edit
    // that changed a line, a rate, the enclosure or the factor calculates
    // again; one that changed none keeps a price typed by hand; a failing
    // calculation stores nothing.
    void saveCalculatesWhenInputsChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<double>("cost");
        // The demo bill: lines 20714, the default rates, enclosure 3000 (or as changed).
        const auto price = [](double lines, double pp2, double enclosure, double factor) {
            const double direct = lines + lines * pp2 + lines * 0.1 + enclosure;
            const double subtotal = direct + direct * 0.02 + direct * 0.03;
            return (subtotal + subtotal * 0.08 + subtotal * 0.17) * factor;
        };
        // Amount 2 on the first line adds one more of that line, 12800, to the lines total.
        QTest::newRow("line") << "line" << price(20714 + 12800, 0.05, 0, 1);
        QTest::newRow("rate") << "rate" << price(20714, 0.5, 0, 1);
        QTest::newRow("enclosure") << "enclosure" << price(20714, 0.05, 1000, 1);
        QTest::newRow("factor") << "factor" << price(20714, 0.05, 0, 2);
        // A name-only edit leaves all inputs unchanged, so the hand-set cost of 12345 must survive
        // the save.
        QTest::newRow("name only, price by hand") << "name" << 12345.0;
        QTest::newRow("failing formula") << "failing" << 0.0;
    }

    void saveCalculatesWhenInputsChanged()
    {
        QFETCH(QString, change);
        QFETCH(double, cost);
        open();
        // The enclosure is set to 0 and the cost to 12345 first, so each case starts from known
        // numbers and a hand price that can be recognised.
        exec("update T_PlusCharge set PP4Money = 0 where BillCode = ?", {DemoBill});
        exec("update T_Bill set Cost = 12345 where BillCode = ?", {DemoBill});
        bills()->refresh();
        charges()->refresh();
        openDemoBill();
        click("btnEdit");
        if (change == "line")
            setLine(0, "Amount", 2);
        else if (change == "rate")
            type(number("edtPP2"), "0.5");
        else if (change == "enclosure")
            type(number("edtPP4Money"), "1000");
        else if (change == "factor")
            type(number("edtParameter"), "2");
        else
            type(line("edtProjName"), QStringLiteral("新名称"));
        if (change == "failing") {
            setLine(0, "Amount", 2);
            // "pc1+" cannot be evaluated, so the calculation during save fails. The line change
            // made just before must then not be stored either.
            exec("update FJCaption set GS05 = 'pc1+'");
            frmDM->tblFJCaption->refresh();
        }

        click("btnSave");

        if (change == "failing") {
            QCOMPARE(m_boxes->shown().size(), 1);
            QCOMPARE(state(), QString("edit"));
            // A failing save stores neither the cost nor the changed line amount and stays in edit
            // with one box.
            QCOMPARE(scalar("select Cost from T_Bill where BillCode = ?", {DemoBill}).toDouble(), 12345.0);
            QCOMPARE(scalar("select Amount from T_BillDetail where BillCode = ? and GoodsName = ?",
                            {DemoBill, QStringLiteral("框架断路器")}).toDouble(), 1.0);
            return;
        }
        QVERIFY(m_boxes->shown().isEmpty());
        QCOMPARE(state(), QString("browse"));
        const double stored = scalar("select Cost from T_Bill where BillCode = ?", {DemoBill}).toDouble();
        // Compared with a tolerance, because the expected value comes from the lambda's own double
        // arithmetic. The failure message prints both values to six decimals.
        QVERIFY2(qAbs(stored - cost) < 1e-6, qPrintable(QString("%1 %2").arg(stored, 0, 'f', 6).arg(cost, 0, 'f', 6)));
        const double lineTotal = scalar("select sum(OutPrice * Amount) from T_BillDetail where BillCode = ?", {DemoBill}).toDouble();
        // After a recalculation, row 1 of the sheet (ProjCost) equals the database's own sum of
        // price times amount.
        if (change != "name")
            QCOMPARE(scalar("select ProjCost from T_PlusCharge where BillCode = ?", {DemoBill}).toDouble(), lineTotal);
        QVERIFY(!bills()->isEditing() && !charges()->isEditing());
    }

    // "统计&T" in the browse state stores its results at once, or nothing.
    void calculationIsStoredAtOnce()
    {
        open();
        openDemoBill();
        // With PP2 at 0.5, the calculation must store PP2Money as 20714 × 0.5 = 10357 without
        // leaving any dataset in edit.
        exec("update T_PlusCharge set PP2 = 0.5 where BillCode = ?", {DemoBill});
        charges()->refresh();
        click("btnCalc");
        QVERIFY(!charges()->isEditing() && !bills()->isEditing());
        const double stored = scalar("select PP2Money from T_PlusCharge where BillCode = ?", {DemoBill}).toDouble();
        QCOMPARE(stored, 20714 * 0.5);
        QCOMPARE(scalar("select Cost from T_Bill where BillCode = ?", {DemoBill}).toDouble(), bills()->number("Cost"));

        exec("update T_PlusCharge set PP2 = 0.1 where BillCode = ?", {DemoBill});
        charges()->refresh();
        // "pc5*" breaks a later formula, so the second calculation fails. PP2Money must keep 10357
        // in the dataset and in the table even though PP2 is now 0.1.
        exec("update FJCaption set GS06 = 'pc5*'");
        frmDM->tblFJCaption->refresh();
        click("btnCalc");
        QCOMPARE(m_boxes->shown().size(), 1);
        QVERIFY(!charges()->isEditing() && !bills()->isEditing());
        QCOMPARE(charges()->number("PP2Money"), stored);
        QCOMPARE(scalar("select PP2Money from T_PlusCharge where BillCode = ?", {DemoBill}).toDouble(), stored);
    }

    // A print entry calculates first and previews only a calculated bill.
    void printCalculatesFirst()
    {
        open();
        openDemoBill();
        // Collected as class names, because the preview window no longer exists when the checks
        // run.
        QStringList previews; // the preview window is gone once it closes
        ModalHandler preview([&](QWidget *window) { previews << window->metaObject()->className(); });
        QMenu *menu = button("btnPrint")->menu();
        // Eight menu entries: action 1 is the separator made from "Bill02=-", and action 2 carries
        // the Bill03 caption from the configuration.
        QCOMPARE(menu->actions().size(), 8);
        QVERIFY(menu->actions().at(1)->isSeparator());
        QCOMPARE(menu->actions().at(2)->text(), QStringLiteral("材料清单"));

        exec("update T_PlusCharge set PP4Money = 5000 where BillCode = ?", {DemoBill});
        charges()->refresh();
        Find<QAction>("mniBill01")->trigger();
        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews.first(), QString(TfrmPreview::staticMetaObject.className()));
        // Row 5 with the default rates and an enclosure of 5000 is 20714 × (1 + 0.05 + 0.1) + 5000
        // = 28821.1, both shown and stored.
        QCOMPARE(charges()->number("PP5Money"), 20714 * 1.15 + 5000);
        // What was printed is what is stored.
        QCOMPARE(scalar("select PP5Money from T_PlusCharge where BillCode = ?", {DemoBill}).toDouble(), 20714 * 1.15 + 5000);
        QCOMPARE(scalar("select Cost from T_Bill where BillCode = ?", {DemoBill}).toDouble(), bills()->number("Cost"));
        QVERIFY(!charges()->isEditing() && !bills()->isEditing());

        // With a broken formula, the print must show an error box and no second preview.
        exec("update FJCaption set GS05 = 'pc1+'");
        frmDM->tblFJCaption->refresh();
        Find<QAction>("mniBill03")->trigger();
        QCOMPARE(previews.size(), 1);
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().first().icon, Icon::Error);
    }

    // One line total everywhere: the grid's footer, the charge sheet's row 1
    // and the printed bill add the line amounts alike, however many lines
    // and however their sum falls in binary.
    void lineTotalIsOneNumberEverywhere_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("amount");
        // 300 lines of 0.1 × 3 each amount to 0.3, and eleven lines of 0.1 × 0.05 each amount to
        // 0.005. Both are sums whose naive binary addition drifts away from the decimal total.
        QTest::newRow("300 lines of 0.1 x 3") << 300 << 3.0;
        QTest::newRow("11 lines of half a cent") << 11 << 0.05;
    }

    void lineTotalIsOneNumberEverywhere()
    {
        QFETCH(int, count);
        QFETCH(double, amount);
        open();
        // The report layouts are read from the program's Reports folder, named by an environment
        // variable. The folder is reset right after the print so later tests do not depend on it.
        SetReportsFolder(qEnvironmentVariable("ZANTOR_PROGRAM_DIR") + "/Reports");
        // All lines are replaced by the generated ones, so the totals depend only on the loop
        // below.
        exec("delete from T_BillDetail");
        for (int n = 0; n < count; ++n)
            exec("insert into T_BillDetail (BillCode, GoodsName, OutPrice, Amount) values (?, ?, 0.1, ?)",
                 {DemoBill, QStringLiteral("端子%1").arg(n + 1), amount});
        QVERIFY(projects()->locate("MasterProjID", DemoProject));
        QVERIFY(bills()->locate("BillCode", DemoBill));
        lines()->refresh();
        const QString pdf = m_folder->file("bill.pdf");
        // Answers the save dialog with the PDF path. Any other modal window is the preview, which
        // is asked to export a PDF and then to close.
        ModalHandler operatorHand([&](QWidget *window) {
            if (auto *dialog = qobject_cast<QFileDialog *>(window)) {
                dialog->selectFile(pdf);
                static_cast<QDialog *>(dialog)->accept();
                return;
            }
            window->findChild<QAction *>("btnExportPdf")->trigger();
            window->findChild<QAction *>("btnClose")->trigger();
        });

        Find<QAction>("mniBill01")->trigger();
        SetReportsFolder(QString());

        DataGrid *grid = Find<DataGrid>("dbgrdhBillDetail");
        int amountColumn = -1;
        for (int g = 0; g < grid->gridColumns().size(); ++g)
            if (grid->gridColumns()[g].field == "TMoney")
                amountColumn = g;
        const QString footer = grid->footerText(amountColumn);
        // The charge sheet's shown and stored row 1 must read exactly as the grid footer does,
        // with two decimals.
        QCOMPARE(number("edtProjCost")->text(), footer);
        QCOMPARE(QString::number(scalar("select ProjCost from T_PlusCharge where BillCode = ?", {DemoBill}).toDouble(), 'f', 2),
                 footer);
        QVERIFY(QFile::exists(pdf));
        QProcess text;
        // Needs pdftotext on the PATH. The PDF's text is split on whitespace, so the footer must
        // appear there as a whole word.
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QStringList printed = QString::fromUtf8(text.readAllStandardOutput()).split(QRegularExpression("\\s+"));
        QVERIFY2(printed.contains(footer), qPrintable(footer));
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // The footer shows every digit of a sum: a column too narrow for it widens.
    void footerShowsTheWholeNumber()
    {
        open();
        openDemoBill();
        // One line at 33.33333 and seven at 0.5 give the quantity footer 36.83333, with every
        // decimal kept.
        exec("update T_BillDetail set Amount = 33.33333 where BillCode = ? and GoodsName = ?",
             {DemoBill, QStringLiteral("框架断路器")});
        exec("update T_BillDetail set Amount = 0.5 where BillCode = ? and GoodsName <> ?",
             {DemoBill, QStringLiteral("框架断路器")});
        lines()->refresh();
        DataGrid *grid = Find<DataGrid>("dbgrdhBillDetail");
        int quantity = -1;
        for (int g = 0; g < grid->gridColumns().size(); ++g)
            if (grid->gridColumns()[g].field == "Amount")
                quantity = g;
        QCOMPARE(grid->footerText(quantity), QString("36.83333"));
        // grab() forces layout and painting, and the short wait lets deferred column resizing run
        // before the width is read.
        frmNavigation->grab();
        QTest::qWait(20);
        const int width = grid->horizontalHeader()->sectionSize(grid->viewColumn(quantity));
        // The column must fit the footer's text plus a margin of 9 pixels.
        QVERIFY2(width >= grid->fontMetrics().horizontalAdvance("36.83333") + 9, qPrintable(QString::number(width)));
    }

    // The edit buttons of the customer and goods columns act only while the
    // bill is edited: the contact list as picker, then the goods picker.
    void gridEditButtons_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("pickers");
        QTest::newRow("browse") << false << 0;
        QTest::newRow("edit") << true << 2;
    }

    void gridEditButtons()
    {
        QFETCH(bool, edit);
        open();
        openDemoBill();
        if (edit)
            click("btnEdit");
        QList<QWidget *> shown;
        ModalHandler operatorPlays([&](QWidget *window) { shown << window; });
        // The signals are emitted directly, as the grid's cell buttons would do. Only while
        // editing do they open the contact list and then the goods picker.
        emit Find<DataGrid>("dbgrdhBill")->editButtonClicked("CoutName");
        emit Find<DataGrid>("dbgrdhBillDetail")->editButtonClicked("GoodsName");
        QTEST(shown.size(), "pickers");
        if (!shown.isEmpty()) {
            QCOMPARE(shown.first(), static_cast<QWidget *>(frmList));
            QCOMPARE(shown.last(), static_cast<QWidget *>(frmChoiceGoods));
        }
        QCOMPARE(state(), QString(edit ? "edit" : "browse"));
        // Opening the pickers changes nothing stored: the same eight lines and the same customer
        // name.
        QCOMPARE(count("T_BillDetail", "BillCode = ?", {DemoBill}), 8);
        QCOMPARE(scalar("select CoutName from T_Bill where BillCode = ?", {DemoBill}).toString(),
                 QStringLiteral("示例置业发展有限公司"));
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // "费率" hands a chosen rate set to the charge sheet.
    void rateButtonTakesAChosenRateSet()
    {
        open();
        openDemoBill();
        click("btnEdit");
        ModalHandler operatorPlays([](QWidget *window) {
            // "费率" opens frmFjCalc modally in select mode, and the chosen set's rates are handed
            // to the sheet.
            QCOMPARE(window, static_cast<QWidget *>(frmFjCalc));
            QVERIFY(frmFjCalc->IsSelectMode());
            frmDM->tblT_Calc->locate("Name", QStringLiteral("优惠费率"));
            frmFjCalc->btnSelectClick();
        });
        Find<QAbstractButton>("btn1")->click();
        QCOMPARE(number("edtPP2")->text(), QString("0.030"));
        // The chosen set's rates appear at once with three decimals; after saving, PP3 is stored
        // as well.
        QCOMPARE(number("edtPP10")->text(), QString("0.130"));
        click("btnSave");
        QCOMPARE(scalar("select PP3 from T_PlusCharge where BillCode = ?", {DemoBill}).toDouble(), 0.08);
    }

    // Entering the maker box lists the staff and keeps the name the bill holds.
    void staffBoxKeepsItsName()
    {
        open();
        openDemoBill();
        click("btnEdit");
        auto *maker = Find<QComboBox>("cbbMaker");
        // The staff list is empty until the box gets focus, then it fills in the background; QTRY
        // waits for the five names.
        QCOMPARE(maker->count(), 0);
        maker->setFocus();
        QTRY_COMPARE(maker->count(), 5);
        QCOMPARE(maker->itemText(0), QStringLiteral("张伟"));
        // Filling the list keeps the name the bill already holds, both in the box and in the
        // dataset.
        QCOMPARE(maker->currentText(), QStringLiteral("王芳"));
        QCOMPARE(bills()->text("Maker"), QStringLiteral("王芳"));
        maker->setCurrentIndex(2);
        click("btnSave");
        QCOMPARE(scalar("select Maker from T_Bill where BillCode = ?", {DemoBill}).toString(), QStringLiteral("李强"));
    }

    // A name chosen from the open list, by mouse or by keyboard, is what the
    // box and the bill keep.
    void staffChosenFromTheList_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::newRow("mouse") << true;
        QTest::newRow("keyboard") << false;
    }

    void staffChosenFromTheList()
    {
        QFETCH(bool, mouse);
        open();
        openDemoBill();
        click("btnEdit");
        // The popup needs an active window to open and take input reliably.
        frmNavigation->activateWindow();
        auto *maker = Find<QComboBox>("cbbMaker");
        maker->setFocus();
        QTRY_COMPARE(maker->count(), 5);
        maker->showPopup();
        QAbstractItemView *list = maker->view();
        QTRY_VERIFY(list->isVisible());
        if (mouse) {
            const QRect item = list->visualRect(list->model()->index(2, 0));
            QTest::mouseMove(list->viewport(), item.center());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        } else {
            // Starting at item 1, Down then Return picks item 2, the same item the mouse case
            // clicks.
            list->setCurrentIndex(list->model()->index(1, 0));
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        }
        QTRY_VERIFY(!list->isVisible());
        // Lets the events queued after the popup closes reach the box and the dataset before the
        // checks.
        QTest::qWait(50);
        QCOMPARE(maker->currentText(), QStringLiteral("李强"));
        QCOMPARE(bills()->text("Maker"), QStringLiteral("李强"));
        click("btnSave");
        QCOMPARE(scalar("select Maker from T_Bill where BillCode = ?", {DemoBill}).toString(), QStringLiteral("李强"));
    }

    // An attachment inside the working folder is kept relative to it, one
    // elsewhere by its full path; "查看" opens it in any state.
    void attachment()
    {
        open();
        openDemoBill();
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath("图纸.pdf");
        // Empty files are enough, because only their paths matter here.
        for (const QString &path : {m_folder->file("说明.txt"), outside}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Each call installs its own handler, which picks the file in the dialog that the
        // attachment button opens.
        auto choose = [](const QString &path) {
            ModalHandler operatorPlays([&](QWidget *window) {
                auto *dialog = qobject_cast<QFileDialog *>(window);
                QVERIFY(dialog);
                dialog->selectFile(path);
                static_cast<QDialog *>(dialog)->accept();
            });
            Find<QAction>("edtFilesEditButton")->trigger();
        };
        // In browse the button does nothing, so no path is stored.
        choose(outside); // browse: nothing happens
        QCOMPARE(line("edtFiles")->text(), QString());

        click("btnEdit");
        choose(outside);
        // A file outside the working folder is stored by its cleaned absolute path, and a file
        // inside it relative to the folder with "./".
        QCOMPARE(line("edtFiles")->text(), QDir::cleanPath(outside));
        choose(m_folder->file("说明.txt"));
        QCOMPARE(line("edtFiles")->text(), QStringLiteral("./说明.txt"));
        click("btnSave");

        UrlCatcher catcher;
        // Opening goes through QDesktopServices, so the catcher sees the attachment resolved back
        // to its absolute path.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        Find<QAbstractButton>("btn2")->click();
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(m_folder->file("说明.txt"))});
    }

    // Item and source texts: the defaults until the window is first shown,
    // then the formula record's, read once.
    void captionsComeFromTheFormulaRecordOnce()
    {
        // Opened without showing, so the labels still carry the texts built into the workspace.
        open(false, false);
        QCOMPARE(Find<QLabel>("lblXM06")->text(), QStringLiteral("(6).包装费"));
        QCOMPARE(Find<QLabel>("lblLY01")->text(), QStringLiteral("承继元件合计金额"));
        QCOMPARE(Find<QLabel>("lblXM11")->text(), QStringLiteral("造      价"));
        exec("update FJCaption set XM02 = '(2).辅材', LY01 = '元件合计'");
        frmDM->tblFJCaption->refresh();

        frmNavigation->show();
        // The first show reads the formula record: the delivered texts, plus the change made just
        // before.
        QCOMPARE(Find<QLabel>("lblXM06")->text(), QStringLiteral("(6).包装费计"));
        QCOMPARE(Find<QLabel>("lblXM02")->text(), QStringLiteral("(2).辅材"));
        QCOMPARE(Find<QLabel>("lblLY01")->text(), QStringLiteral("元件合计"));
        QCOMPARE(Find<QLabel>("lblLY10")->text(), QStringLiteral("(8) X"));

        // Later changes are not read again on another show; the captions come from the record
        // once.
        exec("update FJCaption set XM02 = '(2).又改了'");
        frmDM->tblFJCaption->refresh();
        frmNavigation->hide();
        frmNavigation->show();
        QCOMPARE(Find<QLabel>("lblXM02")->text(), QStringLiteral("(2).辅材"));
    }

    // An MDI child that closing only minimises; "项目报价" brings it back maximised.
    void livesInTheMdiArea()
    {
        open(false, false);
        QMdiArea area;
        area.resize(1200, 800);
        area.show();
        TfrmNavigation *made = frmNavigation;
        // Open reuses the existing workspace. It places it in a maximised sub-window, and closing
        // that sub-window only minimises it.
        TfrmNavigation::Open(&area);
        QCOMPARE(frmNavigation, made);
        auto *frame = qobject_cast<QMdiSubWindow *>(frmNavigation->parentWidget());
        QVERIFY(frame && frame->isMaximized());
        frame->close();
        QVERIFY(frame->isMinimized());
        QCOMPARE(area.subWindowList().size(), 1);
        TfrmNavigation::Open(&area);
        QVERIFY(frame->isMaximized() && frmNavigation->isVisible());
        QCOMPARE(area.subWindowList().size(), 1);
        // The stack area would delete its children at the end of the test, and cleanup deletes
        // frmNavigation as well. Detaching it leaves cleanup the only owner.
        frmNavigation->setParent(nullptr); // the area goes first here
    }

    // The workspace as the estimator sees it: a bill of twenty lines at
    // 1400x900, every caption and number of the charge sheet in full.
    void looksRight()
    {
        open();
        openDemoBill();
        // Twelve more lines give the twenty lines the layout must show.
        for (int n = 0; n < 12; ++n)
            exec("insert into T_BillDetail (BillCode, GoodsName, GoodsSpec, Units, InPrice, OutPrice, Amount) "
                 "values (?, ?, 'RT18-32 10A', '只', 3.5, 6.8, ?)",
                 {DemoBill, QStringLiteral("熔断器%1").arg(n + 1), n + 1});
        lines()->refresh();
        QCOMPARE(lines()->recordCount(), 20);
        click("btnCalc");
        QTest::qWait(20);
        const QImage shot = frmNavigation->grab().toImage();
        const QString out = qEnvironmentVariable("NAV_GRAB");
        // Setting NAV_GRAB saves the screenshot to that path for a look by eye.
        if (!out.isEmpty())
            shot.save(out);

        auto *sheet = frmNavigation->findChild<QWidget *>("pnlChargeSheet");
        QVERIFY(sheet->isVisible());
        // Every label of the charge sheet must be visible and wide enough for its full text.
        for (QLabel *label : sheet->findChildren<QLabel *>()) {
            QVERIFY2(label->isVisible(), qPrintable(label->text()));
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
        }
        for (QAbstractSpinBox *box : sheet->findChildren<QAbstractSpinBox *>()) {
            QVERIFY2(box->isVisible(), qPrintable(box->objectName()));
            // Spin boxes need room for their text plus a small margin.
            QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(box->text()) + 8, qPrintable(box->objectName()));
        }
        QCOMPARE(number("edtPP11Money")->text(), QString("%1").arg(charges()->number("PP11Money"), 0, 'f', 2));
        QCOMPARE(number("edtPP9")->text(), QString("0.080"));
        for (const char *group : {"grpProjType", "grpProjList", "grpBill", "grpBillInfo", "grpPlusCharge", "grpBillDetail"})
            QVERIFY2(frmNavigation->findChild<QWidget *>(group)->isVisible(), group);
    }

    // --- several stations on one server database ---------------------------

    // F5 (and the visible "刷新&R") shows what another station stored: a new
    // project, a changed line; the selected project, bill and line stay.
    void refreshShowsOtherStations()
    {
        open(true);
        // The refresh button is checked only on the server connection, where other stations can
        // write.
        QVERIFY(button("btnRefresh")->isVisibleTo(frmNavigation));
        openDemoBill();
        lines()->moveTo(3);
        // Record ids rather than row numbers, so the selection can be checked across the reread.
        const qint64 line = lines()->currentId();
        const qint64 bill = bills()->currentId();
        const int projectCount = projects()->recordCount();

        // A second data module on the same server database acts as another station with its own
        // connection.
        TfrmDM stationB;
        QVERIFY2(stationB.open(), qPrintable(stationB.lastOpenError()));
        stationB.qryAll().exec("insert into T_Proj (MasterProjID, MasterProjName, MasterProjType) values (?, ?, ?)",
                               {"PJ-00777", QStringLiteral("二号站的工程"), projects()->text("MasterProjType")});
        stationB.qryAll().exec("update T_BillDetail set Remark = ? where ID = ?", {QStringLiteral("二号站改过"), line});

        QApplication::setActiveWindow(frmNavigation);
        Find<DataGrid>("dbgrdhBillDetail")->setFocus();
        // F5 must reach the workspace from a focused grid, so the window is made active first.
        QTest::keyClick(Find<DataGrid>("dbgrdhBillDetail"), Qt::Key_F5);
        QCOMPARE(projects()->recordCount(), projectCount + 1);
        QCOMPARE(projects()->text("MasterProjID"), DemoProject);
        QCOMPARE(bills()->currentId(), bill);
        // After the refresh the same project, bill and line stay current, and the other station's
        // change is shown.
        QCOMPARE(lines()->currentId(), line);
        QCOMPARE(lines()->text("Remark"), QStringLiteral("二号站改过"));
        QVERIFY(projects()->locate("MasterProjID", "PJ-00777"));
        QVERIFY(m_boxes->shown().isEmpty());

        // Not while a bill is edited: that would store it half-typed.
        QVERIFY(projects()->locate("MasterProjID", DemoProject));
        click("btnEdit");
        // Refreshing is disabled while a bill is edited and comes back after the cancel.
        QVERIFY(!button("btnRefresh")->isEnabled());
        click("btnCancel");
        QVERIFY(button("btnRefresh")->isEnabled());
    }

    // A print reads the bill and its lines again before it calculates: a
    // line another station changed counts; a bill it deleted is not printed.
    void printRereadsTheBill()
    {
        open(true);
        openDemoBill();
        int previews = 0;
        ModalHandler preview([&](QWidget *) { ++previews; });
        Find<QAction>("mniBill01")->trigger();
        QCOMPARE(previews, 1);
        // Taken after the first print has calculated, so ProjCost reflects the stored lines.
        const double before = charges()->number("ProjCost");
        const qint64 line = lines()->currentId();
        const double price = lines()->number("OutPrice");
        QVERIFY(price > 0);

        TfrmDM stationB;
        QVERIFY2(stationB.open(), qPrintable(stationB.lastOpenError()));
        // Ten more of the current line at its price must raise the next print's row 1 by 10 ×
        // price, both shown and stored.
        stationB.qryAll().exec("update T_BillDetail set Amount = Amount + 10 where ID = ?", {line});
        Find<QAction>("mniBill01")->trigger();
        QCOMPARE(previews, 2);
        QCOMPARE(charges()->number("ProjCost"), before + 10 * price);
        QCOMPARE(scalar("select ProjCost from T_PlusCharge where BillCode = ?", {DemoBill}).toDouble(), before + 10 * price);

        // Once the bill is deleted elsewhere, the print is refused with a message, no preview
        // appears, and the bill list is reread without it.
        stationB.qryAll().exec("delete from T_Bill where BillCode = ?", {DemoBill});
        Find<QAction>("mniBill01")->trigger();
        QCOMPARE(previews, 2);
        QCOMPARE(m_boxes->texts(),
                 QStringList{QStringLiteral("这个项目已被其他工作站删除，不能打印。项目列表已重新读取。")});
        QVERIFY(!bills()->locate("BillCode", DemoBill));
    }

    // A bill deleted at one station while another edits it: the other's new
    // line and its save are refused (no line outlives its bill), and the
    // operator may drop the edit and read the lists again.
    void deletedBillTakesNoLines_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("add a line") << "btnAddRow";
        QTest::newRow("save") << "btnSave";
    }
    void deletedBillTakesNoLines()
    {
        QFETCH(QString, command);
        open(true);
        openDemoBill();
        click("btnEdit");
        if (command == "btnSave") {
            click("btnAddRow");
            setLine(0, "GoodsName", QStringLiteral("新加的元件"));
        }
        TfrmDM stationB;
        QVERIFY2(stationB.open(), qPrintable(stationB.lastOpenError()));
        stationB.qryAll().exec("delete from T_Bill where BillCode = ?", {DemoBill});

        // The recorder answers Yes to the question, so the edit is dropped and the lists are
        // reread.
        m_boxes->answer(Messages::Yes);
        click(qPrintable(command));
        // Either command, adding a line or saving, must ask exactly one question instead of
        // storing lines for a bill that no longer exists.
        QCOMPARE(m_boxes->texts().size(), 1);
        QVERIFY2(m_boxes->shown()[0].icon == Icon::Question, qPrintable(m_boxes->texts().join('|')));
        QCOMPARE(m_boxes->shown()[0].text,
                 QStringLiteral("这个项目已被其他工作站删除，它的修改和货物明细不能再保存。\r\n\r\n"
                                "是否放弃修改并重新读取项目列表？"));
        QCOMPARE(state(), QString("browse"));
        // No line of the deleted bill is left behind, not even the line added during the edit.
        QCOMPARE(count("T_BillDetail", "BillCode = ?", {DemoBill}), 0);
        QCOMPARE(orphans(), 0);
        QVERIFY(!bills()->locate("BillCode", DemoBill));
    }
};

// Creates a full QApplication, which is needed for the windows, the MDI area and the simulated
// input.
QTEST_MAIN(TstNavigation)
#include "tst_navigation.moc"
