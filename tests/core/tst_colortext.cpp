/*
 * Checks conversion between colour text and RgbColor. HexToColor drops '#', quote characters and
 * runs of three spaces, then reads the first three pairs of characters as hex bytes. A pair that
 * does not parse gives 0, and a short last pair is read as its single digit. ColorToHex clamps
 * each component into 0..255 and writes two lower-case hex digits per component after '#'.
 */
#include "ColorText.h"
#include <QtTest>

// Registers RgbColor so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(RgbColor)

namespace QTest {
// QCOMPARE prints mismatched RgbColor values through this as "r,g,b"; QTest frees the returned
// string with delete[], hence qstrdup.
template <>
char *toString(const RgbColor &c)
{
    return qstrdup(QByteArray::number(c.red) + "," + QByteArray::number(c.green) + "," + QByteArray::number(c.blue));
}
} // namespace QTest

class TestColorText : public QObject {
    Q_OBJECT
private slots:
    void hexToColor_data();
    void hexToColor();
    void colorToHex_data();
    void colorToHex();
};

void TestColorText::hexToColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<RgbColor>("color");
    QTest::newRow("red") << "#ff0000" << RgbColor{255, 0, 0};
    QTest::newRow("without #") << "ff0000" << RgbColor{255, 0, 0};
    QTest::newRow("upper case") << "#0A0B0C" << RgbColor{10, 11, 12};
    QTest::newRow("three digits") << "#F00" << RgbColor{240, 0, 0};
    // "FFF" splits into "FF" and "F", giving 255 and 15; there is no third pair, so blue is 0.
    QTest::newRow("single digit pair") << "#FFF" << RgbColor{255, 15, 0};
    QTest::newRow("empty") << "" << RgbColor{0, 0, 0};
    QTest::newRow("bad pair only") << "#ffzz80" << RgbColor{255, 0, 128};
    QTest::newRow("sign is not a digit") << "-1ff+1" << RgbColor{0, 255, 0};
    QTest::newRow("quoted") << "\"#12ab34\"" << RgbColor{18, 171, 52};
    QTest::newRow("several #") << "##12#34#56" << RgbColor{18, 52, 86};
    QTest::newRow("runs of three spaces") << "#12   34      56" << RgbColor{18, 52, 86};
    // The lone space stays part of the first pair, " 1", which gives 0; "23" and "45" give 35 and
    // 69.
    QTest::newRow("a lone space stays") << "# 12345" << RgbColor{0, 35, 69};
    QTest::newRow("extra digits ignored") << "#1122334455" << RgbColor{17, 34, 51};
    QTest::newRow("non-ASCII digits") << "#１２0000" << RgbColor{0, 0, 0};
}

void TestColorText::hexToColor()
{
    QFETCH(QString, text);
    QFETCH(RgbColor, color);
    QCOMPARE(HexToColor(text), color);
}

void TestColorText::colorToHex_data()
{
    QTest::addColumn<RgbColor>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("blue") << RgbColor{0, 0, 255} << "#0000ff";
    QTest::newRow("lower case, padded") << RgbColor{10, 171, 1} << "#0aab01";
    QTest::newRow("white") << RgbColor{255, 255, 255} << "#ffffff";
    QTest::newRow("out of range clamped") << RgbColor{300, -4, 16} << "#ff0010";
}

void TestColorText::colorToHex()
{
    QFETCH(RgbColor, color);
    QFETCH(QString, text);
    QCOMPARE(ColorToHex(color), text);
}

QTEST_GUILESS_MAIN(TestColorText)
#include "tst_colortext.moc"
