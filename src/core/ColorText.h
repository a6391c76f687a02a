#pragma once
#include <QString>

// A colour as the FieldShow table and the colour edit write it: "#rrggbb".
// Core has no GUI types; windows turn it into a QColor.
struct RgbColor {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const RgbColor &o) const { return red == o.red && green == o.green && blue == o.blue; }
    bool operator!=(const RgbColor &o) const { return !(*this == o); }
};

// Lenient: every "#", every run of three spaces and every double quote is
// dropped, then characters 1-2, 3-4 and 5-6 are read as hexadecimal red,
// green and blue; a pair that is missing or not hexadecimal gives 0, so
// "ff0000" reads like "#ff0000" and "#F00" gives (240, 0, 0).
RgbColor HexToColor(const QString &text);

// "#" and two lower-case hexadecimal digits each for red, green and blue.
QString ColorToHex(const RgbColor &color);
