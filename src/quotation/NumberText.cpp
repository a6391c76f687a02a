/*
 * Turns a double into script-readable decimal text. It rounds to 15 significant digits, splits the
 * result into digits and exponent, drops trailing zeros, and writes either plain decimal form or
 * exponent form.
 */
#include "NumberText.h"
#include <charconv>
#include <cmath>

namespace {

constexpr int Precision = 15;
constexpr int SmallestPlainExponent = -5; // 0.00001
constexpr int LargestPlainExponent = Precision - 1;

} // namespace

QString NumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value == 0)
        return QStringLiteral("0");

    // d.dddddddddddddde±x, correctly rounded and independent of the locale
    char buf[40];
    // Fourteen digits after the point make 15 significant digits: 0.1 gives
    // "1.00000000000000e-01".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, Precision - 1);
    const char *p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    QString digits;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits += QLatin1Char(*p);
    int exponent = 0;
    // This skips the "e" and any "+", since from_chars does not accept a leading plus sign.
    std::from_chars(p + 1 + (p[1] == '+'), res.ptr, exponent);
    // The digits of 100 shrink from "100000000000000" to "1".
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString text;
    if (exponent < SmallestPlainExponent || exponent > LargestPlainExponent) {
        text = digits.left(1);
        if (digits.size() > 1)
            text += QLatin1Char('.') + digits.mid(1);
        text += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent < 0) {
        // Exponent -2 with the digits "15" gives "0.015".
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else {
        const int whole = exponent + 1;
        // -2409.75 has the digits "240975" and exponent 3, so whole is 4, giving "2409" then
        // ".75". The value 100 has the digits "1", padded to "100".
        text = digits.left(whole).leftJustified(whole, QLatin1Char('0'));
        if (digits.size() > whole)
            text += QLatin1Char('.') + digits.mid(whole);
    }
    return negative ? QLatin1Char('-') + text : text;
}
