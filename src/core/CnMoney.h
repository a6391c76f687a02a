#pragma once
#include <QString>

// An amount of money in Chinese capital numerals, as quotations and financial
// forms print it: 1234.56 is 壹仟贰佰叁拾肆元伍角陆分, 1005 is 壹仟零伍元整,
// 0 is 零元整. Cents are rounded half up from the amount times 100.
//
// The capitals have places up to 万亿; an amount that rounds to 10^13 or more
// is written in ordinary digits followed by 元 (with its cents when it has
// any), and an amount that is not a number at all gives an empty text.
QString FloatToCnMoney(double amount);
