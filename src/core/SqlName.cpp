/*
 * Lets only plain ASCII identifiers through, returning them unchanged, and throws AppError for any
 * other name.
 */
#include "SqlName.h"
#include "AppError.h"
#include <QRegularExpression>

const QString &CheckedSqlName(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw AppError(QStringLiteral("无效的表名或字段名：“%1”").arg(name));
    return name;
}
