/*
 * Builds the fixed table of eleven charge-sheet rows once and hands it out by reference or by row
 * number. Each row's field and variable names are derived from its number by one builder. The
 * amount names and defaults are listed per row.
 */
#include "ChargeRows.h"
#include "AppError.h"

namespace {

// Pads to two digits: 3 gives "03", 11 stays "11".
QString Two(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// For k = 2 with every flag set this gives Remark02, pc2, PP2 and pp2, XM02, GS02 and LY02. Rate
// and variable names are not padded; the remark, caption, formula and source names are.
ChargeRow Row(int k, const QString &amountField, bool valueVariable, bool rate, bool formula, bool source,
              const QString &caption, const QString &defaultFormula, const QString &defaultSource)
{
    ChargeRow r;
    r.number = k;
    r.amountField = amountField;
    r.remarkField = QStringLiteral("Remark") + Two(k);
    if (valueVariable)
        r.valueVariable = QStringLiteral("pc%1").arg(k);
    if (rate) {
        r.rateField = QStringLiteral("PP%1").arg(k);
        r.rateVariable = QStringLiteral("pp%1").arg(k);
    }
    r.captionField = QStringLiteral("XM") + Two(k);
    if (formula)
        r.formulaField = QStringLiteral("GS") + Two(k);
    if (source)
        r.sourceField = QStringLiteral("LY") + Two(k);
    r.defaultCaption = caption;
    r.defaultFormula = defaultFormula;
    r.defaultSource = defaultSource;
    return r;
}

QVector<ChargeRow> MakeRows()
{
    // Gives PP2Money through PP11Money. Row 1 keeps its amount in ProjCost instead.
    auto money = [](int k) { return QStringLiteral("PP%1Money").arg(k); };
    return {
        Row(1, QStringLiteral("ProjCost"), true, false, false, true, QStringLiteral("(1).元件费合计"), {}, {}),
        Row(2, money(2), true, true, true, true, QStringLiteral("(2).辅助材料费"), QStringLiteral("pc1*pp2"),
            QStringLiteral("(1) X")),
        Row(3, money(3), true, true, true, true, QStringLiteral("(3).制造费"), QStringLiteral("pc1*pp3"),
            QStringLiteral("(1) X")),
        Row(4, money(4), true, false, false, false, QStringLiteral("(4).壳体"), {}, {}),
        Row(5, money(5), true, false, true, true, QStringLiteral("(5).直接费"), QStringLiteral("pc1+pc2+pc3+pc4"),
            QStringLiteral("(1) +(2) +(3) +(4)")),
        Row(6, money(6), true, true, true, true, QStringLiteral("(6).包装费计"), QStringLiteral("pc5*pp6"),
            QStringLiteral("(5) X")),
        Row(7, money(7), true, true, true, true, QStringLiteral("(7).运输费"), QStringLiteral("pc5*pp7"),
            QStringLiteral("(5) X")),
        Row(8, money(8), true, false, true, true, QStringLiteral("(8).小计"), QStringLiteral("pc5+pc6+pc7"),
            QStringLiteral("(5) +(6) +(7)")),
        Row(9, money(9), true, true, true, true, QStringLiteral("(9).管理费"), QStringLiteral("pc8*pp9"),
            QStringLiteral("(8) X")),
        Row(10, money(10), true, true, true, true, QStringLiteral("(10).税费"), QStringLiteral("pc8*pp10"),
            QStringLiteral("(8) X")),
        Row(11, money(11), false, false, true, true, QStringLiteral("造      价"), QStringLiteral("pc8+pc9+pc10"),
            QStringLiteral("(8) +(9) +(10)")),
    };
}

} // namespace

const QVector<ChargeRow> &ChargeRows()
{
    // A function-local static, built on the first call and shared by every later caller.
    static const QVector<ChargeRow> rows = MakeRows();
    return rows;
}

const ChargeRow &ChargeRowAt(int number)
{
    // Row numbers run from 1. Numbers 0 and 12 throw; 11 maps to index 10.
    if (number < 1 || number > ChargeRows().size())
        throw AppError(QStringLiteral("附加费用没有第%1行").arg(number));
    return ChargeRows()[number - 1];
}
