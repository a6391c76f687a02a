/*
 * Writes an ExportTable into a one-sheet .xlsx workbook with libxlsxwriter. WriteXlsx checks the
 * sheet limits, opens the workbook and lets WriteSheet put bold, centred titles in sheet row 0 and
 * the data from row 1 down. It then closes the workbook and turns the first error into text.
 * WriteSheet makes each column's number format once, before any cell is written, and WriteCell
 * reuses it for every row of that column.
 */
#include "ExportXlsx.h"
#include <QFile>
#include <QVector>
#include <cmath>
#include <xlsxwriter.h>

namespace {

// Longer strings make libxlsxwriter refuse the whole cell.
constexpr int MaxCellText = 32767;

// Gives no format for -1, so the cell keeps Excel's general format. Otherwise the pattern has that
// many fixed decimals: 2 gives "0.00" and 0 gives "0".
lxw_format *NumberFormat(lxw_workbook *book, int decimals)
{
    if (decimals < 0)
        return nullptr;
    lxw_format *format = workbook_add_format(book);
    const QByteArray pattern = decimals == 0 ? QByteArray("0") : "0." + QByteArray(decimals, '0');
    format_set_num_format(format, pattern.constData());
    return format;
}

lxw_error WriteCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const ExportTable &table,
                    int r, lxw_format *numberFormat)
{
    // QList::value gives a null QVariant past the end, so a row with fewer values than columns
    // leaves its last cells empty instead of failing.
    const QVariant value = table.rows[r].value(col);
    if (value.isNull())
        return LXW_NO_ERROR;
    // A value in a numeric column that does not convert, or is infinite or NaN, falls through and
    // is written as its text.
    if (table.columns[col].numeric) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok && std::isfinite(number))
            return worksheet_write_number(sheet, row, col, number, numberFormat);
    }
    // The text is cut to the limit, so an over-long cell is written shortened rather than refused.
    const QString text = table.text(r, col).left(MaxCellText);
    if (text.isEmpty())
        return LXW_NO_ERROR;
    return worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
}

lxw_error WriteSheet(lxw_workbook *book, const ExportTable &table)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *title = workbook_add_format(book);
    format_set_bold(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    QVector<lxw_format *> numberFormats;
    for (int c = 0; c < table.columns.size(); ++c) {
        numberFormats.append(NumberFormat(book, table.columns[c].decimals));
        // columnWidth counts character cells, kept between 6 and 60, and 2 is added as a margin: a
        // column whose widest text is 10 cells gets width 12.
        const double width = table.columnWidth(c, 6, 60) + 2;
        lxw_error err = worksheet_set_column(sheet, c, c, width, nullptr);
        if (err == LXW_NO_ERROR)
            err = worksheet_write_string(sheet, 0, c, table.columns[c].title.left(MaxCellText).toUtf8().constData(), title);
        if (err != LXW_NO_ERROR)
            return err;
    }
    for (int r = 0; r < table.rows.size(); ++r) {
        for (int c = 0; c < table.columns.size(); ++c) {
            const lxw_error err = WriteCell(sheet, r + 1, c, table, r, numberFormats[c]);
            if (err != LXW_NO_ERROR)
                return err;
        }
    }
    return LXW_NO_ERROR;
}

} // namespace

QString WriteXlsx(const QString &path, const ExportTable &table)
{
    // The row test uses >= because the title row takes one of the LXW_ROW_MAX rows.
    if (table.rows.size() >= LXW_ROW_MAX || table.columns.size() > LXW_COL_MAX)
        return QStringLiteral("超出Excel工作表的行数或列数上限");
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
    const lxw_error written = WriteSheet(book, table);
    // Closing writes the file and frees the workbook, also after a failed cell.
    const lxw_error closed = workbook_close(book);
    // A writing error comes before a closing error, because it is the first cause.
    const lxw_error err = written != LXW_NO_ERROR ? written : closed;
    return err == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(err));
}
