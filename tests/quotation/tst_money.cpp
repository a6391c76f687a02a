/*
 * Checks the money helpers TMoney and ExactSum and the number formatter NumberText, purely as
 * functions of their inputs with no GUI. TMoney is checked as price times amount in four-decimal
 * fixed point: first the amount, then the product, is rounded half to even to four decimals.
 * ExactSum is expected to add footer values to the sum of their exact decimal units. NumberText is
 * expected to print at most fifteen significant digits, in plain form from 0.00001 up to fifteen
 * integer digits and in E notation outside that. Results are compared as exact shortest text, so
 * any off-by-one-ulp result fails.
 */
#include "Money.h"
#include "NumberText.h"
#include <QtTest>
#include <limits>

// Results are compared by their shortest round-trip text, so a binary
// neighbour (0.30000000000000004 for 0.3) fails where a fuzzy compare would pass.
static QString exact(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void tmoney_data();
    void tmoney();
    void tmoneyOfEmptyFields();
    void exactSum_data();
    void exactSum();
    void numberText_data();
    void numberText();
};

// Each row lists the price, the amount and the shortest text of the expected result.
void TestMoney::tmoney_data()
{
    QTest::addColumn<double>("outPrice");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << 12.5 << 3.0 << "37.5";
    QTest::newRow("negative") << -12.5 << 3.0 << "-37.5";
    // The amount is rounded first: 0.33333 becomes 0.3333, and 3 × 0.3333 gives 0.9999, where the
    // unrounded product would round to 1.
    QTest::newRow("amount to four decimals first") << 3.0 << 0.33333 << "0.9999";
    QTest::newRow("amount half to even, up") << 1.0 << 0.33335 << "0.3334";
    QTest::newRow("amount half to even, down") << 1.0 << 0.33325 << "0.3332";
    // 0.00005 × 1 is exactly half a unit of the fourth decimal. Half to even goes down to 0, while
    // 0.00015 goes up to 0.0002 and 0.00025 goes down to 0.0002.
    QTest::newRow("product half to even, down to 0") << 0.00005 << 1.0 << "0";
    QTest::newRow("product half to even, up") << 0.00015 << 1.0 << "0.0002";
    QTest::newRow("product half to even, down") << 0.00025 << 1.0 << "0.0002";
    QTest::newRow("negative half") << -0.00015 << 1.0 << "-0.0002";
    // 0.00005 × 3 = 0.00015 is a half produced only by the multiplication, and half to even rounds
    // it up to 0.0002.
    QTest::newRow("half made by the product") << 0.00005 << 3.0 << "0.0002";
    QTest::newRow("below half") << 0.000049999 << 1.0 << "0";
    // 1.005 is stored in binary slightly below 1.005, yet the result must still be the decimal
    // 1.005.
    QTest::newRow("binary fraction held below its decimal") << 1.005 << 1.0 << "1.005";
    QTest::newRow("binary product") << 0.1 << 3.0 << "0.3";
    QTest::newRow("decimals of both") << 19.99 << 0.7 << "13.993";
    QTest::newRow("rounded product") << 0.3333 << 0.3333 << "0.1111";
    QTest::newRow("amount below half a unit") << 2.5 << 0.00004 << "0";
    // 99999999999.9999 × 10000 = 999999999999999, which still fits the fixed-point arithmetic
    // exactly.
    QTest::newRow("large") << 99999999999.9999 << 10000.0 << "999999999999999";
    QTest::newRow("large with decimals") << 123456789.1234 << 1000.5 << "123518517517.9617";
    // Products this large are still expected to come out exactly, as 3e+20 and 1e+40.
    QTest::newRow("very large") << 1e20 << 3.0 << "3e+20";
    QTest::newRow("past the fixed point") << 1e30 << 1e10 << "1e+40";
    QTest::newRow("zero") << 0.0 << 5.0 << "0";
}

void TestMoney::tmoney()
{
    QFETCH(double, outPrice);
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(exact(TMoney(outPrice, amount)), expected);
}

