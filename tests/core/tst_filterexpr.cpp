/*
 * Tests FilterExpr's parsing and evaluation of filter text, and the LikeMatch function on its own.
 * Each filter text is parsed once and tried on the four fixed rows from Rows(). The rows it keeps
 * are written as a mask of ones and zeros and compared with the expected mask. Malformed text must
 * make parse throw an AppError whose message has a fixed prefix. LikeMatch is called directly on
 * pairs of value and pattern.
 */
#include "AppError.h"
#include "FilterExpr.h"
#include <QtTest>

namespace {

// The rows every expression is tried on; field names are looked up without
// regard to case, as the data set does.
QVector<QVariantMap> Rows()
{
    // Row 0 has a quote in Name and a true Flag; row 2 has NULL Price and Flag and an upper-case
    // Code; row 3 holds Price as the text "2" and an empty Code.
    QVariantMap r0{{"type", "0101"}, {"name", "A'B box"}, {"price", 3.5}, {"code", "x"}, {"flag", true}};
    QVariantMap r1{{"type", "0201"}, {"name", "Switch"}, {"price", 10}, {"code", "y"}, {"flag", false}};
    QVariantMap r2{{"type", "01"}, {"name", "ab_c"}, {"price", QVariant()}, {"code", "X"}, {"flag", QVariant()}};
    QVariantMap r3{{"type", "1001"}, {"name", "开关柜"}, {"price", QString("2")}, {"code", ""}, {"flag", false}};
    return {r0, r1, r2, r3};
}

// Builds one character per row, e.g. "1010" when rows 0 and 2 match; the getter lowercases the
// asked field, so "Type" and "TYPE" find the same key.
QString Matches(const FilterExpr &expr)
{
    QString mask;
    for (const QVariantMap &row : Rows())
        mask += expr.matches([&](const QString &field) { return row.value(field.toLower()); }) ? '1' : '0';
    return mask;
}

} // namespace

class TestFilterExpr : public QObject {
    Q_OBJECT
private slots:
    void evaluates_data();
    void evaluates();
    void refusesBadText_data();
    void refusesBadText();
    void likeMatch_data();
    void likeMatch();
};

void TestFilterExpr::evaluates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // one character per row of Rows()

    // Text of spaces only parses to a filter that keeps every row.
    QTest::newRow("empty text keeps all") << "  " << "1111";
    QTest::newRow("prefix") << "Type like '01%'" << "1010";
    QTest::newRow("contains, keyword case") << "type LIKE '%01%'" << "1111";
    QTest::newRow("one character") << "Type like '_1%'" << "1010";
    // Two quotes inside a literal stand for one, so the pattern is %A'B% and only row 0 matches.
    QTest::newRow("doubled quote") << "Name like '%A''B%'" << "1000";
    QTest::newRow("like ignores case") << "Name like '%b%'" << "1010";
    QTest::newRow("underscore is a wildcard") << "Name like 'a__c'" << "0010";
    QTest::newRow("chinese") << "Name like '%关%'" << "0001";
    QTest::newRow("not like") << "Name not like '%b%'" << "0101";
    // Row 0 equals 3.5, row 2 is NULL and row 3's "2" counts as 2, so only row 1 passes.
    QTest::newRow("greater, empty and null excluded") << "Price > 3.5" << "0100";
    QTest::newRow("greater or equal") << "Price >= 3.5" << "1100";
    QTest::newRow("less: null is no number") << "Price < 3.5" << "0001";
    QTest::newRow("number held as text") << "Price <= 2" << "0001";
    QTest::newRow("equal number") << "Price = 10" << "0100";
    // <> holds for NULL, unlike the other comparisons, so row 2 joins rows 1 and 3.
    QTest::newRow("not equal holds for null") << "Price <> 3.5" << "0111";
    QTest::newRow("negative number") << "Price > -1" << "1101";
    QTest::newRow("text compare ignores case") << "Code = 'x'" << "1010";
    QTest::newRow("text not equal") << "Code <> 'y'" << "1011";
    QTest::newRow("empty text") << "Code = ''" << "0001";
    // A quoted right side compares as text: "3.5" sorts after "3", while "10" and "2" sort before
    // it, and NULL is excluded.
    QTest::newRow("against quoted number is text") << "Price > '3'" << "1000";
    QTest::newRow("boolean as number") << "Flag = 1" << "1000";
    // Row 2's NULL flag matches neither 1 nor 0.
    QTest::newRow("boolean false") << "Flag = 0" << "0101";
    QTest::newRow("bracketed field") << "[Name] = 'switch'" << "0100";
    // Only row 1 has Price > 3.5, and its Code y fails both inner conditions, so the not holds
    // there.
    QTest::newRow("nested not and or")
        << "Price > 3.5 and not (Code = 'x' or Code <> 'y')" << "0100";
    // Read as not (Price > 3.5): rows 0, 2 and 3 pass, including row 2 whose Price is NULL.
    QTest::newRow("not binds to one condition") << "not Price > 3.5" << "1011";
    // Groups as Code = 'x' or (Type = '1001' and Price = 2): rows 0 and 2 match on Code ignoring
    // case, row 3 through the and.
    QTest::newRow("and before or") << "Code = 'x' or Type = '1001' and Price = 2" << "1011";
    QTest::newRow("parentheses") << "(Code = 'x' or Type = '1001') and Price = 2" << "0001";
    QTest::newRow("excluded codes")
        << "Code <> 'x' and Code <> 'y'" << "0001";
    QTest::newRow("upper-case keywords") << "NAME = 'Switch' AND NOT type LIKE '01%'" << "0100";
}

