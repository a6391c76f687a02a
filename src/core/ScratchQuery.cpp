#include "ScratchQuery.h"
#include "AppError.h"
#include <QSqlError>

QSqlQuery ScratchQuery::run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const auto failed = [&] {
        return DbError(QStringLiteral("%1\n%2").arg(q.lastError().text().trimmed(), sql));
    };
    // Without values the text goes as it is: PostgreSQL cannot prepare
    // statements such as "drop table".
    if (values.isEmpty()) {
        if (!q.exec(sql))
            throw failed();
        return q;
    }
    if (!q.prepare(sql))
        throw failed();
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw failed();
    return q;
}

QList<QSqlRecord> ScratchQuery::select(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q = run(m_db, sql, values);
    QList<QSqlRecord> rows;
    while (q.next())
        rows.append(q.record());
    return rows;
}

QVariant ScratchQuery::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q = run(m_db, sql, values);
    return q.next() ? q.value(0) : QVariant();
}

int ScratchQuery::exec(const QString &sql, const QVariantList &values) const
{
    return run(m_db, sql, values).numRowsAffected();
}
