/*
 * Tests CalculateCost, which fills the eleven amount fields of a bill's T_PlusCharge record from
 * the line total, rates, enclosure amount and JavaScript formulas kept in FJCaption, then sets the
 * bill's Cost. init copies the database into a fresh folder, adds a bill with known inputs and
 * opens four DataSets, with lines and charges following the bill as master. Cases compare sheet()
 * against WorkedRows and inspect the scripts passed back through evaluated. They also check that a
 * failure throws AppError, leaves rows from the failing one onward untouched and keeps the bill in
 * Browse.
 */
#include "AppError.h"
#include "ChargeRows.h"
#include "CostCalculation.h"
#include "DataSet.h"
#include "Money.h"
#include "ScratchQuery.h"
#include "TestEnv.h"
#include <QJSEngine>
#include <QtTest>
#include <memory>

// Each case works on its own copy of the delivered database: the delivered
// formula record, plus one bill of its own whose charge sheet holds the
// rates 0.05 0.1 0.02 0.03 0.08 0.17, the enclosure 2000 and, in every
// computed row, the old amount -1; its two lines total 10000.
class TestCostCalculation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void defaultFormulasMatchDeliveredRecord();
    void workedExample();
    void deliveredDemoBillRecalculatesToItsSheet();
    void billWithoutLines();
    void lineTotalIsFixedPoint();
    void emptyInput_data();
    void emptyInput();
    void formulaFailureStopsAtItsRow_data();
    void formulaFailureStopsAtItsRow();
    void globalsKeptBetweenRuns();
    void factorScalesCost_data();
    void factorScalesCost();

private:
    // Runs SQL straight on the connection, bypassing the DataSets, so tests call refresh()
    // afterwards where a DataSet must see the change.
    void exec(const QString &sql, const QVariantList &values = {}) { ScratchQuery(m_db).exec(sql, values); }
    void openDataSets(const QString &billCode);
    // Uses the member engine, so script globals from earlier runs stay visible, which
    // globalsKeptBetweenRuns depends on.
    void run(QStringList *evaluated = nullptr) { CalculateCost(m_engine, *m_bill, *m_charges, *m_lines, *m_formulas, evaluated); }
    // Returns the AppError message, or an empty string when the run succeeds.
    QString failure(QStringList *evaluated = nullptr);
    QVariantList sheet() const;
    void setFormula(int row, const QString &formula);

    std::unique_ptr<TestFolder> m_folder;
    QSqlDatabase m_db;
    std::unique_ptr<DataSet> m_bill, m_charges, m_lines, m_formulas;
    // Lives as long as the test object, not one case, so globals one case assigns stay in the
    // engine for later cases.
    QJSEngine m_engine;
};

// The bill init inserts, distinct from the delivered bill PQ-2026-12-01-0001 that
// deliveredDemoBillRecalculatesToItsSheet opens.
static const QString Code = "PQ-2026-12-02-0001";
// From the inputs: pc1 = 9962.5 + 3×12.5 = 10000, pc2 = pc1×0.05, pc3 = pc1×0.1, pc4 = 2000, pc5 =
// 13500, pc6 = 13500×0.02, pc7 = 13500×0.03, pc8 = 14175, pc9 = 14175×0.08, pc10 = 14175×0.17,
// pc11 = 14175 + 1134 + 2409.75.
static const QVariantList WorkedRows = {10000.0, 500.0, 1000.0, 2000.0, 13500.0, 270.0,
                                        405.0,   14175.0, 1134.0, 2409.75, 17718.75};
// What init stores: -1 in every computed row and 2000 in the enclosure row 4, so an untouched row
// shows as its old value.
static const QVariantList OldRows = {-1.0, -1.0, -1.0, 2000.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0};

void TestCostCalculation::init()
{
    m_folder = std::make_unique<TestFolder>();
    // Connection "calc" on the folder's copy; cleanup removes it by that name.
    m_db = OpenSqlite(m_folder->file("Quotation.db"), "calc", true);
    exec("insert into T_Bill (BillCode, MasterProjID, Amount, Parameter, Cost) values (?, 'PJ-00001', 1, 1, -1)", {Code});
    exec("insert into T_PlusCharge (BillCode, PP2, PP3, PP6, PP7, PP9, PP10, ProjCost, PP2Money, PP3Money, PP4Money, "
         "PP5Money, PP6Money, PP7Money, PP8Money, PP9Money, PP10Money, PP11Money) "
         "values (?, 0.05, 0.1, 0.02, 0.03, 0.08, 0.17, -1, -1, -1, 2000, -1, -1, -1, -1, -1, -1, -1)", {Code});
    // The two lines total 9962.5 + 37.5 = 10000, row 1 of WorkedRows.
    exec("insert into T_BillDetail (BillCode, GoodsName, OutPrice, Amount) values (?, '框架断路器', 9962.5, 1)", {Code});
    exec("insert into T_BillDetail (BillCode, GoodsName, OutPrice, Amount) values (?, '指示灯', 12.5, 3)", {Code});
    openDataSets(Code);
}

