#pragma once
#include <QSqlDatabase>
#include <QString>

// File-level work on the embedded (SQLite) database: consistent copies,
// checked restores and compaction. Each function either does all of its
// work or leaves the database file as it was and the connection open; a
// failure throws AppError with the reason.

// The tables of the schema that a file must hold to be one of our databases.
// Empty when the file at path is a sound database of this system, otherwise
// the reason it is not.
QString CheckDatabaseFile(const QString &path);

// A consistent copy of the open database (VACUUM INTO, so pages written
// meanwhile cannot tear it) at target, replacing a file of that name only
// once the copy is complete.
void BackupEmbeddedDatabase(const QSqlDatabase &db, const QString &target);

// Puts the file at source in place of the database at dbPath, on which db
// is open. The source is checked first; the replaced file is kept beside
// the database as dbPath + ".before-restore" until the restored one opened,
// and put back (and opened again) when anything fails.
void RestoreEmbeddedDatabase(QSqlDatabase &db, const QString &dbPath, const QString &source);

// Writes a compacted copy next to the database and renames it over the
// database, so a failure at any moment leaves the old file whole. The
// connection is open again on return, on success and on failure.
void CompactEmbeddedDatabase(QSqlDatabase &db, const QString &dbPath);

// The replaced file kept during a restore.
QString BeforeRestorePath(const QString &dbPath);
