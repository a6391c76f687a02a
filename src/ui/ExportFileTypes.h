#pragma once
#include "ExportWriters.h"
#include <QList>
#include <QString>

// The file types offered when a grid is exported, in the order of the save
// dialog's type list.
struct ExportFileType {
    ExportKind kind;
    QString filter;     // "Comma separated values (*.csv)"
    QString extension;  // "csv"
};
const QList<ExportFileType> &ExportFileTypes();

// The save dialog's filter list, types separated by ";;".
QString ExportFilterList();

// The type of a filter the dialog reports as chosen; the first type when the
// filter is none of ours.
const ExportFileType &ExportFileTypeOf(const QString &selectedFilter);

// Appends "." and the extension unless the name already ends with "." and
// the extension, in any case: report -> report.csv, report.CSV stays, mycsv
// becomes mycsv.csv.
QString WithExportExtension(const QString &fileName, const QString &extension);
