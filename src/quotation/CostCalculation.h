#pragma once
#include "ScriptWatchdog.h"
#include <QStringList>

class DataSet;
class QJSEngine;

// The cost calculation of a bill ("统计&T"): the line total and the formulas
// of the formula record fill the charge sheet row by row, and the price
// (row 11) times the bill's adjustment factor becomes the bill's Cost.
//
//   bill      T_Bill at the bill to calculate (Parameter read, Cost written)
//   charges   T_PlusCharge at that bill's charge sheet (rates and PP4Money
//             read, ProjCost and PP2Money .. PP11Money written)
//   lines     T_BillDetail showing that bill's lines (their TMoney total is row 1)
//   formulas  FJCaption at the formula record (GS02 .. GS11, read at each run)
//   engine    the workspace's script engine; variables the formulas leave in
//             its global scope stay there for later runs
//
// Each computed row k is evaluated as one text: the rate prefix
// "var pp2=..;pp3=..;pp6=..;pp7=..;pp9=..;pp10=..;", an assignment
// "pcj=<value>;" for every earlier row j, then the row's formula. The result
// is set into the row's field and read back, and the number text of the
// value read back is what later rows see. Nothing is rounded and nothing is
// posted: both records are left in edit with the new values pending; the
// workspace stores them at once in browse, or with its "保存&S" in edit.
//
// Failures throw AppError, leaving what was set before them:
// - no current bill or no formula record, or an empty rate: before anything
//   is set;
// - an empty PP4Money (the enclosure): after rows 1 to 3;
// - an empty formula, an error of the engine (named by row and formula, then
//   the engine's own message: "第(7)行公式“pc12*pp7”引用了未定义的名称：
//   ReferenceError: pc12 is not defined"), a result that is not a finite
//   number, or a formula still running after FormulaTimeLimitMs: at that row,
//   which like every later row and Cost keeps its old value.
//
// evaluated, when given, receives every text handed to the engine, in order
// (the failing one last).
constexpr int FormulaTimeLimitMs = ScriptTimeLimitMs;

void CalculateCost(QJSEngine &engine, DataSet &bill, DataSet &charges, const DataSet &lines,
                   const DataSet &formulas, QStringList *evaluated = nullptr);
