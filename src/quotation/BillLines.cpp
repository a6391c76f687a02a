#include "BillLines.h"
#include "DataSet.h"
#include "Money.h"
#include "TfrmDM.h"

void InstallBillLineRules(TfrmDM &dm)
{
    DataSet &lines = *dm.tblT_BillDetail;
    if (!lines.hasField(QStringLiteral("TMoney")))
        AddTMoneyField(lines);
    TfrmDM *module = &dm;
    lines.setBeforePost([module](DataSet &ds) {
        if (ds.text(QStringLiteral("BillCode")).isEmpty())
            ds.setValue(QStringLiteral("BillCode"), module->CurBillCode);
    });
    lines.setAfterPost([](DataSet &ds) {
        ds.refresh();
        if (!ds.isEmpty())
            ds.first();
    });
}
