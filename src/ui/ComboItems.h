#pragma once
#include "ScratchQuery.h"
#include <QString>

class QComboBox;

// Replaces the box's items with the field of every row of the table whose
// `type` column equals typeValue, in the order the rows were added (ID), e.g.
// the staff names of the simple list "员工资料". No matching row leaves the
// box empty. Table and field must be plain identifiers (CheckedSqlName).
void LoadComboItems(QComboBox *box, const ScratchQuery &qry, const QString &table,
                    const QString &typeValue, const QString &field);
