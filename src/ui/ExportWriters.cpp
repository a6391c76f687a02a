/*
 * Turns an ExportTable into the bytes of a CSV, tab-separated text, HTML or RTF file and writes
 * them, or hands Excel output to WriteXlsx. Each text builder takes cell texts from
 * ExportTable::text, which fixes decimals on numeric columns, and puts the title row first. RTF
 * also sizes its columns with ExportTable::columnWidth. WriteExport picks the builder by kind and
 * turns any error text into an AppError naming the path.
 */
#include "ExportWriters.h"
#include "AppError.h"
#include "ExportXlsx.h"
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <functional>

namespace {

// In every text format, each line ends with CR LF.
const QString LineEnd = QStringLiteral("\r\n");

// Counts characters at or above U+2E80 as two columns and all others as one. Low surrogates are
// skipped, so a surrogate pair counts once, as two, since its high half lies above that bound.
// Example: "ab" followed by two CJK characters gives 6.
int DisplayWidth(const QString &text)
{
    int width = 0;
    for (const QChar c : text) {
        if (!c.isLowSurrogate())
            width += c.unicode() >= 0x2E80 ? 2 : 1;
    }
    return width;
}

// Title line first, then one line per row, each ended by CRLF.
QString JoinLines(const ExportTable &table, const QString &separator,
                  const std::function<QString(const QString &)> &field)
{
    QString out;
    QStringList cells;
    for (const ExportColumn &column : table.columns)
        cells.append(field(column.title));
    // The separator goes only between cells, so n columns give n-1 separators per line.
    out += cells.join(separator) + LineEnd;
    for (int r = 0; r < table.rows.size(); ++r) {
        cells.clear();
        for (int c = 0; c < table.columns.size(); ++c)
            cells.append(field(table.text(r, c)));
        out += cells.join(separator) + LineEnd;
    }
    return out;
}

QByteArray Csv(const ExportTable &table)
{
    // A field is quoted only when it holds a comma, a quote or a line break, and inner quotes are
    // doubled: 5" x becomes "5"" x".
    const auto field = [](const QString &text) {
        if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
            && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
            return text;
        return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    };
    // The byte-order mark makes spreadsheet programs read the text as UTF-8.
    return "\xEF\xBB\xBF" + JoinLines(table, QStringLiteral(","), field).toUtf8();
}

QByteArray TabText(const ExportTable &table)
{
    // A tab or line break inside a value would shift the columns.
    const auto field = [](const QString &text) {
        QString flat = text;
        for (const QChar c : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
            flat.replace(c, QLatin1Char(' '));
        return flat;
    };
    return JoinLines(table, QStringLiteral("\t"), field).toUtf8();
}

QString HtmlText(const QString &text)
{
    // Escapes HTML, then turns CR LF and a lone LF into <br>; a lone CR stays as it is.
    return text.toHtmlEscaped().replace(QLatin1String("\r\n"), QLatin1String("<br>")).replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

QByteArray Html(const ExportTable &table, const QString &title)
{
    QString out = QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>")
        + HtmlText(title) + QStringLiteral("</title>\r\n</head>\r\n<body>\r\n"
                                           "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\r\n<tr>");
    for (const ExportColumn &column : table.columns)
        out += QStringLiteral("<th>") + HtmlText(column.title) + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\r\n");
    for (int r = 0; r < table.rows.size(); ++r) {
        out += QStringLiteral("<tr>");
        for (int c = 0; c < table.columns.size(); ++c) {
            // Numeric columns are right-aligned in the data cells; the title row uses plain th
            // cells.
            out += table.columns[c].numeric ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            out += HtmlText(table.text(r, c)) + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\r\n");
    }
    out += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    return out.toUtf8();
}

// RTF is 7-bit: everything beyond ASCII goes as \uN? (N a signed 16-bit unit,
// "?" what a reader without Unicode shows).
QString RtfText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\line ");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\tab ");
        else if (u < 0x20)
            continue;
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
    }
    return out;
}

QString RtfRow(const QList<int> &rights, const QStringList &cells, const QList<bool> &rightAligned, bool bold)
{
    // The row definition lists every cell's right edge before any cell text.
    QString out = QStringLiteral("\\trowd\\trgaph70\\trleft0");
    for (const int right : rights)
        out += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                              "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx%1").arg(right);
    out += LineEnd;
    for (int c = 0; c < cells.size(); ++c) {
        // Title cells are bold and centred; data cells are right-aligned where the column is
        // numeric and left-aligned otherwise.
        const QString align = bold ? QStringLiteral("\\qc") : rightAligned[c] ? QStringLiteral("\\qr") : QStringLiteral("\\ql");
        out += QStringLiteral("\\pard\\intbl") + align + (bold ? QStringLiteral("{\\b ") : QStringLiteral("{"))
            + RtfText(cells[c]) + QStringLiteral("}\\cell") + LineEnd;
    }
    return out + QStringLiteral("\\row") + LineEnd;
}