void TestCostCalculation::openDataSets(const QString &billCode)
{
    m_formulas = std::make_unique<DataSet>(m_db, "FJCaption");
    m_bill = std::make_unique<DataSet>(m_db, "T_Bill");
    m_lines = std::make_unique<DataSet>(m_db, "T_BillDetail");
    m_charges = std::make_unique<DataSet>(m_db, "T_PlusCharge");
    // The computed TMoney field is added before open, and master links are set before the detail
    // sets open, so lines and charges hold only the located bill's rows.
    AddTMoneyField(*m_lines);
    m_lines->setMaster(m_bill.get(), "BillCode", "BillCode");
    m_charges->setMaster(m_bill.get(), "BillCode", "BillCode");
    m_formulas->open();
    m_bill->open();
    m_lines->open();
    m_charges->open();
    QVERIFY(m_bill->locate("BillCode", billCode));
}

void TestCostCalculation::cleanup()
{
    // Every DataSet and m_db are released before removeDatabase, since Qt warns when a connection
    // is removed while still in use.
    m_charges.reset();
    m_lines.reset();
    m_bill.reset();
    m_formulas.reset();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase("calc");
    m_folder.reset();
}

QString TestCostCalculation::failure(QStringList *evaluated)
{
    try {
        run(evaluated);
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

QVariantList TestCostCalculation::sheet() const
{
    QVariantList amounts;
    // One value per ChargeRows() entry, in row order, so index i is row i+1.
    for (const ChargeRow &row : ChargeRows())
        amounts << m_charges->value(row.amountField);
    return amounts;
}

void TestCostCalculation::setFormula(int row, const QString &formula)
{
    // Writes the formula of row number row (1-based) into the current FJCaption record and posts
    // it, so the next run reads it.
    m_formulas->setValue(ChargeRowAt(row).formulaField, formula);
    m_formulas->post();
}

// The settings window's "默认" restores what the delivered database holds.
void TestCostCalculation::defaultFormulasMatchDeliveredRecord()
{
    for (const ChargeRow &row : ChargeRows()) {
        QCOMPARE(m_formulas->text(row.captionField), row.defaultCaption);
        if (row.hasFormula())
            QCOMPARE(m_formulas->text(row.formulaField), row.defaultFormula);
        if (!row.sourceField.isEmpty())
            QCOMPARE(m_formulas->text(row.sourceField), row.defaultSource);
    }
}

void TestCostCalculation::workedExample()
{
    QStringList evaluated;
    run(&evaluated);
    QCOMPARE(sheet(), WorkedRows);
    QCOMPARE(m_bill->number("Cost"), 17718.75);

    // Rows 1 and 4 take the line total and the enclosure rather than a formula, leaving nine
    // scripts; index 1 is row 3 and index 8 is row 11.
    QCOMPARE(evaluated.size(), 9);
    // Each script assigns every rate and the pc values already known, then ends with the row's
    // formula.
    QCOMPARE(evaluated[1], QString("var pp2=0.05;pp3=0.1;pp6=0.02;pp7=0.03;pp9=0.08;pp10=0.17;pc1=10000;pc2=500;pc1*pp3"));
    QCOMPARE(evaluated[8], QString("var pp2=0.05;pp3=0.1;pp6=0.02;pp7=0.03;pp9=0.08;pp10=0.17;pc1=10000;pc2=500;"
                                   "pc3=1000;pc4=2000;pc5=13500;pc6=270;pc7=405;pc8=14175;pc9=1134;pc10=2409.75;"
                                   "pc8+pc9+pc10"));

    // Pending, not stored.
    QCOMPARE(m_charges->state(), DataSet::Edit);
    QCOMPARE(m_bill->state(), DataSet::Edit);
    // Direct reads still find -1 in both tables, so the run only leaves edits pending in the
    // DataSets.
    QCOMPARE(ScratchQuery(m_db).scalar("select PP11Money from T_PlusCharge where BillCode = ?", {Code}).toDouble(), -1.0);
    QCOMPARE(ScratchQuery(m_db).scalar("select Cost from T_Bill where BillCode = ?", {Code}).toDouble(), -1.0);
}

// The delivered sheet was made by these formulas: a recalculation lands on
// exactly the stored doubles, binary tails included.
void TestCostCalculation::deliveredDemoBillRecalculatesToItsSheet()
{
    openDataSets("PQ-2026-12-01-0001");
    const QVariantList stored = sheet();
    const double cost = m_bill->number("Cost");
    // Only rows the run computes are cleared, so a match proves the run recomputed them rather
    // than keeping the stored values.
    for (const ChargeRow &row : ChargeRows())
        if (row.hasFormula() || row.number == 1)
            m_charges->setValue(row.amountField, 0);
    run();
    const QVariantList recalculated = sheet();
    for (int i = 0; i < stored.size(); ++i)
        QVERIFY2(recalculated[i].toDouble() == stored[i].toDouble(), qPrintable(QString("row %1").arg(i + 1)));
    QVERIFY(m_bill->number("Cost") == cost);
}

void TestCostCalculation::billWithoutLines()
{
    exec("delete from T_BillDetail where BillCode = ?", {Code});
    m_lines->refresh();
    run();
    // With pc1 = 0: pc5 = 2000, pc6 = 40, pc7 = 60, pc8 = 2100, pc9 = 168, pc10 = 357, pc11 =
    // 2625.
    QCOMPARE(sheet(), (QVariantList{0.0, 0.0, 0.0, 2000.0, 2000.0, 40.0, 60.0, 2100.0, 168.0, 357.0, 2625.0}));
    QCOMPARE(m_bill->number("Cost"), 2625.0);
}

// Row 1 is the lines' TMoney summed in four decimals: ten lines of 0.1 make
// exactly 1, where adding doubles would not; the amount of a line being
// edited counts as typed.
void TestCostCalculation::lineTotalIsFixedPoint()
{
    exec("delete from T_BillDetail where BillCode = ?", {Code});
    for (int i = 0; i < 10; ++i)
        exec("insert into T_BillDetail (BillCode, OutPrice, Amount) values (?, 0.1, 1)", {Code});
    exec("insert into T_BillDetail (BillCode, OutPrice, Amount) values (?, 3, 0.33333)", {Code});
    exec("insert into T_BillDetail (BillCode, GoodsName) values (?, '待定')", {Code});
    m_lines->refresh();
    QCOMPARE(m_lines->value(10, "TMoney").toDouble(), 0.9999);
    QVERIFY(m_lines->value(11, "TMoney").isNull());
    // Ten lines of 1 plus 0.9999; the line with no price or amount has a null TMoney and adds
    // nothing.
    QVERIFY(SumTMoney(*m_lines) == 1.9999);

    m_lines->moveTo(11);
    m_lines->setValue("OutPrice", 0.00015);
    m_lines->setValue("Amount", 1);
    QCOMPARE(m_lines->value("TMoney").toDouble(), 0.0002);
    run();
    // The edited line counts as its pending 0.0002: 1.9999 + 0.0002.
    QVERIFY(m_charges->number("ProjCost") == 2.0001);
}

void TestCostCalculation::emptyInput_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rowsDone"); // rows set before the stop
    for (const ChargeRow &row : ChargeRows())
        if (row.hasRate())
            QTest::newRow(qPrintable(row.rateField)) << row.rateField
                                                    << QString("费率“%1”为空，不能作为数值参与计算。").arg(row.rateField) << 0;
    // An empty enclosure stops at row 4, after rows 1 to 3 are set.
    QTest::newRow("enclosure") << "PP4Money" << "壳体金额“PP4Money”为空，不能作为数值参与计算。" << 3;
}

void TestCostCalculation::emptyInput()
{
    QFETCH(QString, field);
    QFETCH(QString, message);
    QFETCH(int, rowsDone);
    exec(QString("update T_PlusCharge set %1 = null where BillCode = ?").arg(field), {Code});
    m_charges->refresh();
    QCOMPARE(failure(), message);
    const QVariantList expected = WorkedRows.mid(0, rowsDone) + OldRows.mid(rowsDone);
    // Row 4 is skipped: it is the field made null, so neither its old nor its worked value
    // applies.
    QCOMPARE(sheet().mid(0, 3), expected.mid(0, 3));
    QCOMPARE(sheet().mid(4), expected.mid(4));
    QCOMPARE(m_bill->number("Cost"), -1.0);
    QCOMPARE(m_bill->state(), DataSet::Browse);
    // With no row written, the charges record never enters Edit.
    if (rowsDone == 0)
        QCOMPARE(m_charges->state(), DataSet::Browse);
}

void TestCostCalculation::formulaFailureStopsAtItsRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown name") << 7 << "pc12*pp7"
                                  << "第(7)行公式“pc12*pp7”引用了未定义的名称：ReferenceError: pc12 is not defined";
    QTest::newRow("syntax error") << 2 << "pc1*pp2+" << "第(2)行公式“pc1*pp2+”有语法错误：SyntaxError: ";
    QTest::newRow("type error") << 3 << "pc1.x.y" << "第(3)行公式“pc1.x.y”有类型错误：TypeError: ";
    QTest::newRow("text result") << 9 << "'abc'" << "第(9)行公式“'abc'”的结果“abc”不是有效的数值。";
    QTest::newRow("division by zero") << 10 << "pc8/0" << "第(10)行公式“pc8/0”的结果“Infinity”不是有效的数值。";
    // A blank formula counts as empty, and the message names the formula field (GS05) rather than
    // the text.
    QTest::newRow("empty formula") << 5 << "  " << "第(5)行的计算公式“GS05”为空。";
    // The engine is stopped after the limit, and the restored run below proves it still evaluates
    // afterwards.
    QTest::newRow("endless formula") << 6 << "while(true){}"
                                     << "第(6)行公式“while(true){}”的计算超过3秒仍未结束，已中止。";
}

