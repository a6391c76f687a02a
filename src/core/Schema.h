#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

enum class SqlDialect { SQLite, PostgreSQL };
// By the connection's driver (QSQLITE, QPSQL); any other driver throws DbError.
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

// --- The description the tables are made from ------------------------------
//
// Names are spelled as the program's SQL spells them; both databases are made
// with unquoted names, so any spelling reaches them (PostgreSQL reports them
// in lower case).

enum class FieldKind {
    Id,       // integer key assigned by the database, ascending in insertion order
    AutoCode, // computed by the database, always equal to ID
    Text,     // varchar(length)
    Memo,     // long text
    Number,   // double
    Integer,
    Boolean,  // SQLite keeps 0/1, PostgreSQL boolean
    DateTime  // SQLite keeps ISO text ("2026-12-01T09:30:00.000"), PostgreSQL timestamp
};

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Text;
    int length = 0;        // Text only: the most characters the column holds
    QString defaultValue;  // SQL literal valid in both dialects, or empty
    bool defaultNow = false; // DateTime: the local time of the insert
    // Number only: shown with that many decimals (2 money, 3 rates and the
    // adjustment factor; -1 as the value reads), and whether a value below
    // zero makes sense (prices and quantities: no; rates, adjustments,
    // amounts the calculation gives: yes).
    int decimals = -1;
    bool mayBeNegative = true;
};

struct TableDef {
    QString name;
    QVector<FieldDef> fields; // ID first
};

const QVector<TableDef> &SchemaTables();
// Case-insensitive; nullptr when the schema has no such table or field.
const TableDef *FindSchemaTable(const QString &table);
const FieldDef *FindSchemaField(const QString &table, const QString &field);
// ID and AutoCode: the database fills them, so INSERT and UPDATE must leave
// them out (SQLite refuses any value for a generated column).
bool IsDatabaseComputedField(const QString &table, const QString &field);

// The statements CreateTables runs, in order: tables, indexes (unique ones
// on the record codes, without regard to case, non-empty codes only), and the
// triggers that remove a bill's lines and charge sheet with the bill and a
// project's bills with the project (codes are reused after a delete, so rows
// left behind would reappear under the next record of the same code).
QStringList SchemaStatements(SqlDialect dialect);
