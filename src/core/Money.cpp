#include "Money.h"
#include "DataSet.h"
#include <algorithm>
#include <numeric>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// GCC and Clang on every platform we build for; 10^38 is the largest power
// of ten it holds.
using Int128 = __int128;

constexpr int MaxPow10 = 38;
constexpr int Scale = -4; // a unit is 10^-4

Int128 Pow10(int n)
{
    Int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

Int128 Abs(Int128 v) { return v < 0 ? -v : v; }

// digits x 10^exponent
struct Decimal {
    Int128 digits = 0;
    int exponent = 0;
};

// The decimal the shortest round-trip text of v spells; v is finite.
Decimal DecimalOf(double v)
{
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const char *p = buf;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    Decimal d;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        d.digits = d.digits * 10 + (*p - '0');
        if (inFraction)
            ++fractionDigits;
    }
    int exponent = 0;
    if (p < res.ptr)
        std::from_chars(p + 1 + (p[1] == '+'), res.ptr, exponent);
    d.exponent = exponent - fractionDigits;
    if (negative)
        d.digits = -d.digits;
    return d;
}

// n / d rounded half to even; d > 0.
Int128 DivideRounded(Int128 n, Int128 d)
{
    Int128 q = n / d;
    const Int128 r = Abs(n % d);
    if (r > d - r || (r == d - r && (q % 2) != 0))
        q += n < 0 ? -1 : 1;
    return q;
}

// x in whole units of 10^Scale, rounded half to even; false on overflow.
bool ToUnits(const Decimal &x, Int128 *units)
{
    const int shift = x.exponent - Scale;
    if (shift >= 0) {
        if (shift > MaxPow10)
            return x.digits == 0 ? (*units = 0, true) : false;
        return !__builtin_mul_overflow(x.digits, Pow10(shift), units);
    }
    if (-shift > MaxPow10) {
        *units = 0; // |digits| < 1.8e38 < 10^39 / 2: below half a unit
        return true;
    }
    *units = DivideRounded(x.digits, Pow10(-shift));
    return true;
}

bool TMoneyUnits(double outPrice, double amount, Int128 *units)
{
    if (!std::isfinite(outPrice) || !std::isfinite(amount))
        return false;
    Int128 amountUnits;
    if (!ToUnits(DecimalOf(amount), &amountUnits))
        return false;
    // price x amountUnits x 10^Scale, counted again in units of 10^Scale
    const Decimal price = DecimalOf(outPrice);
    Decimal product;
    if (__builtin_mul_overflow(price.digits, amountUnits, &product.digits))
        return false;
    product.exponent = price.exponent + Scale;
    return ToUnits(product, units);
}

// The double nearest to units x 10^exponent.
double FromDecimal(Int128 units, int exponent)
{
    char buf[48];
    char *end = buf + sizeof buf;
    char *p = end;
    Int128 rest = Abs(units);
    do {
        *--p = char('0' + int(rest % 10));
        rest /= 10;
    } while (rest != 0);
    if (units < 0)
        *--p = '-';
    const int n = int(end - p);
    char text[64];
    std::copy(p, end, text);
    const int len = n + std::snprintf(text + n, sizeof text - n, "e%d", exponent);
    double v = 0;
    std::from_chars(text, text + len, v);
    return v;
}

// The double nearest to units x 10^Scale.
double FromUnits(Int128 units)
{
    constexpr Int128 exactInDouble = Int128(1) << 53;
    if (Abs(units) <= exactInDouble)
        return double(units) / 1e4; // both exact, so the quotient is correctly rounded
    return FromDecimal(units, Scale);
}

bool IsEmpty(const QVariant &v) { return !v.isValid() || v.isNull(); }

} // namespace

double TMoney(double outPrice, double amount)
{
    Int128 units;
    if (!TMoneyUnits(outPrice, amount, &units))
        return outPrice * amount;
    return FromUnits(units);
}

QVariant TMoney(const QVariant &outPrice, const QVariant &amount)
{
    if (IsEmpty(outPrice) || IsEmpty(amount))
        return QVariant();
    return TMoney(outPrice.toDouble(), amount.toDouble());
}

double SumTMoney(const DataSet &billDetail)
{
    const int priceField = billDetail.fieldIndex(QStringLiteral("OutPrice"));
    const int amountField = billDetail.fieldIndex(QStringLiteral("Amount"));
    Int128 total = 0;
    double fallback = 0; // amounts past the fixed point's range, summed as they come
    for (int row = 0; row < billDetail.recordCount(); ++row) {
        const QVariant price = billDetail.value(row, priceField);
        const QVariant amount = billDetail.value(row, amountField);
        if (IsEmpty(price) || IsEmpty(amount))
            continue;
        Int128 units, sum;
        if (TMoneyUnits(price.toDouble(), amount.toDouble(), &units) && !__builtin_add_overflow(total, units, &sum)) {
            total = sum;
            continue;
        }
        fallback += TMoney(price.toDouble(), amount.toDouble());
    }
    return FromUnits(total) + fallback;
}

double ExactSum(const QVector<double> &values)
{
    // Every value counted in units of the smallest exponent among them; a
    // value that does not fit (no real column) makes the sum a plain one.
    QVector<Decimal> decimals;
    decimals.reserve(values.size());
    int exponent = 0;
    for (double v : values) {
        if (!std::isfinite(v))
            return std::accumulate(values.begin(), values.end(), 0.0);
        decimals << DecimalOf(v);
        if (decimals.last().digits != 0)
            exponent = std::min(exponent, decimals.last().exponent);
    }
    Int128 total = 0;
    for (const Decimal &d : qAsConst(decimals)) {
        const int shift = d.exponent - exponent;
        Int128 scaled;
        if (d.digits != 0
            && (shift > MaxPow10 || __builtin_mul_overflow(d.digits, Pow10(shift), &scaled)
                || __builtin_add_overflow(total, scaled, &total)))
            return std::accumulate(values.begin(), values.end(), 0.0);
    }
    return FromDecimal(total, exponent);
}

void AddTMoneyField(DataSet &billDetail)
{
    billDetail.addCalculatedField(QStringLiteral("TMoney"), [](const DataSet &ds, int row) {
        return TMoney(ds.value(row, QStringLiteral("OutPrice")), ds.value(row, QStringLiteral("Amount")));
    });
}