void TestCostCalculation::formulaFailureStopsAtItsRow()
{
    QFETCH(int, row);
    QFETCH(QString, formula);
    QFETCH(QString, message);
    setFormula(row, formula);
    // startsWith, since the engine's text after the error type is not fixed.
    QVERIFY(failure().startsWith(message));
    // Rows before the failing one hold worked values; that row and later ones keep their old
    // amounts.
    QCOMPARE(sheet(), WorkedRows.mid(0, row - 1) + OldRows.mid(row - 1));
    QCOMPARE(m_bill->number("Cost"), -1.0);
    QCOMPARE(m_bill->state(), DataSet::Browse);

    // The engine takes the next run as before.
    setFormula(row, ChargeRows()[row - 1].defaultFormula);
    run();
    QCOMPARE(sheet(), WorkedRows);
}

// pc11 is assigned by no row: a formula sees what an earlier evaluation left
// in the engine, and fails on an engine that never had it. A changed formula
// counts from the next run on.
void TestCostCalculation::globalsKeptBetweenRuns()
{
    // Besides producing the row's value, this formula leaves pc11 as a global in m_engine.
    setFormula(11, "pc11=pc8+pc9+pc10");
    run();
    QCOMPARE(m_charges->number("PP11Money"), 17718.75);

    setFormula(9, "pc8*pp9+pc11");
    run();
    // Row 9 now adds pc11 as left by the previous run: 1134 + 17718.75.
    QCOMPARE(m_charges->number("PP9Money"), 1134 + 17718.75);

    QJSEngine fresh;
    QStringList evaluated;
    try {
        CalculateCost(fresh, *m_bill, *m_charges, *m_lines, *m_formulas, &evaluated);
        QFAIL("a fresh engine has no pc11");
    } catch (const AppError &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("第(9)行公式“pc8*pp9+pc11”引用了未定义的名称：ReferenceError: pc11 is not defined"));
    }
    // The failing script still carried pc1 to pc8; only pc11 was missing.
    QVERIFY(evaluated.last().endsWith("pc8=14175;pc8*pp9+pc11"));
}

void TestCostCalculation::factorScalesCost_data()
{
    QTest::addColumn<QVariant>("factor");
    QTest::addColumn<QVariant>("cost");
    // Cost is pc11 times Parameter: 17718.75 × 1.1, 0 for a zero factor, and null for a null
    // factor.
    QTest::newRow("1.1") << QVariant(1.1) << QVariant(17718.75 * 1.1);
    QTest::newRow("0") << QVariant(0.0) << QVariant(0.0);
    QTest::newRow("empty") << QVariant() << QVariant();
}

void TestCostCalculation::factorScalesCost()
{
    QFETCH(QVariant, factor);
    QFETCH(QVariant, cost);
    m_bill->setValue("Parameter", factor);
    run();
    QCOMPARE(m_bill->value("Cost"), cost);
}

QTEST_GUILESS_MAIN(TestCostCalculation)
#include "tst_costcalculation.moc"