void TestMoney::tmoneyOfEmptyFields()
{
    // A null price or a null amount gives a null result, not 0. An integer QVariant amount is
    // accepted like a double.
    QVERIFY(TMoney(QVariant(), QVariant(3.0)).isNull());
    QVERIFY(TMoney(QVariant(12.5), QVariant()).isNull());
    QCOMPARE(exact(TMoney(QVariant(12.5), QVariant(3)).toDouble()), QString("37.5"));
}

// Footers add exactly: quantities keep every decimal, and line amounts add
// up to the same double as the sum of their fixed-point units.
void TestMoney::exactSum_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<double>("sum");
    QTest::newRow("nothing") << QVector<double>{} << 0.0;
    QTest::newRow("quantities of five decimals")
        << QVector<double>{33.33333, 33.5} << 66.83333;
    // TMoney(0.1, 3) is 0.3. Adding it naively 1000 times in binary drifts away from 300, but
    // ExactSum must return exactly 300.
    QTest::newRow("1000 amounts of 0.3") << QVector<double>(1000, TMoney(0.1, 3)) << 300.0;
    // TMoney(0.1, 0.05) is 0.005, and eleven of them must add to exactly 0.055.
    QTest::newRow("11 half cents") << QVector<double>(11, TMoney(0.1, 0.05)) << 0.055;
    // Mixed signs and magnitudes: 0.1 − 0.3 + 1e9 must be exactly 999999999.8.
    QTest::newRow("signs") << QVector<double>{0.1, -0.3, 1e9} << 999999999.8;
}

void TestMoney::exactSum()
{
    QFETCH(QVector<double>, values);
    // QTEST compares against the "sum" column with QCOMPARE semantics for doubles, so this check
    // is not exact text.
    QTEST(ExactSum(values), "sum");
}

void TestMoney::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero prints as "0", with no minus sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("integer") << 10000.0 << "10000";
    QTest::newRow("fraction") << 0.1 << "0.1";
    QTest::newRow("binary sum") << 0.1 + 0.2 << "0.3";
    // 14175 × 0.17 in binary is not exactly 2409.75, but fifteen significant digits round the
    // difference away.
    QTest::newRow("binary product") << 14175 * 0.17 << "2409.75";
    QTest::newRow("negative") << -2409.75 << "-2409.75";
    QTest::newRow("fifteen digits") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("rounded last digit") << 2.0 / 3 << "0.666666666666667";
    QTest::newRow("smallest plain") << 0.00001 << "0.00001";
    // Plain form keeps fifteen significant digits even after leading zeros, so the last shown
    // digit rounds: …012345678 becomes …012346.
    QTest::newRow("small plain") << 0.0000123456789012345678 << "0.0000123456789012346";
    // Below 0.00001 the form switches to E notation with a capital E and no plus sign or padded
    // exponent.
    QTest::newRow("below 0.00001") << 0.0000099 << "9.9E-6";
    QTest::newRow("small") << 1.5e-7 << "1.5E-7";
    QTest::newRow("small negative") << -2.5e-6 << "-2.5E-6";
    QTest::newRow("fifteen digits before the point") << 123456789012345.0 << "123456789012345";
    // Sixteen integer digits cannot be shown in fifteen significant digits, so E notation takes
    // over.
    QTest::newRow("sixteen digits before the point") << 1234567890123456.0 << "1.23456789012346E15";
    // 999999999999999.9 rounds to fifteen significant digits as 1E15, which has sixteen integer
    // digits and so is printed with an exponent.
    QTest::newRow("rounds up to sixteen digits") << 999999999999999.9 << "1E15";
    QTest::newRow("large") << 1e20 << "1E20";
    QTest::newRow("large negative") << -3.25e21 << "-3.25E21";
    QTest::newRow("largest") << std::numeric_limits<double>::max() << "1.79769313486232E308";
    // The smallest subnormal still prints with fifteen significant digits.
    QTest::newRow("smallest") << std::numeric_limits<double>::denorm_min() << "4.94065645841247E-324";
}

void TestMoney::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(NumberText(value), expected);
}

// No QApplication widgets are needed, so a GUI-less core application is enough.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
