/*
 * Copies, checks, restores and compacts the SQLite database file behind a Qt connection, and works
 * only through sibling files and renames so the live file is never written in place. Backup and
 * compaction have SQLite write a VACUUM INTO copy to a ".part" or ".compact" file, then rename it
 * over the target. Restore first validates the source on a separate read-only connection. It then
 * copies the source to ".restoring", moves the live file aside to the before-restore path and
 * renames the copy in. Each failure path removes its temporary file and, where the connection was
 * closed, reopens it before throwing AppError.
 */
#include "EmbeddedDatabase.h"
#include "AppError.h"
#include "Schema.h"
#include "ScratchQuery.h"
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cstdio>

namespace {

// rename(2): replaces the target in one step on the same file system.
bool renameOver(const QString &from, const QString &to)
{
    // std::rename is used because QFile::rename does not replace an existing file; only a return
    // of 0 counts as success.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool removeIfThere(const QString &path)
{
    // True when nothing is at path, so a missing temporary counts as already removed; false only
    // when a file exists and cannot be deleted.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

// Opens the connection and proves it reads: SQLite opens any file and only
// fails at the first statement.
bool openAndProbe(QSqlDatabase &db)
{
    if (!db.open())
        return false;
    QSqlQuery probe(db);
    const bool ok = probe.exec("select count(*) from sqlite_master");
    // The statement is released before returning, so the connection holds no active query.
    probe.finish();
    return ok;
}

void reopen(QSqlDatabase &db)
{
    db.close();
    // The probe's result is not checked here: reopen is called on paths that are about to throw,
    // or that report failure separately.
    openAndProbe(db);
}

class CheckConnection {
public:
    // A fresh random name per instance keeps this connection apart from the application's own
    // connection and from any other check in Qt's connection registry.
    explicit CheckConnection(const QString &path)
        : m_name("check-" + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        db.setDatabaseName(path);
        // Read-only, so checking a candidate file cannot change it.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
    }
    ~CheckConnection()
    {
        // database(m_name, false) fetches the connection without opening it; closing and removing
        // it here ends the connection when the CheckConnection goes out of scope.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// Empty when the file opens, passes integrity_check and holds every table of SchemaTables;
// otherwise the text of the first failure. Names are compared lower-cased, so a table "Users"
// satisfies a schema entry "users".
QString checkOpenDatabase(QSqlDatabase db)
{
    if (!db.open())
        return db.lastError().text();
    QSet<QString> tables;
    {
        QSqlQuery q(db);
        if (!q.exec("select name from sqlite_master where type = 'table'"))
            return q.lastError().text();
        while (q.next())
            tables.insert(q.value(0).toString().toLower());
        QSqlQuery integrity(db);
        if (!integrity.exec("pragma integrity_check") || !integrity.next())
            return integrity.lastError().text();
        // integrity_check gives the single row "ok" for a sound file; otherwise its first row
        // describes a problem and becomes the reason.
        if (integrity.value(0).toString() != "ok")
            return integrity.value(0).toString();
    }
    for (const TableDef &t : SchemaTables())
        if (!tables.contains(t.name.toLower()))
            return QStringLiteral("缺少数据表 %1").arg(t.name);
    return QString();
}

} // namespace

QString BeforeRestorePath(const QString &dbPath)
{
    return dbPath + ".before-restore";
}

QString CheckDatabaseFile(const QString &path)
{
    // Tested first, so a missing path or a folder gets a plain reason rather than a driver error.
    if (!QFileInfo(path).isFile())
        return QStringLiteral("文件不存在");
    CheckConnection check(path);
    return checkOpenDatabase(check.db());
}

void BackupEmbeddedDatabase(const QSqlDatabase &db, const QString &target)
{
    // The copy goes beside the target, so an existing backup of the same name stays whole until
    // the new copy is complete. A leftover ".part" is deleted first because VACUUM INTO will not
    // write over an existing non-empty file.
    const QString part = target + ".part";
    if (!removeIfThere(part))
        throw AppError(QStringLiteral("无法写入 %1").arg(part));
    try {
        ScratchQuery(db).exec("vacuum into ?", {part});
    } catch (const AppError &) {
        // The partly written copy is removed and the same AppError goes on to the caller.
        QFile::remove(part);
        throw;
    }
    if (!renameOver(part, target)) {
        QFile::remove(part);
        throw AppError(QStringLiteral("无法写入 %1").arg(target));
    }
}

void RestoreEmbeddedDatabase(QSqlDatabase &db, const QString &dbPath, const QString &source)
{
    // Checked on its own read-only connection before db is touched, so a wrong file fails while
    // the current database is still open.
    const QString reason = CheckDatabaseFile(source);
    if (!reason.isEmpty())
        throw AppError(QStringLiteral("所选文件不是本系统的数据库：%1").arg(reason));

    // For dbPath "data.db" the copy goes to "data.db.restoring" and the current file moves to
    // "data.db.before-restore".
    const QString incoming = dbPath + ".restoring";
    const QString kept = BeforeRestorePath(dbPath);
    // The copy is made while db is still open, so a failure here leaves nothing to undo but the
    // partial ".restoring" file.
    if (!removeIfThere(incoming) || !QFile::copy(source, incoming)) {
        QFile::remove(incoming);
        throw AppError(QStringLiteral("无法复制 %1").arg(source));
    }
    // Closed before the live file is moved away from dbPath.
    db.close();
    // If the live file cannot be moved aside, it is still at dbPath, so reopening it gives back
    // the starting state.
    if (!removeIfThere(kept) || !renameOver(dbPath, kept)) {
        QFile::remove(incoming);
        reopen(db);
        throw AppError(QStringLiteral("无法替换当前数据库 %1").arg(dbPath));
    }
    // Either the rename or the first query on the new file can fail; in both cases the kept file
    // is renamed back to dbPath and opened.
    if (!renameOver(incoming, dbPath) || !openAndProbe(db)) {
        db.close();
        QFile::remove(incoming);
        renameOver(kept, dbPath);
        reopen(db);
        throw AppError(QStringLiteral("恢复的数据库无法打开，原数据库已经复原。"));
    }
    // Reached only after the restored file has answered a query, so the kept file is no longer
    // needed.
    QFile::remove(kept);
}

void CompactEmbeddedDatabase(QSqlDatabase &db, const QString &dbPath)
{
    const QString compacted = dbPath + ".compact";
    if (!removeIfThere(compacted))
        throw AppError(QStringLiteral("无法写入 %1").arg(compacted));
    try {
        ScratchQuery(db).exec("vacuum into ?", {compacted});
    } catch (const AppError &) {
        QFile::remove(compacted);
        throw;
    }
    // Closed before the rename; reopen follows whether or not the rename worked, so the caller
    // always gets the connection back.
    db.close();
    const bool replaced = renameOver(compacted, dbPath);
    if (!replaced)
        QFile::remove(compacted);
    reopen(db);
    if (!replaced)
        throw AppError(QStringLiteral("无法替换数据库 %1").arg(dbPath));
}
