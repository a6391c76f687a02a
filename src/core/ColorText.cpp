/*
 * Converts between RgbColor and "#rrggbb" text. Reading is lenient, with a malformed pair giving
 * 0; writing clamps each component into one byte.
 */
#include "ColorText.h"
#include <algorithm>

namespace {

bool IsHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// toInt alone would also take a sign or blanks; only hexadecimal digits count.
int HexPair(const QString &text, int from)
{
    const QString pair = text.mid(from, 2);
    // mid() past the end gives an empty or one-character pair. A lone trailing digit still reads,
    // so "fff0f" gives blue 15.
    if (pair.isEmpty() || !std::all_of(pair.begin(), pair.end(), IsHexDigit))
        return 0;
    return pair.toInt(nullptr, 16);
}

QString HexByte(int value)
{
    // Out-of-range values are clamped, so 300 becomes "ff". One-digit results are padded, so 10
    // becomes "0a".
    return QString::number(qBound(0, value, 255), 16).rightJustified(2, QLatin1Char('0'));
}

} // namespace

RgbColor HexToColor(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    digits.remove(QLatin1String("   "));
    digits.remove(QLatin1Char('"'));
    return {HexPair(digits, 0), HexPair(digits, 2), HexPair(digits, 4)};
}

QString ColorToHex(const RgbColor &color)
{
    return QLatin1Char('#') + HexByte(color.red) + HexByte(color.green) + HexByte(color.blue);
}
