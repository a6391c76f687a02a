#pragma once
#include "ScratchQuery.h"
#include <QSqlDatabase>
#include <QString>
#include <functional>

class DataSet;

// Storing and deleting the workspace's records where several rows must
// change together or not at all.

// Runs store in one transaction of ds's connection; store starts by posting
// ds, a new record whose field holds a code made by makeCode. Codes are
// unique, and between making a code and storing it another workstation may
// take it: then the transaction is rolled back, the code is made again and
// store runs once more. Any other failure rolls everything back and throws.
void StoreWithFreshCode(DataSet &ds, const QString &field, const std::function<QString()> &makeCode,
                        const std::function<void()> &store);

// Deletes the bill (by its key) together with its lines and its charge
// sheet, in one transaction, so no line is left without its bill even on a
// database without the delete triggers. Throws DbError, nothing deleted.
void DeleteBill(const QSqlDatabase &db, qint64 billId, const QString &billCode);

// Stores the calculation's results: the charge sheet and the bill, both in
// edit, in one transaction. On failure neither is stored, both stay in edit
// and DbError is thrown.
void StoreCalculation(DataSet &bill, DataSet &charges);

// How many bills the project holds.
int ProjectBillCount(const ScratchQuery &qry, const QString &masterProjId);
