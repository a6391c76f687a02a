/*
 * Picks a row reader by file extension and supplies the shared cell helpers: CellText renders a
 * cell value as a sheet would show it, and ExcelSerialToDateTime turns a spreadsheet day number
 * into a date and time.
 */
#include "SheetReader.h"
#include "AppError.h"
#include <QDateTime>
#include <QFileInfo>
#include <cmath>

std::unique_ptr<SheetReader> OpenSheet(const QString &path)
{
    // The extension is compared lower-cased, so a ".XLSX" file opens as a workbook too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "xlsx")
        return OpenXlsxSheet(path);
    if (suffix == "xls")
        return OpenXlsSheet(path);
    if (suffix == "csv")
        return OpenCsvSheet(path);
    throw AppError(QStringLiteral("不支持的文件类型：%1").arg(path));
}

QString CellText(const QVariant &cell)
{
    switch (cell.type()) {
    case QVariant::Invalid:
        return QString();
    case QVariant::Double: {
        const double d = cell.toDouble();
        // Whole numbers below 1e15 in magnitude print without a fraction, so 42.0 gives "42";
        // other values use up to 15 significant digits, so 0.1 gives "0.1".
        if (std::fabs(d) < 1e15 && d == std::floor(d))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QVariant::Bool:
        return cell.toBool() ? "TRUE" : "FALSE";
    case QVariant::DateTime: {
        const QDateTime dt = cell.toDateTime();
        // A value at exactly midnight is shown as a date alone.
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate) : dt.toString("yyyy-MM-dd HH:mm:ss");
    }
    default:
        return cell.toString();
    }
}

QDateTime ExcelSerialToDateTime(double serial, bool date1904)
{
    // 1900 system: day 1 is 1900-01-01 and day 60 the 29 February 1900 that
    // never was, so from day 61 on the count starts at 1899-12-30.
    const QDate base = date1904 ? QDate(1904, 1, 1) : (serial < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    // The whole part counts days from the base and the fraction becomes milliseconds rounded to
    // the nearest: serial 2.25 adds 2 days and 0.25 × 86,400,000 = 21,600,000 ms, six hours.
    const qint64 days = qint64(std::floor(serial));
    const qint64 msecs = qint64(std::llround((serial - double(days)) * 86400000.0));
    return QDateTime(base.addDays(days), QTime(0, 0)).addMSecs(msecs);
}
