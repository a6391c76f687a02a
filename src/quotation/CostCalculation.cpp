/*
 * Fills a bill's charge sheet in row order. Row 1 is set from the line total, row 4 is only
 * checked, and each other row runs its formula through the shared script engine under a watchdog.
 * The text given to the engine is built from the rate prefix, the read-back values of earlier rows
 * and the formula. Once the rows are done, Cost is the price times the bill's factor.
 */
#include "CostCalculation.h"
#include "AppError.h"
#include "ChargeRows.h"
#include "DataSet.h"
#include "Money.h"
#include "NumberText.h"
#include "ScriptWatchdog.h"
#include <QJSEngine>
#include <cmath>

namespace {

// Rejects invalid and null values, and numbers that are NaN or infinite.
bool HasNumber(const QVariant &v)
{
    return v.isValid() && !v.isNull() && std::isfinite(v.toDouble());
}

QString RatePrefix(const DataSet &charges)
{
    QStringList assignments;
    for (const ChargeRow &row : ChargeRows()) {
        if (!row.hasRate())
            continue;
        const QVariant rate = charges.value(row.rateField);
        if (!HasNumber(rate))
            throw AppError(QStringLiteral("费率“%1”为空，不能作为数值参与计算。").arg(row.rateField));
        // A rate of 0.05 in PP2 gives the assignment "pp2=0.05".
        assignments << row.rateVariable + QLatin1Char('=') + NumberText(rate.toDouble());
    }
    // The rates are declared with var, but the pc assignments carry none. Each evaluation
    // re-declares the rates and sets again every pc value it sees.
    return QStringLiteral("var ") + assignments.join(QLatin1Char(';')) + QLatin1Char(';');
}

// What kind of fault the evaluator found, in the operator's words.
QString FaultOf(const QJSValue &error)
{
    // The evaluator's error object carries its kind in its name property. Any kind not listed here
    // falls back to a general message.
    const QString name = error.property(QStringLiteral("name")).toString();
    if (name == QLatin1String("SyntaxError"))
        return QStringLiteral("有语法错误");
    if (name == QLatin1String("ReferenceError"))
        return QStringLiteral("引用了未定义的名称");
    if (name == QLatin1String("TypeError"))
        return QStringLiteral("有类型错误");
    return QStringLiteral("计算出错");
}

double Evaluate(QJSEngine &engine, const ChargeRow &row, const QString &formula, const QString &text,
                QStringList *evaluated)
{
    if (evaluated)
        *evaluated << text;
    // Armed only around evaluate, so the time limit covers the script alone.
    ScriptWatchdog watchdog(FormulaTimeLimitMs);
    watchdog.arm(engine);
    const QJSValue result = engine.evaluate(text);
    watchdog.disarm();
    if (watchdog.fired()) {
        // The interrupt flag is cleared so that the engine accepts later evaluations.
        engine.setInterrupted(false);
        throw AppError(QStringLiteral("第(%1)行公式“%2”的计算超过%3秒仍未结束，已中止。")
                           .arg(row.number)
                           .arg(formula)
                           .arg(FormulaTimeLimitMs / 1000));
    }
    if (result.isError())
        throw AppError(QStringLiteral("第(%1)行公式“%2”%3：%4")
                           .arg(row.number)
                           .arg(formula, FaultOf(result), result.toString()));
    // A string such as "5", undefined, NaN or Infinity all fail this check.
    if (!result.isNumber() || !std::isfinite(result.toNumber()))
        throw AppError(QStringLiteral("第(%1)行公式“%2”的结果“%3”不是有效的数值。")
                           .arg(row.number)
                           .arg(formula, result.toString()));
    return result.toNumber();
}

// The charge sheet's value as later rows see it: the number text of what the
// field holds after being set, so any conversion by the field carries forward.
QString ReadBack(const DataSet &charges, const ChargeRow &row)
{
    // If PP2Money reads back 12.5, this gives "pc2=12.5;".
    return QStringLiteral("%1=%2;").arg(row.valueVariable, NumberText(charges.number(row.amountField)));
}

} // namespace

void CalculateCost(QJSEngine &engine, DataSet &bill, DataSet &charges, const DataSet &lines,
                   const DataSet &formulas, QStringList *evaluated)
{
    // A negative record number means there is no current record.
    if (bill.recNo() < 0)
        throw AppError(QStringLiteral("请先选择要统计的项目！"));
    if (formulas.recNo() < 0)
        throw AppError(QStringLiteral("没有找到附加费用的计算公式，无法计算。"));
    const QString prefix = RatePrefix(charges);

    QString earlierRows; // "pc1=..;pc2=..;" up to the row before the current one
    for (const ChargeRow &row : ChargeRows()) {
        if (row.number == 1) {
            // Row 1 is the TMoney total of the lines, whatever the formula record holds.
            charges.setValue(row.amountField, SumTMoney(lines));
        } else if (!row.hasFormula()) {
            if (!HasNumber(charges.value(row.amountField)))
                throw AppError(QStringLiteral("壳体金额“%1”为空，不能作为数值参与计算。").arg(row.amountField));
        } else {
            const QString formula = formulas.text(row.formulaField);
            if (formula.trimmed().isEmpty())
                throw AppError(QStringLiteral("第(%1)行的计算公式“%2”为空。").arg(row.number).arg(row.formulaField));
            charges.setValue(row.amountField,
                             Evaluate(engine, row, formula, prefix + earlierRows + formula, evaluated));
        }
        // Row 11 has no variable, so nothing after it can refer to it.
        if (!row.valueVariable.isEmpty())
            earlierRows += ReadBack(charges, row);
    }

    // The last row is row 11, the price. A price of 1000 with a factor of 1.05 gives a Cost of
    // 1050. If either value is empty, Cost is cleared.
    const QVariant price = charges.value(ChargeRows().last().amountField);
    const QVariant factor = bill.value(QStringLiteral("Parameter"));
    bill.setValue(QStringLiteral("Cost"),
                  HasNumber(price) && HasNumber(factor) ? QVariant(price.toDouble() * factor.toDouble()) : QVariant());
}
