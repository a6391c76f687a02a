/*
 * Takes a backup of the embedded SQLite file by running VACUUM INTO on a separate read-only
 * connection, writing to "<target>.part" and then renaming that file over the target. vacuumInto
 * opens its own uniquely named connection and removes it before returning, so the program's
 * connection is never used or closed. BackupEmbeddedDatabase deletes the part file before starting
 * and after any failure. BackupFileName gives the daily target path.
 */
#include "DatabaseBackup.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <cstdio>

namespace {

QString vacuumInto(const QString &databaseFile, const QString &part)
{
    if (!QFileInfo(databaseFile).isFile())
        return QStringLiteral("database file not found: ") + QDir::toNativeSeparators(databaseFile);
    // A UUID in the connection name keeps this connection apart from the program's own and from
    // any backup already running.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", QStringLiteral("backup-") + QUuid::createUuid().toString());
    db.setDatabaseName(databaseFile);
    // Read-only, and waits up to 5000 ms for a lock held by another connection before giving up as
    // busy.
    db.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000");
    QString error;
    if (!db.open()) {
        error = db.lastError().text();
    } else {
        QSqlQuery vacuum(db);
        vacuum.prepare("VACUUM INTO ?");
        vacuum.addBindValue(part);
        if (!vacuum.exec())
            error = vacuum.lastError().text();
    }
    const QString name = db.connectionName();
    db.close();
    // The last handle to the connection must be released before removeDatabase; otherwise Qt
    // reports the connection as still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

QString BackupEmbeddedDatabase(const QString &databaseFile, const QString &target)
{
    const QString part = target + ".part";
    // VACUUM INTO fails when its target already holds data, so a part file left over from a
    // crashed run is removed first.
    QFile::remove(part);
    const QString error = vacuumInto(databaseFile, part);
    if (!error.isEmpty()) {
        QFile::remove(part);
        return error;
    }
    // The copy holds every record, so only the owner may read or write it.
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    // rename(2) replaces the earlier file in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        return QStringLiteral("cannot write ") + QDir::toNativeSeparators(target);
    }
    return QString();
}

QString BackupFileName(const QString &folder, const QDate &date)
{
    // "yyyy-M-d" writes month and day without leading zeros.
    return QDir(folder).filePath(QStringLiteral("Quotaton_bak_") + date.toString("yyyy-M-d") + ".db");
}
