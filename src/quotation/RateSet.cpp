/*
 * Moves the six rates between a RateSet and the records that hold them. One table pairs each field
 * name with its member, and every method loops over that table, so reading, writing and comparing
 * always cover the same six fields in the same order.
 */
#include "RateSet.h"
#include "DataSet.h"
#include <QSqlRecord>

namespace {

// The rate fields are spelled alike in T_Calc and T_PlusCharge (pp2 and PP2);
// field names are compared without regard to case.
struct RateField {
    const char *field;
    double RateSet::*member;
};

// Adding a rate takes one entry here plus its member in RateSet.
const RateField Rates[] = {{"PP2", &RateSet::pp2}, {"PP3", &RateSet::pp3}, {"PP6", &RateSet::pp6},
                           {"PP7", &RateSet::pp7}, {"PP9", &RateSet::pp9}, {"PP10", &RateSet::pp10}};

} // namespace

RateSet RateSet::FromCurrent(const DataSet &calc)
{
    RateSet rates;
    // An empty data set gives all six rates as 0.
    if (calc.isEmpty())
        return rates;
    for (const RateField &r : Rates)
        rates.*r.member = calc.value(r.field).toDouble();
    return rates;
}

RateSet RateSet::Default(const ScratchQuery &qry)
{
    RateSet rates;
    // When several rate sets are marked Tdefault, the one with the lowest ID wins.
    const QList<QSqlRecord> rows = qry.select("select * from T_Calc where Tdefault = ? order by ID", {true});
    if (rows.isEmpty())
        return rates;
    for (const RateField &r : Rates)
        rates.*r.member = rows.first().value(r.field).toDouble();
    return rates;
}

void RateSet::WriteTo(DataSet &charges) const
{
    for (const RateField &r : Rates)
        charges.setValue(r.field, this->*r.member);
}

bool RateSet::operator==(const RateSet &o) const
{
    for (const RateField &r : Rates)
        if (this->*r.member != o.*r.member)
            return false;
    return true;
}
