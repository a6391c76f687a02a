/*
 * Reads the first worksheet of an .xls workbook through FreeXL for the importer. The constructor
 * opens the file and reads the header row and the row count. nextRow then hands out one data row
 * per call, from row index 1 onward, with trailing empty cells trimmed.
 */
#include "AppError.h"
#include "SheetReader.h"
#include <QDateTime>
#include <QFile>
#include <freexl.h>

namespace {

// The first worksheet of an .xls workbook through FreeXL, which reads the
// whole workbook on opening.
class XlsSheet : public SheetReader {
public:
    explicit XlsSheet(const QString &path)
    {
        if (freexl_open(QFile::encodeName(path).constData(), &m_handle) != FREEXL_OK)
            throw AppError(QStringLiteral("无法读取工作簿 %1").arg(path));
        // The handle is closed here because the destructor never runs for a constructor that
        // throws.
        if (freexl_select_active_worksheet(m_handle, 0) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns) != FREEXL_OK) {
            freexl_close(m_handle);
            throw AppError(QStringLiteral("无法读取工作簿 %1").arg(path));
        }
        if (m_rows > 0) {
            QVector<QVariant> header;
            readRow(0, header);
            for (const QVariant &c : header)
                m_headers << CellText(c);
            // Empty headers at the right end of the header row are dropped.
            while (!m_headers.isEmpty() && m_headers.last().isEmpty())
                m_headers.removeLast();
        }
        // Row 0 is the header, so a sheet with 10 stored rows has 9 data rows.
        m_dataRows = m_rows > 0 ? m_rows - 1 : 0;
        m_next = 1;
    }
    ~XlsSheet() override { freexl_close(m_handle); }

    bool nextRow(QVector<QVariant> &cells) override
    {
        if (m_next >= m_rows)
            return false;
        readRow(m_next, cells);
        // m_rowNumber counts from 1, as a spreadsheet does: index 1, the first data row, reports
        // row 2.
        m_rowNumber = m_next + 1;
        ++m_next;
        return true;
    }

private:
    void readRow(unsigned row, QVector<QVariant> &cells) const
    {
        cells.clear();
        int last = -1;
        for (unsigned short col = 0; col < m_columns; ++col) {
            FreeXL_CellValue v;
            QVariant cell;
            if (freexl_get_cell_value(m_handle, row, col, &v) == FREEXL_OK)
                cell = value(v);
            cells.append(cell);
            if (cell.isValid())
                last = col;
        }
        // Cells after the last valid one are cut off: with 5 columns and a value only in column 2
        // the row has 3 cells, and an empty row has none.
        cells.resize(last + 1);
    }

    static QVariant value(const FreeXL_CellValue &v)
    {
        switch (v.type) {
        case FREEXL_CELL_INT:
            // Integers come out as doubles, the same type as double cells, so callers see one
            // numeric type.
            return double(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return v.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: {
            const QString text = QString::fromUtf8(v.value.text_value);
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        case FREEXL_CELL_DATE:
            // A date-only cell becomes a QDateTime at midnight; a time-only cell stays as text.
            return QDateTime(QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate), QTime(0, 0));
        case FREEXL_CELL_DATETIME:
            return QDateTime::fromString(QString::fromLatin1(v.value.text_value), "yyyy-MM-dd HH:mm:ss");
        case FREEXL_CELL_TIME:
            return QString::fromLatin1(v.value.text_value);
        default:
            return QVariant();
        }
    }

    const void *m_handle = nullptr;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
    unsigned int m_next = 1;
};

} // namespace

std::unique_ptr<SheetReader> OpenXlsSheet(const QString &path)
{
    return std::make_unique<XlsSheet>(path);
}
