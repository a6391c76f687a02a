#pragma once
#include "ScratchQuery.h"

class DataSet;

// The six rates of a rate set (a row of T_Calc) as a bill's charge sheet
// takes them: fractions such as 0.05 for five per cent. A rate left empty
// counts as 0, so a half-filled rate set still gives the charge sheet a
// number in every rate.
struct RateSet {
    double pp2 = 0;
    double pp3 = 0;
    double pp6 = 0;
    double pp7 = 0;
    double pp9 = 0;
    double pp10 = 0;

    // The current record of a T_Calc data set (its edit buffer while edited).
    static RateSet FromCurrent(const DataSet &calc);
    // The rates a new bill starts with: the first rate set marked Tdefault,
    // all 0 when none is.
    static RateSet Default(const ScratchQuery &qry);

    // Writes the rates into PP2, PP3, PP6, PP7, PP9 and PP10 of the charge
    // sheet's current record, which puts it into edit.
    void WriteTo(DataSet &charges) const;

    bool operator==(const RateSet &o) const;
    bool operator!=(const RateSet &o) const { return !(*this == o); }
};
