/*
 * Deletes bills, stores a calculation's two records, and counts bills through short queries. Each
 * write runs inside a Transaction and is committed only after every step before it has returned.
 */
#include "BillStore.h"
#include "DataSet.h"

void DeleteBill(const QSqlDatabase &db, qint64 billId, const QString &billCode)
{
    const ScratchQuery qry(db);
    Transaction transaction(db);
    // An empty code would match no lines or charge sheet, so in that case only the T_Bill row is
    // deleted.
    if (!billCode.isEmpty()) {
        qry.exec(QStringLiteral("delete from T_BillDetail where BillCode = ?"), {billCode});
        qry.exec(QStringLiteral("delete from T_PlusCharge where BillCode = ?"), {billCode});
    }
    // The bill row goes last, after the rows that refer to it by code.
    qry.exec(QStringLiteral("delete from T_Bill where ID = ?"), {billId});
    transaction.commit();
}

void StoreCalculation(DataSet &bill, DataSet &charges)
{
    Transaction transaction(bill.database());
    // The charge sheet is posted before the bill. A throw from either post skips the commit.
    if (charges.isEditing())
        charges.post();
    if (bill.isEditing())
        bill.post();
    transaction.commit();
}

int ProjectBillCount(const ScratchQuery &qry, const QString &masterProjId)
{
    return qry.scalar(QStringLiteral("select count(*) from T_Bill where MasterProjID = ?"), {masterProjId}).toInt();
}

bool BillExists(const ScratchQuery &qry, const QString &billCode)
{
    return qry.scalar(QStringLiteral("select count(*) from T_Bill where BillCode = ?"), {billCode}).toInt() > 0;
}
