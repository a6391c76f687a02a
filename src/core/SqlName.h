#pragma once
#include <QString>

// Table and field names cannot be bound as parameters, so a statement that
// takes one from its caller accepts only a plain identifier
// ([A-Za-z_][A-Za-z0-9_]*) and throws AppError for anything else. Returns the
// name unchanged, to be used inline while building the statement.
const QString &CheckedSqlName(const QString &name);
