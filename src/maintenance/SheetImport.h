#pragma once
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>
#include <functional>

class SheetReader;

// One mapping line: a field of the target table takes the cells of a sheet
// column (0-based; column A is 0).
struct ImportMapping {
    QString field;
    int column = 0;
    QString caption; // the field as the operator knows it; empty: its name
};

struct ImportResult {
    qint64 stored = 0;
    qint64 skipped = 0;
    QStringList reasons; // the first few, "第N行：…"
    bool cancelled = false;
};

// Called every few hundred rows with the rows done so far; false cancels.
using ImportProgress = std::function<bool(qint64 done)>;

// The mapping lines of the FieldShow rows of table (shown fields with an
// Excel header chosen in Remark): one line per column whose header equals
// the chosen one.
QVector<ImportMapping> MappingFromFieldShow(const QSqlDatabase &db, const QString &table, const QStringList &headers);

// Appends one record per data row of the sheet to table, all in one
// transaction: a cancel or a database failure of the transaction itself
// leaves the table as it was. Each cell is converted to its field's kind;
// a row with a cell that does not convert (or that the database refuses) is
// skipped with its reason. Rows with no mapped cell are passed over.
ImportResult ImportSheet(QSqlDatabase db, const QString &table, const QVector<ImportMapping> &mapping,
                         SheetReader &sheet, const ImportProgress &progress = {});

// How many reasons the result keeps.
constexpr int ImportReasonsKept = 5;
