/*
 * Installs handlers on the data module's bill-line dataset: one runs before each line is stored,
 * filling in a missing bill code and checking that a new line's bill still exists; one runs after
 * each line is stored, re-reading the lines.
 */
#include "BillLines.h"
#include "AppError.h"
#include "BillStore.h"
#include "DataSet.h"
#include "Money.h"
#include "TfrmDM.h"

const QString BillGoneText = QStringLiteral("这个项目已被其他工作站删除，它的修改和货物明细不能再保存。");

void InstallBillLineRules(TfrmDM &dm)
{
    DataSet &lines = *dm.tblT_BillDetail;
    if (!lines.hasField(QStringLiteral("TMoney")))
        AddTMoneyField(lines);
    // The lambda keeps the module pointer, not a copy of CurBillCode, so each post reads the code
    // as it is at that moment.
    TfrmDM *module = &dm;
    lines.setBeforePost([module](DataSet &ds) {
        if (ds.text(QStringLiteral("BillCode")).isEmpty())
            ds.setValue(QStringLiteral("BillCode"), module->CurBillCode);
        if (ds.state() == DataSet::Insert
            && !BillExists(ScratchQuery(ds.database()), ds.text(QStringLiteral("BillCode"))))
            throw AppError(BillGoneText);
    });
    lines.setAfterPost([](DataSet &ds) {
        ds.refresh();
        if (!ds.isEmpty())
            ds.first();
    });
}
