#pragma once
#include "FreshCode.h" // StoreWithFreshCode, Transaction
#include "ScratchQuery.h"
#include <QSqlDatabase>
#include <QString>

// Storing and deleting the workspace's records where several rows must
// change together or not at all.

// Deletes the bill (by its key) together with its lines and its charge
// sheet, in one transaction, so no line is left without its bill even on a
// database without the delete triggers. Throws DbError, nothing deleted.
void DeleteBill(const QSqlDatabase &db, qint64 billId, const QString &billCode);

// Stores the calculation's results: the charge sheet and the bill, both in
// edit, in one transaction. On failure neither is stored, both stay in edit
// and DbError is thrown.
void StoreCalculation(DataSet &bill, DataSet &charges);

// Whether a bill of this code is stored (another station may have deleted it).
bool BillExists(const ScratchQuery &qry, const QString &billCode);

// How many bills the project holds.
int ProjectBillCount(const ScratchQuery &qry, const QString &masterProjId);
