/*
 * Streams the first worksheet of an .xlsx workbook for the importer. The constructor opens the
 * zip, reads the workbook part to find the first sheet's path and the 1904 date flag, loads the
 * shared strings and the date styles, then opens the sheet member and reads up to its first row to
 * get the headers and the row count. Each nextRow call then pulls one <row> from the sheet parser,
 * which stays open, and turns its cells into doubles, texts, booleans or QDateTimes.
 * ZipMemberDevice feeds a zip member to QXmlStreamReader on demand, and ZipXml wraps the pair with
 * helpers that read element text.
 */
#include "AppError.h"
#include "SheetReader.h"
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <unzip.h>

// The first worksheet of an .xlsx workbook, read from the zip through the
// system minizip and parsed as it is inflated: the sheet is never held whole,
// so a sheet of a million rows takes little memory.

namespace {

// Namespace URI of the r:id attribute on each <sheet> in the workbook part.
const QLatin1String RelNs("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// One zip member as a sequential device: the XML reader pulls what it
// needs and nothing is kept once it is parsed.
class ZipMemberDevice : public QIODevice {
public:
    explicit ZipMemberDevice(unzFile zip) : m_zip(zip) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Each read is capped at 1 MiB so the size fits the unsigned length minizip takes; a
        // negative minizip result becomes -1, the QIODevice error value, and 0 marks the end of
        // the member.
        const int n = unzReadCurrentFile(m_zip, data, unsigned(qMin<qint64>(maxSize, 1 << 20)));
        return n < 0 ? -1 : n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    unzFile m_zip;
};

// A zip member parsed as XML.
class ZipXml {
public:
    // Namespaces matter in the workbook's relation ids only; the sheet and
    // its strings parse markedly faster without them.
    ZipXml(unzFile zip, const QString &member, bool namespaces = false) : m_zip(zip), m_device(zip)
    {
        xml.setNamespaceProcessing(namespaces);
        // The argument 2 makes unzLocateFile match the member name without regard to case. When
        // the member is missing or does not open, the reader gets no device and isOpen returns
        // false.
        m_open = unzLocateFile(zip, member.toUtf8().constData(), 2) == UNZ_OK
                 && unzOpenCurrentFile(zip) == UNZ_OK;
        if (m_open) {
            m_device.open(QIODevice::ReadOnly);
            xml.setDevice(&m_device);
        }
    }
    ~ZipXml()
    {
        // Only a member this object opened is closed, which leaves the zip handle ready for the
        // next member.
        if (m_open)
            unzCloseCurrentFile(m_zip);
    }
    bool isOpen() const { return m_open; }

    QXmlStreamReader::TokenType next() { return xml.readNext(); }
    // Text of the current element up to its end tag (nested runs joined).
    QString text()
    {
        QString s;
        textInto(s);
        return s;
    }
    // The same into a buffer kept from cell to cell: resize(0) keeps its
    // memory, so a cell's value costs no allocation.
    void textInto(QString &s)
    {
        s.resize(0);
        // Starts at depth 1, so it must be called right after the element's StartElement; it
        // returns after the matching EndElement, and <t>a<b>c</b></t> gives "ac". On a parse error
        // it stops with the text gathered so far.
        int depth = 1;
        while (depth > 0) {
            switch (next()) {
            case QXmlStreamReader::StartElement: ++depth; break;
            case QXmlStreamReader::EndElement: --depth; break;
            case QXmlStreamReader::Characters: s += xml.text(); break;
            case QXmlStreamReader::Invalid: return;
            default: break;
            }
        }
    }
    // An error counts as the end, so every loop over the parser also stops on malformed XML.
    bool atEnd() const { return xml.hasError() || xml.atEnd(); }

    QXmlStreamReader xml;

private:
    unzFile m_zip;
    ZipMemberDevice m_device;
    bool m_open = false;
};

// "C12" -> column 2 (0-based), row 12.
int columnOf(const QStringRef &ref)
{
    // The letters are read as a base-26 number with A = 1, so "AB7" gives 1*26+2 = 28 and then 27
    // after the shift to 0-based; a reference with no leading letters gives -1.
    int col = 0;
    for (const QChar c : ref) {
        if (c >= 'A' && c <= 'Z')
            col = col * 26 + (c.unicode() - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            col = col * 26 + (c.unicode() - 'a' + 1);
        else
            break;
    }
    return col - 1;
}

qint64 rowOf(const QStringRef &ref)
{
    // Skips the letters and reads the rest as a number: "F1000" gives 1000, and a reference with
    // no digits gives 0.
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        ++i;
    return ref.mid(i).toLongLong();
}

bool isDateFormatCode(QString code)
{
    // Quoted texts, escaped characters and [colour]/[$-locale] parts say
    // nothing about dates.
    QString plain;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == '"') { quoted = !quoted; continue; }
        if (quoted) continue;
        // A backslash, _ or * applies to the character after it, which is skipped along with it.
        if (c == '\\' || c == '_' || c == '*') { ++i; continue; }
        if (c == '[') { ++bracket; continue; }
        if (c == ']') { --bracket; continue; }
        if (bracket == 0)
            plain += c.toLower();
    }
    if (plain.contains("general"))
        return false;
    // After stripping, any y, d or h marks a date or time format; m alone counts only when there
    // is no 0 or #, so "mm:ss" is a date format and "[Red]0.00" is not.
    return plain.contains('y') || plain.contains('d') || plain.contains('h')
           || (plain.contains('m') && !plain.contains('0') && !plain.contains('#'));
}

bool isBuiltinDate(int id)
{
    // Built-in format ids in these ranges count as dates; every other built-in id counts as a
    // number.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

class XlsxSheet : public SheetReader {
public:
    // The parts are read in this order because a zip handle reads one member at a time: the
    // workbook, shared strings and styles are each read whole and closed before the sheet member
    // is opened and kept open for nextRow.
    explicit XlsxSheet(const QString &path) : m_path(path)
    {
        m_zip = unzOpen64(QFile::encodeName(path).constData());
        if (!m_zip)
            fail();
        readWorkbook();
        readSharedStrings();
        readStyles();
        m_sheet.reset(new ZipXml(m_zip, m_sheetPath));
        if (!m_sheet->isOpen())
            fail();
        readSheetStart();
    }
    ~XlsxSheet() override
    {
        // The sheet member is closed before the zip handle it reads from.
        m_sheet.reset();
        if (m_zip)
            unzClose(m_zip);
    }

    bool nextRow(QVector<QVariant> &cells) override
    {
        // readSheetStart has already read the first row ahead; it is handed out here only when it
        // is data, that is when the sheet stores nothing in row 1. Otherwise it was the header row
        // and reading goes on past it.
        if (m_pendingFirst) {
            m_pendingFirst = false;
            if (m_firstIsData) {
                cells = m_first;
                m_rowNumber = m_firstRow;
                return true;
            }
        }
        return readRow(cells, &m_rowNumber);
    }

private:
    [[noreturn]] void fail() const { throw AppError(QStringLiteral("无法读取工作簿 %1").arg(m_path)); }

    void readWorkbook()
    {
        QString firstRelId;
        {
            // Namespace processing is turned on here so the sheet's id can be looked up under
            // RelNs.
            ZipXml wb(m_zip, "xl/workbook.xml", true);
            if (!wb.isOpen())
                fail();
            while (!wb.atEnd()) {
                if (wb.next() != QXmlStreamReader::StartElement)
                    continue;
                const QStringRef name = wb.xml.name();
                // The 1904 flag decides how date serials in numeric cells convert; it may be
                // written as "1" or as "true".
                if (name == QLatin1String("workbookPr"))
                    m_date1904 = wb.xml.attributes().value(QLatin1String("date1904")) == QLatin1String("1")
                                 || wb.xml.attributes().value(QLatin1String("date1904")) == QLatin1String("true");
                else if (name == QLatin1String("sheet") && firstRelId.isEmpty())
                    firstRelId = wb.xml.attributes().value(RelNs, "id").toString();
            }
        }
        if (firstRelId.isEmpty())
            fail();
        ZipXml rels(m_zip, "xl/_rels/workbook.xml.rels");
        if (!rels.isOpen())
            fail();
        while (!rels.atEnd()) {
            if (rels.next() == QXmlStreamReader::StartElement && rels.xml.name() == QLatin1String("Relationship")
                && rels.xml.attributes().value(QLatin1String("Id")) == firstRelId) {
                QString target = rels.xml.attributes().value(QLatin1String("Target")).toString();
                // Targets are relative to xl/ unless they are absolute: "worksheets/sheet1.xml"
                // becomes "xl/worksheets/sheet1.xml", and "/xl/worksheets/sheet1.xml" loses its
                // leading slash.
                m_sheetPath = target.startsWith('/') ? target.mid(1) : "xl/" + target;
            }
        }
        if (m_sheetPath.isEmpty())
            fail();
    }

    // Kept as one text with offsets: a million short strings as QStrings
    // would cost several times their size.
    void readSharedStrings()
    {
        ZipXml sst(m_zip, "xl/sharedStrings.xml");
        // With no shared-strings part the table stays empty, so sharedString returns an empty text
        // for every index.
        if (!sst.isOpen())
            return;
        // depthInSi counts the open elements inside the current <si> and is 0 outside one. A <t>
        // anywhere in the item, plain or inside a rich-text run, is collected; a <t> inside a
        // phonetic <rPh> is not.
        int depthInSi = 0;
        bool inPhonetic = false;
        while (!sst.atEnd()) {
            switch (sst.next()) {
            case QXmlStreamReader::StartElement: {
                const QStringRef n = sst.xml.name();
                if (n == QLatin1String("si")) {
                    // Each item records where its text starts in m_strings; the runs of one item
                    // are appended next to each other.
                    m_stringStart.append(m_strings.size());
                    depthInSi = 1;
                } else if (depthInSi) {
                    ++depthInSi;
                    if (n == QLatin1String("rPh"))
                        inPhonetic = true;
                    else if (n == QLatin1String("t") && !inPhonetic)
                        m_strings += sst.text(), --depthInSi;
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                if (depthInSi) {
                    --depthInSi;
                    if (sst.xml.name() == QLatin1String("rPh"))
                        inPhonetic = false;
                }
                break;
            default:
                break;
            }
        }
        // The closing offset lets each item's length be taken as the difference of neighbouring
        // offsets: items "ab" and "c" give m_strings "abc" and offsets 0, 2, 3.
        m_stringStart.append(m_strings.size());
    }

    QString sharedString(int i) const
    {
        // Index i needs offsets i and i+1, so an index out of range, or a table with no shared
        // strings, gives an empty text.
        if (i < 0 || i + 1 >= m_stringStart.size())
            return QString();
        return m_strings.mid(m_stringStart[i], m_stringStart[i + 1] - m_stringStart[i]);
    }

    void readStyles()
    {
        ZipXml styles(m_zip, "xl/styles.xml");
        if (!styles.isOpen())
            return;
        // Holds the custom format ids found to be dates; each xf entry is checked against the ids
        // read before it.
        QSet<int> customDates;
        bool inCellXfs = false;
        while (!styles.atEnd()) {
            const QXmlStreamReader::TokenType t = styles.next();
            if (t == QXmlStreamReader::EndElement && styles.xml.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            if (t != QXmlStreamReader::StartElement)
                continue;
            const QStringRef n = styles.xml.name();
            if (n == QLatin1String("numFmt")) {
                if (isDateFormatCode(styles.xml.attributes().value(QLatin1String("formatCode")).toString()))
                    customDates.insert(styles.xml.attributes().value(QLatin1String("numFmtId")).toInt());
            } else if (n == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (n == QLatin1String("xf") && inCellXfs) {
                const int id = styles.xml.attributes().value(QLatin1String("numFmtId")).toInt();
                // m_dateStyle is indexed by each xf's position in cellXfs, which is the number a
                // cell's s attribute refers to.
                m_dateStyle.append(isBuiltinDate(id) || customDates.contains(id));
            }
        }
    }

    // Up to the first row: the used range gives the row count, the first
    // row the headers.
    void readSheetStart()
    {
        qint64 lastRow = -1;
        while (!m_sheet->atEnd()) {
            if (m_sheet->next() != QXmlStreamReader::StartElement)
                continue;
            const QStringRef n = m_sheet->xml.name();
            // The used range gives the last row: "A1:F1000" gives 1000, and a single cell such as
            // "A1" gives 1.
            if (n == QLatin1String("dimension")) {
                const QStringRef ref = m_sheet->xml.attributes().value(QLatin1String("ref"));
                const int colon = ref.indexOf(':');
                lastRow = rowOf(colon < 0 ? ref : ref.mid(colon + 1));
            } else if (n == QLatin1String("sheetData")) {
                // The parser is left at <sheetData>, so readRow continues from the first <row>.
                break;
            }
        }
        qint64 firstRow = 0;
        if (readRow(m_first, &firstRow)) {
            m_pendingFirst = true;
            // The first row of the sheet is the header row; a sheet whose
            // first stored row lies lower has empty headers.
            m_firstIsData = firstRow > 1;
            m_firstRow = firstRow;
            if (!m_firstIsData)
                for (const QVariant &c : m_first)
                    m_headers << CellText(c);
        }
        // One row is the header, so "A1:F1000" makes 999 data rows; when there is no used range,
        // or it yields row 0, countRows counts the rows instead.
        m_dataRows = lastRow > 0 ? lastRow - 1 : countRows();
    }

    // Without a used range the rows are counted from a second pass.
    qint64 countRows()
    {
        // A zip handle reads one member at a time: the count gets its own.
        unzFile zip = unzOpen64(QFile::encodeName(m_path).constData());
        if (!zip)
            fail();
        qint64 last = 0;
        {
            ZipXml again(zip, m_sheetPath);
            while (!again.atEnd())
                if (again.next() == QXmlStreamReader::StartElement && again.xml.name() == QLatin1String("row")) {
                    const qint64 r = again.xml.attributes().value(QLatin1String("r")).toLongLong();
                    // A row without r is numbered one past the previous row, as in readRow; rows 1
                    // to 5 give 4 data rows.
                    last = r > 0 ? r : last + 1;
                }
        }
        unzClose(zip);
        return last > 0 ? last - 1 : 0;
    }

    bool readRow(QVector<QVariant> &cells, qint64 *rowNumber)
    {
        cells.clear();
        ZipXml &s = *m_sheet;
        while (!s.atEnd()) {
            const QXmlStreamReader::TokenType t = s.next();
            if (t == QXmlStreamReader::EndElement && s.xml.name() == QLatin1String("sheetData"))
                return false;
            if (t != QXmlStreamReader::StartElement || s.xml.name() != QLatin1String("row"))
                continue;
            const qint64 r = s.xml.attributes().value(QLatin1String("r")).toLongLong();
            // m_lastRow carries over between calls, including the row read ahead by
            // readSheetStart, so rows without r continue from the last number seen.
            m_lastRow = r > 0 ? r : m_lastRow + 1;
            *rowNumber = m_lastRow;
            readCells(cells);
            return true;
        }
        return false;
    }

    void readCells(QVector<QVariant> &cells)
    {
        ZipXml &s = *m_sheet;
        int nextColumn = 0;
        while (!s.atEnd()) {
            const QXmlStreamReader::TokenType t = s.next();
            if (t == QXmlStreamReader::EndElement && s.xml.name() == QLatin1String("row"))
                return;
            if (t != QXmlStreamReader::StartElement || s.xml.name() != QLatin1String("c"))
                continue;
            const QXmlStreamAttributes a = s.xml.attributes();
            const QStringRef ref = a.value(QLatin1String("r"));
            // A cell without r goes in the column after the previous cell, and empty cells still
            // move that column on. <c r="C2"> on an otherwise empty row grows cells to 3, with the
            // first two invalid.
            const int col = ref.isEmpty() ? nextColumn : columnOf(ref);
            const CellType type = cellType(a.value(QLatin1String("t")));
            // A cell without s gets style 0, the first cellXfs entry.
            const int style = a.value(QLatin1String("s")).toInt();
            QVariant value = readCell(type, style);
            nextColumn = col + 1;
            if (!value.isValid() || col < 0)
                continue;
            if (cells.size() <= col)
                cells.resize(col + 1);
            cells[col] = value;
        }
    }

    // At a <c> start; leaves the parser after its end tag.
    enum class CellType { Number, Shared, Inline, Text, Bool, Date };
    static CellType cellType(const QStringRef &t)
    {
        if (t.isEmpty() || t == QLatin1String("n"))
            return CellType::Number;
        if (t == QLatin1String("s"))
            return CellType::Shared;
        if (t == QLatin1String("inlineStr"))
            return CellType::Inline;
        if (t == QLatin1String("b"))
            return CellType::Bool;
        if (t == QLatin1String("d"))
            return CellType::Date;
        return CellType::Text; // "str" (formula text) and "e" (error)
    }

    // The value of <v> is parsed from the reader's own buffer: numbers and
    // shared-string indexes make no string of their own.
    QVariant readCell(CellType type, int style)
    {
        ZipXml &s = *m_sheet;
        QVariant value;
        QString inline_;
        bool hasInline = false;
        bool hasValue = false;
        // depth counts the elements open below <c>. <v>, <t> and <rPh> are read to their end tag
        // in one step and never raise it; other elements, such as a formula <f> or the <is> and
        // <r> wrappers of inline text, raise it and lower it again at their end.
        int depth = 1;
        while (depth > 0 && !s.atEnd()) {
            const QXmlStreamReader::TokenType t = s.next();
            if (t == QXmlStreamReader::StartElement) {
                const QStringRef n = s.xml.name();
                if (n == QLatin1String("v")) {
                    value = valueOf(type, style);
                    hasValue = true;
                } else if (n == QLatin1String("t")) {
                    inline_ += s.text();
                    hasInline = true;
                } else if (n == QLatin1String("rPh")) {
                    // Phonetic guides are read and dropped so their <t> does not join the inline
                    // text.
                    s.text();
                } else {
                    ++depth;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        // An inline string takes its value only from its <t> runs and every other type only from
        // <v>; a cell with neither is empty.
        if (type == CellType::Inline)
            return hasInline && !inline_.isEmpty() ? QVariant(inline_) : QVariant();
        return hasValue ? value : QVariant();
    }

    // At a <v> start; leaves the parser after its end tag.
    QVariant valueOf(CellType type, int style)
    {
        m_sheet->textInto(m_value);
        // The result never refers to m_value: each branch of cellValue builds its own text, number
        // or date.
        return cellValue(type, style, QStringRef(&m_value));
    }

    QVariant cellValue(CellType type, int style, const QStringRef &v) const
    {
        if (v.isEmpty())
            return QVariant();
        switch (type) {
        case CellType::Shared: {
            // The index is looked up in the table built by readSharedStrings; an empty item counts
            // as an empty cell.
            const QString text = sharedString(v.toInt());
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        case CellType::Text: return v.toString();
        // Only "1" is true; any other text gives false.
        case CellType::Bool: return v == QLatin1String("1");
        case CellType::Date: return QDateTime::fromString(v.toString(), Qt::ISODate);
        default: break;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        // A number cell whose text does not parse is kept as text.
        if (!ok)
            return v.toString();
        // A number in a date-styled cell becomes a QDateTime, with m_date1904 passed along; for
        // example, a cell whose xf uses built-in id 14 turns its number into a date.
        if (style >= 0 && style < m_dateStyle.size() && m_dateStyle[style])
            return ExcelSerialToDateTime(d, m_date1904);
        return d;
    }

    QString m_path;
    unzFile m_zip = nullptr;
    QString m_sheetPath;
    bool m_date1904 = false;
    // The text of all shared items joined; m_stringStart holds each item's start offset plus one
    // final end offset.
    QString m_strings;
    QVector<int> m_stringStart;
    // One flag per cellXfs entry, true when that entry's number format shows a date.
    QVector<bool> m_dateStyle;
    // The sheet member, open from construction until destruction and only ever read forward.
    std::unique_ptr<ZipXml> m_sheet;
    QString m_value;
    // The first stored row, read ahead to find the headers; m_firstRow holds its sheet row number.
    QVector<QVariant> m_first;
    qint64 m_firstRow = 0;
    // True until nextRow has looked at the read-ahead row once.
    bool m_pendingFirst = false;
    // True when the first stored row lies below row 1, so that row is data and the headers stay
    // empty.
    bool m_firstIsData = false;
    // Number of the last row read, used for rows that have no r attribute.
    qint64 m_lastRow = 0;
};

} // namespace

std::unique_ptr<SheetReader> OpenXlsxSheet(const QString &path)
{
    return std::make_unique<XlsxSheet>(path);
}
