#pragma once
#include <QDate>
#include <QString>

// A consistent copy of the embedded database file, taken while the program
// has it open: a read-only connection of its own runs SQLite's VACUUM INTO,
// which copies one snapshot of what is committed (a transaction still open
// on the program's connection is not in it and does not stop it). The copy is written under a
// temporary name beside the target and renamed over it only when complete,
// so a failed backup leaves an earlier backup of the day as it was and never
// a half-written file under the backup's name. Returns "" or the error text.
QString BackupEmbeddedDatabase(const QString &databaseFile, const QString &target);

// <folder>/Quotaton_bak_<yyyy-M-d>.db: one backup a day, a later one of the
// same day replacing it. The date is written with "-", which every file
// system accepts.
QString BackupFileName(const QString &folder, const QDate &date);
