/*
 * Uses Qt's PostgreSQL driver for the jobs that need SQL rather than a client program: finding out
 * whether a database exists and holds relations, and filling one with the schema and the delivered
 * rows. Each call opens its own uniquely named connection and removes it before returning. That
 * lets these functions run on a worker thread with no driver state shared between calls. Errors
 * come back as trimmed text, empty on success.
 */
#include "ServerDatabase.h"
#include "AppError.h"
#include "DataSource.h"
#include "Schema.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <functional>

namespace Basekeep {

const char *const MaintenanceDatabase = "postgres";

ServerLogin LoginFrom(const QString &dataSource, const QString &user, const QString &password)
{
    const ServerAddress address = SplitDataSource(dataSource);
    // The user name is trimmed; the password is kept exactly as typed.
    return {address.host, address.port, user.trimmed(), password};
}

namespace {

// Runs work on a connection of its own, made and removed on this thread.
QString withConnection(const ServerLogin &login, const QString &database,
                       const std::function<QString(QSqlDatabase &)> &work)
{
    // A fresh UUID per call keeps the name unique in Qt's connection registry, which is shared by
    // all threads.
    const QString name = "basekeep-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    {
        // The inner scope destroys this handle before removeDatabase, which expects no handle to
        // the connection to remain.
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(login.host);
        if (login.port > 0)
            db.setPort(login.port);
        db.setUserName(login.user);
        db.setPassword(login.password);
        db.setDatabaseName(database);
        db.setConnectOptions("connect_timeout=10");
        if (!db.open())
            error = db.lastError().text();
        else
            error = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error.trimmed();
}

QString queryError(const QSqlQuery &q)
{
    return q.lastError().text();
}

} // namespace

QString ProbeDatabase(const ServerLogin &login, const QString &database, DatabaseState *state)
{
    *state = DatabaseState();
    // The query runs in the maintenance database because the target may not exist, and the name
    // goes in as a bound value.
    QString error = withConnection(login, MaintenanceDatabase, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare("select 1 from pg_catalog.pg_database where datname = ?");
        q.addBindValue(database);
        if (!q.exec())
            return queryError(q);
        state->exists = q.next();
        return QString();
    });
    // A missing database needs no second connection, since it could not be opened.
    if (!error.isEmpty() || !state->exists)
        return error;
    return withConnection(login, database, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        // Counts relations outside information_schema and the pg_ schemas. In the LIKE pattern \_
        // is a literal underscore, so pg_catalog and pg_toast are skipped but a schema named pgx
        // is counted.
        if (!q.exec("select count(*) from pg_catalog.pg_class c"
                    " join pg_catalog.pg_namespace n on n.oid = c.relnamespace"
                    " where n.nspname <> 'information_schema' and n.nspname not like 'pg\\_%'"))
            return queryError(q);
        state->holdsData = q.next() && q.value(0).toLongLong() > 0;
        return QString();
    });
}

QString FillWithDeliveredRows(const ServerLogin &login, const QString &database)
{
    return withConnection(login, database, [](QSqlDatabase &db) {
        try {
            // Exceptions become the returned text, the form runWork expects from its work.
            InstallDatabase(db);
        } catch (const AppError &e) {
            return e.message();
        } catch (const std::exception &e) {
            return QString::fromLocal8Bit(e.what());
        }
        return QString();
    });
}

} // namespace Basekeep
