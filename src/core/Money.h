#pragma once
#include <QVariant>
#include <QVector>

class DataSet;

// The amount of a bill line, TMoney = OutPrice x Amount, in fixed point of
// four decimals: Amount is first rounded to four decimals, then the product
// is rounded to four decimals, halves going to the even neighbour.
//
// Prices and quantities are stored as binary doubles, so 0.00015 is held as
// 0.000149999...; rounding that value would give 0.0001 where the operator
// typed a half. Each double is therefore taken as the decimal its shortest
// round-trip text spells (the number the operator typed), and the arithmetic
// is done exactly on 128-bit integers counting ten-thousandths. That covers
// amounts up to about 1.7e34; beyond it (no real bill) the plain double
// product is returned.
double TMoney(double outPrice, double amount);
// The same for field values: NULL when either value is empty, so a line
// that has no price or no quantity yet shows no amount.
QVariant TMoney(const QVariant &outPrice, const QVariant &amount);

// The line total of a bill: TMoney summed over the visible rows of a
// T_BillDetail data set in the same fixed point, so the total is exact to
// four decimals however many lines there are. Empty amounts count as 0.
double SumTMoney(const DataSet &billDetail);

// Numbers summed exactly: each taken as the decimal its shortest round-trip
// text spells, added without rounding, and the total given as the nearest
// double. Over line amounts (four decimals) this is SumTMoney's total to the
// last bit, so every footer that adds up TMoney (the line grid's, the
// reports') shows the line total the calculation stores in row 1; over
// quantities of five decimals it drops none of them.
double ExactSum(const QVector<double> &values);

// Adds the calculated field TMoney to a T_BillDetail data set, so every
// window, grid footer and report shows one rule.
void AddTMoneyField(DataSet &billDetail);
