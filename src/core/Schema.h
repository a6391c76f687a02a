#pragma once
#include <QSqlDatabase>
#include <QString>

enum class SqlDialect { SQLite, PostgreSQL };
SqlDialect DialectOf(const QSqlDatabase &db);

// Creates every table of the system in an empty database and loads the rows
// the program expects (software info, formula record, rate set, operator
// admin/admin, grid layouts, clearing actions, lists, postal areas and the
// demo catalogue), all in one transaction. Used by the build for the
// delivered SQLite file and by the server tool for PostgreSQL.
// Throws DbError on failure; nothing is left half-made.
void InstallDatabase(QSqlDatabase db);

// The schema alone (no rows), for tests that fill their own tables.
void CreateTables(QSqlDatabase db);
