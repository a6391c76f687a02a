#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// The rows of a grid as they go to a file: the visible columns with their
// titles, and every row of the data set.
struct ExportColumn {
    QString title;
    bool numeric = false;  // written as a number to Excel, right-aligned in HTML and RTF
    int decimals = -1;     // numeric columns: that many decimals (3.5 -> 3.50); -1: as the value reads
};

struct ExportTable {
    QList<ExportColumn> columns;
    QList<QVariantList> rows;  // one value per column

    // The text a cell shows; null is empty.
    QString text(int row, int column) const;
    // The widest of the column's title and texts in character cells (CJK
    // characters count two), kept between min and max.
    int columnWidth(int column, int min, int max) const;
};

enum class ExportKind { Excel, Csv, Html, Rtf, Text };

// Writes the table to path in the chosen format, replacing the file:
//   Excel  .xlsx workbook, bold titles, numeric columns as numbers
//   Csv    UTF-8 with a byte-order mark, commas, quoted where needed
//   Html   one UTF-8 table
//   Rtf    one table, non-ASCII text as \u escapes
//   Text   UTF-8, tab-separated
// Throws AppError when the file cannot be written.
void WriteExport(ExportKind kind, const QString &path, const ExportTable &table);
