#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

// The shared scratch query of the data module (qryAll): each use sends its
// whole SQL text with bound values (":name" or "?" placeholders) and reads
// the result at once. Throws DbError (DbErrorFrom: the operator's message,
// the driver's text and the statement as details).
// QSqlRecord::value(name) matches names without regard to case.
class ScratchQuery {
public:
    explicit ScratchQuery(const QSqlDatabase &db) : m_db(db) {}
    const QSqlDatabase &database() const { return m_db; }
    QList<QSqlRecord> select(const QString &sql, const QVariantList &values = {}) const;
    // First column of the first row; invalid QVariant when no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    // insert/update/delete; returns the number of rows affected.
    int exec(const QString &sql, const QVariantList &values = {}) const;

    // The one place statements are prepared, bound and run: a forward-only
    // query, executed, positioned before its first row. Throws DbError.
    static QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

private:
    QSqlDatabase m_db;
};
