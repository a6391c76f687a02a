/*
 * Reads a CSV file row by row for SheetReader. The constructor counts all records in a separate
 * pass to set the number of data rows, then reads the header from its own stream. nextRow then
 * returns the remaining records as cells. Both passes use readRecord, so the count and the rows
 * agree on where records end.
 */
#include "AppError.h"
#include "SheetReader.h"
#include <QFile>
#include <QTextStream>

namespace {

// A comma-separated file (UTF-8, quotes doubled inside quoted fields, line
// breaks allowed inside them). Every cell is text.
class CsvSheet : public SheetReader {
public:
    explicit CsvSheet(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("无法读取文件 %1").arg(path));
        // Example: a header plus three records gives 3; an empty file gives -1, which is clamped
        // to 0.
        m_dataRows = countRecords(path) - 1;
        if (m_dataRows < 0)
            m_dataRows = 0;
        m_in.setDevice(&m_file);
        m_in.setCodec("UTF-8");
        QStringList header;
        if (readRecord(m_in, header))
            m_headers = header;
    }

    bool nextRow(QVector<QVariant> &cells) override
    {
        QStringList record;
        if (!readRecord(m_in, record))
            return false;
        ++m_rowNumber;
        cells.clear();
        // Empty fields become invalid QVariants and trailing ones are dropped: the record a,,
        // gives one cell, and a blank line gives no cells but still counts as a row.
        for (const QString &f : record)
            cells.append(f.isEmpty() ? QVariant() : QVariant(f));
        while (!cells.isEmpty() && !cells.last().isValid())
            cells.removeLast();
        return true;
    }

private:
    static qint64 countRecords(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        QTextStream in(&f);
        in.setCodec("UTF-8");
        qint64 n = 0;
        QStringList record;
        while (readRecord(in, record))
            ++n;
        return n;
    }

    static bool readRecord(QTextStream &in, QStringList &record)
    {
        record.clear();
        // Only the end of the stream ends the records; a blank line is a record with one empty
        // field.
        if (in.atEnd())
            return false;
        QString field;
        bool quoted = false;
        for (;;) {
            QString line = in.readLine();
            for (int i = 0; i < line.size(); ++i) {
                const QChar c = line.at(i);
                if (quoted) {
                    if (c == '"' && i + 1 < line.size() && line.at(i + 1) == '"')
                        field += '"', ++i;
                    else if (c == '"')
                        quoted = false;
                    else
                        field += c;
                } else if (c == '"') {
                    // A quote opens quoting anywhere in an unquoted field, and the quotes
                    // themselves are not kept, so x"y"z reads as xyz.
                    quoted = true;
                } else if (c == ',') {
                    record << field;
                    field.clear();
                } else {
                    field += c;
                }
            }
            // readLine drops the line ending, so a quoted field that spans lines gets \n put back.
            // A quote still open at the end of the file ends the record with what was read.
            if (!quoted || in.atEnd())
                break;
            field += '\n';
        }
        record << field;
        return true;
    }

    QFile m_file;
    QTextStream m_in;
};

} // namespace

// The CsvSheet constructor throws AppError when the file cannot be opened.
std::unique_ptr<SheetReader> OpenCsvSheet(const QString &path)
{
    return std::make_unique<CsvSheet>(path);
}
