#pragma once
#include <QString>
#include <QVector>

// The eleven rows of a bill's charge sheet: where each row keeps its amount,
// the script variables its formulas see, and the fields of the formula record
// (FJCaption) that hold its caption, formula and source text, with the
// defaults the settings window restores. Row 1 (the line total) and row 4
// (the enclosure, entered by hand) have no formula; row 4 has no source text
// and row 1 no default one; row 11 has no value variable of its own.
struct ChargeRow {
    int number;            // 1..11
    QString amountField;   // T_PlusCharge: ProjCost, PP2Money .. PP11Money
    QString remarkField;   // T_PlusCharge: Remark01 .. Remark11
    QString valueVariable; // pc1 .. pc10; empty for row 11
    QString rateField;     // T_PlusCharge PP2 .. and T_Calc pp2 ..; empty when the row has no rate
    QString rateVariable;  // pp2, pp3, pp6, pp7, pp9, pp10; empty when the row has no rate
    QString captionField;  // FJCaption XM01 .. XM11
    QString formulaField;  // FJCaption GS02 ..; empty for rows 1 and 4
    QString sourceField;   // FJCaption LY01 ..; empty for row 4
    QString defaultCaption;
    QString defaultFormula;
    QString defaultSource;

    bool hasFormula() const { return !formulaField.isEmpty(); }
    bool hasRate() const { return !rateField.isEmpty(); }
};

// Rows 1 to 11, in order (ChargeRows()[k - 1] is row k).
const QVector<ChargeRow> &ChargeRows();
const ChargeRow &ChargeRowAt(int number);
