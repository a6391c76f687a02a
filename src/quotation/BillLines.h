#pragma once

class TfrmDM;

// The rules every window that adds or edits bill lines relies on, set on the
// data module's T_BillDetail (the workspace does it when it is made):
// - the calculated line amount TMoney (Money.h);
// - a line stored without a bill code takes the code of the bill made last
//   (CurBillCode);
// - once a line is stored the lines are read again and the bill's first line
//   becomes current, so amounts and footer totals are those of the database;
// - a new line whose bill is no longer stored (another station deleted it)
//   is refused with BillGoneText: it would outlive its bill and join the
//   next bill given the freed code.
// Setting them again changes nothing.
void InstallBillLineRules(TfrmDM &dm);

#include <QString>
extern const QString BillGoneText;
