#pragma once
#include "ScratchQuery.h"
#include <QDate>
#include <QString>

// Codes proposed for new records. Each scheme is a fixed head followed by a
// zero-padded number; the next number follows the code of the newest matching
// row (largest ID), not the largest code, so gaps stay and deleting the
// newest row frees its number. Nothing is written: the caller saves the code
// with its new record.
//
// A row matches when its code is the head followed by exactly as many
// characters as the number has digits, compared without regard to case on
// every database. Dated and serial codes keep counting once their digits
// run out (PJ-99999, PJ-100000, PJ-100001): for them a longer number without
// a leading zero matches too. A newest match whose number part is not a whole number
// (WL-A0001 typed by hand) throws AppError naming it. Table and field names
// must be plain identifiers (see CheckedSqlName).

// prefix-yyyy-MM-dd-NNNN, numbered afresh each day: PQ-2009-03-03-0001.
QString NewDateCode(const ScratchQuery &qry, const QString &table, const QString &prefix,
                    const QString &field, const QDate &today = QDate::currentDate());

// prefix-NNNNN: PJ-00001 (T_Proj.MasterProjID), WL-00017 (T_Cout.Code).
QString NewSerialCode(const ScratchQuery &qry, const QString &table, const QString &prefix,
                      const QString &field);

// prefix directly followed by NNNNN: goods of category 0102 get 010200001.
QString NewPrefixCode(const ScratchQuery &qry, const QString &prefix, const QString &table,
                      const QString &field);

// Whether some row of the table has the field equal to the value, compared
// without regard to case as the generators and the unique indexes compare.
bool ValueExists(const ScratchQuery &qry, const QString &table, const QString &field,
                 const QString &value);
