/*
 * Lists the export file types in save-dialog order and maps between them, the dialog's filter
 * strings and file names.
 */
#include "ExportFileTypes.h"

const QList<ExportFileType> &ExportFileTypes()
{
    // Built once on first call; the first entry is the fallback for an unknown filter.
    static const QList<ExportFileType> types = {
        {ExportKind::Excel, QStringLiteral("Microsoft Excel Workbook (*.xlsx)"), QStringLiteral("xlsx")},
        {ExportKind::Csv, QStringLiteral("Comma separated values (*.csv)"), QStringLiteral("csv")},
        {ExportKind::Html, QStringLiteral("HTML file (*.htm)"), QStringLiteral("htm")},
        {ExportKind::Rtf, QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("rtf")},
        {ExportKind::Text, QStringLiteral("Text files (*.txt)"), QStringLiteral("txt")},
    };
    return types;
}

QString ExportFilterList()
{
    QStringList filters;
    for (const ExportFileType &type : ExportFileTypes())
        filters.append(type.filter);
    // Qt's file dialogs take ";;" between filters.
    return filters.join(QStringLiteral(";;"));
}

const ExportFileType &ExportFileTypeOf(const QString &selectedFilter)
{
    for (const ExportFileType &type : ExportFileTypes()) {
        if (type.filter == selectedFilter)
            return type;
    }
    // An unknown filter falls back to the first type, Excel.
    return ExportFileTypes().first();
}

QString WithExportExtension(const QString &fileName, const QString &extension)
{
    // Only a real extension counts: "myxls" saved as Excel becomes "myxls.xlsx".
    if (fileName.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        return fileName;
    // Any other name gets the extension appended, even one with a different extension: data.txt
    // saved as CSV becomes data.txt.csv.
    return fileName + QLatin1Char('.') + extension;
}
