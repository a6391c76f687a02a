#pragma once
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// One worksheet read row by row: the first sheet of a workbook (.xlsx,
// .xls) or a .csv file. Its first row gives the headers; the rows after it
// are the data. Headers and rows always come from the same sheet.
//
// Cells: invalid QVariant when empty, otherwise QString, double, bool or
// QDateTime (numbers in a date format).
class SheetReader {
public:
    virtual ~SheetReader() = default;
    // Texts of the header row, one per column up to the last used one.
    QStringList headers() const { return m_headers; }
    // Data rows of the used range (its rows less the header row).
    qint64 dataRowCount() const { return m_dataRows; }
    // The next data row; false at the end. Cells past the row's last used
    // column are left out.
    virtual bool nextRow(QVector<QVariant> &cells) = 0;
    // The sheet's own number (1 = header) of the row nextRow gave last.
    qint64 rowNumber() const { return m_rowNumber; }

protected:
    QStringList m_headers;
    qint64 m_dataRows = 0;
    qint64 m_rowNumber = 1;
};

// Chosen by the file's extension. Throws AppError when the file cannot be
// read as a workbook.
std::unique_ptr<SheetReader> OpenSheet(const QString &path);

// The text a cell shows: numbers without a needless ".0", dates ISO.
QString CellText(const QVariant &cell);

// Excel's day number (1900 or 1904 system) as a date and time.
QDateTime ExcelSerialToDateTime(double serial, bool date1904 = false);

std::unique_ptr<SheetReader> OpenXlsxSheet(const QString &path);
std::unique_ptr<SheetReader> OpenXlsSheet(const QString &path);
std::unique_ptr<SheetReader> OpenCsvSheet(const QString &path);
