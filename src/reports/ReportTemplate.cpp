/*
 * This code reads, creates and writes KReport template XML. Loading parses the file into a DOM and
 * checks the root tag. Saving goes through ReportTemplateText, which writes the DOM back
 * recursively with a stream writer. Attributes are sorted by name and pt lengths rounded to two
 * decimals. Section items are sorted by position, and the style namespace is declared on the root.
 * QSaveFile replaces the file only when commit succeeds.
 */
#include "ReportTemplate.h"
#include "AppError.h"
#include <QDomNamedNodeMap>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The page margins are 28.35 pt each, about 10 mm. The single detail section is 0 pt high.
const char *const EmptyTemplate =
    "<report:content xmlns:report=\"http://kexi-project.org/report/2.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\">"
    "<report:title></report:title>"
    "<report:script report:script-interpreter=\"javascript\"></report:script>"
    "<report:grid report:grid-divisions=\"4\" report:grid-snap=\"1\" report:page-unit=\"mm\" report:grid-visible=\"1\"/>"
    "<report:page-style fo:margin-bottom=\"28.35pt\" fo:margin-left=\"28.35pt\" fo:margin-right=\"28.35pt\""
    " fo:margin-top=\"28.35pt\" report:page-size=\"A4\" report:print-orientation=\"portrait\">predefined</report:page-style>"
    "<report:body><report:detail>"
    "<report:section fo:background-color=\"#ffffff\" report:section-type=\"detail\" svg:height=\"0pt\"/>"
    "</report:detail></report:body>"
    "</report:content>";

// The designer writes one attribute (style:letter-kerning) under a prefix it
// does not declare; declared on the root the file is namespace-clean XML.
const char *const StylePrefix = "xmlns:style";
const char *const StyleNamespace = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";

QString roundedLength(const QString &value)
{
    // Only a whole value such as "12pt" or "-3.5pt" matches. "12 pt" and "1e3pt" pass through
    // unchanged.
    static const QRegularExpression length(QStringLiteral("^-?\\d+(\\.\\d+)?pt$"));
    if (!length.match(value).hasMatch())
        return value;
    // "14.1700001pt" gives "14.17pt", "3.000pt" gives "3pt" and "-0.001pt" gives "0pt". Because
    // 'f' with 2 always writes a dot, the zero-chopping stops at the dot and never eats zeros of
    // the integer part.
    QString text = QString::number(value.chopped(2).toDouble(), 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text + QStringLiteral("pt");
}

double number(const QDomElement &e, const char *a, const char *b = nullptr)
{
    // A missing attribute reads as 0. For lines, the smaller of the two ends is used.
    const double first = e.attribute(QLatin1String(a)).remove(QStringLiteral("pt")).toDouble();
    if (!b)
        return first;
    return std::min(first, e.attribute(QLatin1String(b)).remove(QStringLiteral("pt")).toDouble());
}

// Items of a section top to bottom, then left to right (lines by their
// upper-left end); the name breaks ties.
bool itemBefore(const QDomElement &a, const QDomElement &b)
{
    auto key = [](const QDomElement &e) {
        const bool line = e.hasAttribute(QStringLiteral("svg:y1"));
        const double y = line ? number(e, "svg:y1", "svg:y2") : number(e, "svg:y");
        const double x = line ? number(e, "svg:x1", "svg:x2") : number(e, "svg:x");
        // Rounding to hundredths keeps differences below 0.005 pt from reordering items. The
        // tuples compare y, then x, then name.
        return std::make_tuple(std::round(y * 100), std::round(x * 100), e.attribute(QStringLiteral("report:name")));
    };
    return key(a) < key(b);
}

QList<QDomElement> childElements(const QDomElement &e)
{
    QList<QDomElement> list;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        list << c;
    if (e.tagName() == QLatin1String("report:section"))
        std::stable_sort(list.begin(), list.end(), itemBefore);
    return list;
}

void writeElement(QXmlStreamWriter &w, const QDomElement &e, bool root)
{
    w.writeStartElement(e.tagName());
    QList<QPair<QString, QString>> attributes;
    const QDomNamedNodeMap map = e.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr a = map.item(i).toAttr();
        attributes.append({a.name(), roundedLength(a.value())});
    }
    // Only the root gets xmlns:style, and only when it lacks it.
    if (root && !e.hasAttribute(QLatin1String(StylePrefix)))
        attributes.append({QLatin1String(StylePrefix), QLatin1String(StyleNamespace)});
    std::sort(attributes.begin(), attributes.end());
    for (const auto &a : attributes)
        w.writeAttribute(a.first, a.second);

    // Text children are written before all child elements, so the order of mixed text and elements
    // is not kept.
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isText() || n.isCDATASection())
            w.writeCharacters(n.nodeValue());
    for (const QDomElement &c : childElements(e))
        writeElement(w, c, false);
    w.writeEndElement();
}

} // namespace

QDomDocument EmptyReportTemplate()
{
    QDomDocument doc;
    doc.setContent(QByteArray(EmptyTemplate));
    return doc;
}

QDomDocument LoadReportTemplate(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return EmptyReportTemplate();
    // A file that exists but cannot be opened throws, unlike a missing one.
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取报表模板：%1").arg(path));
    QDomDocument doc;
    QString message;
    int line = 0;
    if (!doc.setContent(&file, &message, &line))
        throw AppError(QStringLiteral("报表模板格式有误：%1（第 %2 行：%3）").arg(path).arg(line).arg(message));
    if (doc.documentElement().tagName() != QLatin1String("report:content"))
        throw AppError(QStringLiteral("不是报表模板文件：%1").arg(path));
    return doc;
}

QByteArray ReportTemplateText(const QDomElement &content)
{
    QByteArray text;
    QXmlStreamWriter w(&text);
    w.setAutoFormatting(true);
    // Nested elements are indented by one space.
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    writeElement(w, content, true);
    w.writeEndDocument();
    return text;
}

void SaveReportTemplate(const QDomElement &content, const QString &path)
{
    QSaveFile file(path);
    // A failed open, write or commit throws. Without a commit, QSaveFile leaves the existing file
    // as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(ReportTemplateText(content)) < 0 || !file.commit())
        throw AppError(QStringLiteral("无法写入报表模板：%1").arg(path));
}