void TestFilterExpr::evaluates()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Matches(FilterExpr::parse(text)), expected);
}

void TestFilterExpr::refusesBadText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("like without pattern") << "Type like";
    QTest::newRow("pattern not quoted") << "Type like 01";
    QTest::newRow("open quote") << "Name = 'abc";
    QTest::newRow("missing close paren") << "(Code = 'x'";
    QTest::newRow("extra close paren") << "Code = 'x')";
    QTest::newRow("no operator") << "Code 'x'";
    QTest::newRow("no right side") << "Code = ";
    QTest::newRow("starts with and") << "and Code = 'x'";
    QTest::newRow("doubled operator") << "Code == 'x'";
    QTest::newRow("two conditions without and") << "Code = 'x' Type = 'y'";
    QTest::newRow("number glued to name") << "Price > 3abc";
    QTest::newRow("unknown character") << "Code = 'x' & Type = 'y'";
    QTest::newRow("lone not") << "not";
    QTest::newRow("minus before text") << "Price = -'x'";
    QTest::newRow("empty search field") << " like '%abc%'";
}

void TestFilterExpr::refusesBadText()
{
    QFETCH(QString, text);
    // parse must throw; reaching QFAIL means the text was accepted.
    try {
        FilterExpr::parse(text);
        QFAIL("parsed");
    } catch (const AppError &e) {
        // Every refusal message begins with the same prefix; the full message is printed on
        // failure.
        QVERIFY2(e.message().startsWith("过滤条件有误："), qPrintable(e.message()));
    }
}

void TestFilterExpr::likeMatch_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expected");
    QTest::newRow("whole value") << "abc" << "abc" << true;
    // A pattern without % must match the whole value, not just a part of it.
    QTest::newRow("anchored at both ends") << "xabcx" << "abc" << false;
    QTest::newRow("case") << "ABC" << "a%" << true;
    QTest::newRow("suffix") << "abc" << "%C" << true;
    QTest::newRow("one char") << "abc" << "a_c" << true;
    QTest::newRow("one char is not none") << "ac" << "a_c" << false;
    QTest::newRow("percent matches empty") << "" << "%" << true;
    // An empty pattern does not match a non-empty value.
    QTest::newRow("empty pattern") << "abc" << "" << false;
    QTest::newRow("two runs") << "aXbYc" << "a%b%c" << true;
    // iss occurs twice in the value, so the matcher must be able to try more than one place for a
    // run between the % signs.
    QTest::newRow("backtracking") << "mississippi" << "m%iss%ppi" << true;
    // The value must end with the pattern's last run: abcbd ends with d, so no match though b
    // occurs twice.
    QTest::newRow("last run must reach the end") << "abcbd" << "a%b" << false;
    // _ matches the single character between the other two.
    QTest::newRow("chinese with underscore") << "开关柜" << "开_柜" << true;
}

void TestFilterExpr::likeMatch()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, expected);
    QCOMPARE(LikeMatch(value, pattern), expected);
}

QTEST_GUILESS_MAIN(TestFilterExpr)
#include "tst_filterexpr.moc"
