#include "ScratchQuery.h"
#include "AppError.h"
#include <QSqlError>
#include <QThread>

namespace {

void bindAll(QSqlQuery &q, const QVariantList &values)
{
    for (const QVariant &v : values)
        q.addBindValue(v);
}

QSqlQuery runOnce(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Without values the text goes as it is: PostgreSQL cannot prepare
    // statements such as "drop table".
    const bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql) && (bindAll(q, values), q.exec());
    if (!ok)
        throw DbErrorFrom(q.lastError(), sql);
    return q;
}

} // namespace

QSqlQuery ScratchQuery::run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    // The embedded database's busy timeout waits for a workstation that is
    // writing; one that writes again and again can still outlast it. A read
    // changes nothing, so it is simply asked again a few times.
    const bool read = sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
    for (int attempt = 1;; ++attempt) {
        try {
            return runOnce(db, sql, values);
        } catch (const DbError &e) {
            if (!read || e.kind() != DbError::Busy || attempt >= 5)
                throw;
            QThread::msleep(50 * attempt);
        }
    }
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
