#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariant>

// The shared scratch query of the data module (qryAll): each use sends its
// whole SQL text with bound values (":name" or "?" placeholders) and reads
// the result at once. Throws DbError with the driver's message.
// QSqlRecord::value(name) matches names without regard to case.
class ScratchQuery {
public:
    explicit ScratchQuery(const QSqlDatabase &db) : m_db(db) {}
    QList<QSqlRecord> select(const QString &sql, const QVariantList &values = {}) const;
    // First column of the first row; invalid QVariant when no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    // insert/update/delete; returns the number of rows affected.
    int exec(const QString &sql, const QVariantList &values = {}) const;

private:
    QSqlDatabase m_db;
};
