/*
 * Checks FloatToCnMoney, which writes an amount as Chinese capital-number money text. It uses
 * units from 分 up through 万 and 亿, folds inner zeros to one 零, adds 整 when no fen is written, and
 * marks a negative sign with 负. From 10^13 upward the rows expect Arabic digits instead, and NaN
 * or infinity gives an empty string.
 */
#include "CnMoney.h"
#include <QtTest>
#include <cmath>
#include <limits>

class TestCnMoney : public QObject {
    Q_OBJECT
private slots:
    void capitals_data();
    void capitals();
};

void TestCnMoney::capitals_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("all places") << 1234.56 << "壹仟贰佰叁拾肆元伍角陆分";
    QTest::newRow("inner zeros fold to one") << 1005.0 << "壹仟零伍元整";
    QTest::newRow("zeros before 元") << 100000.0 << "壹拾万元整";
    QTest::newRow("zero") << 0.0 << "零元整";
    QTest::newRow("negative jiao") << -0.5 << "负伍角整";
    QTest::newRow("亿万 becomes 亿零") << 100000000.0 << "壹亿零元整";
    QTest::newRow("ten") << 10.0 << "壹拾元整";
    QTest::newRow("ten and a half") << 10.5 << "壹拾元伍角整";
    QTest::newRow("fen only") << 0.05 << "伍分";
    // -0.001 rounds to zero fen, yet the sign is kept, so only 负 and 整 remain.
    QTest::newRow("negative rounding to nothing") << -0.001 << "负整";
    QTest::newRow("exact half rounds up") << 0.125 << "壹角叁分";
    // 2.675 is stored as a double slightly below the half, so it rounds to 67 fen rather than 68.
    QTest::newRow("binary value below the half") << 2.675 << "贰元陆角柒分";
    QTest::newRow("zero jiao before fen") << 3.07 << "叁元零柒分";
    QTest::newRow("demo bill price") << 36777.69375 << "叁万陆仟柒佰柒拾柒元陆角玖分";
    QTest::newRow("万 and 亿 with inner zeros") << 120030004.5 << "壹亿贰仟零叁万零肆元伍角整";
    QTest::newRow("largest in capitals") << 9999999999999.99 << "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
    QTest::newRow("10^13 in digits") << 1e13 << "10000000000000元";
    // Rounding to the fen happens before the range is chosen: .996 carries into 10^13, which is
    // then written in digits.
    QTest::newRow("rounds up to 10^13") << 9999999999999.996 << "10000000000000元";
    QTest::newRow("negative beyond capitals keeps cents") << -12345678901234.5 << "负12345678901234.50元";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "";
}

void TestCnMoney::capitals()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(FloatToCnMoney(amount), text);
}

QTEST_APPLESS_MAIN(TestCnMoney)
#include "tst_cnmoney.moc"
