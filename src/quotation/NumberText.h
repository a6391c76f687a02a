#pragma once
#include <QString>

// A number as the cost formulas receive it in their script text: general
// decimal form with at most 15 significant digits, "." as the separator, no
// grouping and no trailing zeros ("0.1", "-2409.75", "0"). A value below
// 0.00001 in magnitude (other than zero), or one with more than 15 digits
// before the point, is written with an exponent: "1.5E-7", "1E20", "-2.5E-6".
// The rounding to 15 digits comes first, so 999999999999999.9 gives "1E15".
// Whatever it writes the script evaluator reads as a number; a value that is
// not finite is written "NaN", "Infinity" or "-Infinity".
QString NumberText(double value);