QByteArray Rtf(const ExportTable &table)
{
    // 10-point text: a CJK character is 200 twips wide, a Latin one about 100.
    QList<int> rights;
    QList<bool> numeric;
    QStringList titles;
    int right = 0;
    for (int c = 0; c < table.columns.size(); ++c) {
        // Each column's right edge adds its estimated width, clamped to 4..60, at 100 twips each
        // plus 200. A width of 10 adds 1200, so two such columns end at 1200 and 2400.
        right += table.columnWidth(c, 4, 60) * 100 + 200;
        rights.append(right);
        numeric.append(table.columns[c].numeric);
        titles.append(table.columns[c].title);
    }
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}")
        + LineEnd + QStringLiteral("\\f0\\fs20") + LineEnd;
    out += RtfRow(rights, titles, numeric, true);
    for (int r = 0; r < table.rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columns.size(); ++c)
            cells.append(table.text(r, c));
        out += RtfRow(rights, cells, numeric, false);
    }
    out += QStringLiteral("\\pard\\par}") + LineEnd;
    // toLatin1 loses nothing, because RtfText leaves only ASCII in the cells and the fixed parts
    // are ASCII.
    return out.toLatin1();
}

// Replaces the file only once everything is written.
QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Each failed step returns the file's error text; an empty string means success.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return QString();
}

} // namespace

QString ExportTable::text(int row, int column) const
{
    const QVariant value = rows[row].value(column);
    // A null value gives empty text. A numeric column with decimals is fixed only when the value
    // converts to a number; otherwise the plain text is kept.
    if (value.isNull())
        return QString();
    const ExportColumn &c = columns[column];
    if (c.numeric && c.decimals >= 0) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            return QString::number(number, 'f', c.decimals);
    }
    return value.toString();
}

int ExportTable::columnWidth(int column, int min, int max) const
{
    // Starts from the title's width, stops reading rows once the width reaches max, then clamps
    // the result to min..max.
    int width = DisplayWidth(columns[column].title);
    for (int r = 0; r < rows.size() && width < max; ++r)
        width = qMax(width, DisplayWidth(text(r, column)));
    return qBound(min, width, max);
}

void WriteExport(ExportKind kind, const QString &path, const ExportTable &table)
{
    QString error;
    switch (kind) {
    case ExportKind::Excel: error = WriteXlsx(path, table); break;
    case ExportKind::Csv: error = WriteFile(path, Csv(table)); break;
    // The HTML title is the file name without its last suffix: report.final.htm gives
    // report.final.
    case ExportKind::Html: error = WriteFile(path, Html(table, QFileInfo(path).completeBaseName())); break;
    case ExportKind::Rtf: error = WriteFile(path, Rtf(table)); break;
    case ExportKind::Text: error = WriteFile(path, TabText(table)); break;
    }
    // A non-empty error text from any writer becomes an AppError that names the path.
    if (!error.isEmpty())
        throw AppError(QStringLiteral("无法写入文件“%1”：%2").arg(path, error));
}
