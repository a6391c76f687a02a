/*
 * Rewrites the ToUnicode maps in a PDF written by Qt, so that copying or searching a character
 * gives one that was actually drawn with the same glyph. MendPdfToUnicode loads the file into
 * PdfLayout, which turns the cross-reference table into object offsets. toUnicodeMaps then pairs
 * each Type0 font's ToUnicode object with the font's PostScript name, and postscriptName finds the
 * matching QRawFont. For each map, a GlyphReader built from that font and the drawn characters
 * decides every single-character entry. Maps that change are rebuilt by writeCMap and compressed
 * into new stream objects, and rewritten lays out all objects again under a fresh xref table with
 * the old trailer.
 */
#include "PdfToUnicode.h"
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMap>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVector>
#include <QtEndian>
#include <algorithm>

namespace {

// --- fonts ---------------------------------------------------------------------

bool isRadical(uint c)
{
    // The CJK Radicals Supplement and Kangxi Radicals blocks.
    return c >= 0x2E80 && c <= 0x2FDF;
}

bool isUnifiedIdeograph(uint c)
{
    // The basic unified block, Extension A, and the supplementary-plane extensions up to 0x323AF.
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x323AF);
}

quint32 glyphOf(const QRawFont &font, uint c)
{
    const QVector<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
    // Glyph 0 is the font's missing glyph, so 0 here means the font cannot draw c.
    return glyphs.isEmpty() ? 0 : glyphs.first();
}

// Name ID 6 of the font's name table, as the PDF writer names the font.
QString postscriptName(const QRawFont &font)
{
    // The name table header holds three 16-bit fields (format, record count, string offset),
    // followed by 12-byte records of platform, encoding, language, name id, length and offset; u16
    // gives 0 past the end, so a short table yields nothing instead of reading out of bounds.
    const QByteArray table = font.fontTable("name");
    if (table.size() < 6)
        return QString();
    const auto u16 = [&](int at) { return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0; };
    const int count = u16(2), strings = u16(4);
    for (int i = 0; i < count; ++i) {
        const int r = 6 + i * 12;
        const int platform = u16(r), nameId = u16(r + 6), length = u16(r + 8), offset = u16(r + 10);
        // The first name-id-6 record that fits in the table wins.
        if (nameId != 6 || strings + offset + length > table.size())
            continue;
        const QByteArray raw = table.mid(strings + offset, length);
        // Platform 1 (Macintosh) names are single-byte; every other platform is read as big-endian
        // UTF-16.
        if (platform == 1)
            return QString::fromLatin1(raw);
        QString name;
        for (int k = 0; k + 1 < raw.size(); k += 2)
            name += QChar(qFromBigEndian<quint16>(raw.constData() + k));
        return name;
    }
    return QString();
}

// One font of the PDF: which character each of its glyphs stands for.
class GlyphReader {
public:
    // Several drawn characters can share one glyph, so each glyph keeps a list; characters this
    // font lacks (glyph 0) are left out.
    GlyphReader(const QRawFont &font, const QSet<uint> &drawn) : m_font(font)
    {
        for (uint c : drawn)
            if (const quint32 g = glyphOf(font, c))
                m_drawn[g].append(c);
    }

    // The character the map should give for a glyph it names by c.
    uint character(uint c)
    {
        // A character with no glyph, or one that was drawn itself, is kept.
        const quint32 g = glyphOf(m_font, c);
        QVector<uint> candidates = m_drawn.value(g);
        if (g == 0 || candidates.contains(c))
            return c;
        if (!candidates.isEmpty()) {
            // Unified ideographs sort first, then lower code points; e.g. a map entry U+2F08 whose
            // glyph also drew U+4EBA gives U+4EBA.
            std::sort(candidates.begin(), candidates.end(), [](uint a, uint b) {
                return isUnifiedIdeograph(a) != isUnifiedIdeograph(b) ? isUnifiedIdeograph(a) : a < b;
            });
            return candidates.first();
        }
        // Only radicals fall back to the font-wide table; any other character stays as the map
        // gives it.
        return isRadical(c) ? ideographs().value(g, c) : c;
    }

private:
    // Glyph -> the lowest unified ideograph of the basic plane drawn with it;
    // read once, only for a radical no drawn character explains.
    const QHash<quint32, uint> &ideographs()
    {
        // Extension A is scanned before the main block and the first hit per glyph is kept, so
        // each glyph gets its lowest code point.
        if (m_ideographs.isEmpty()) {
            QString all;
            for (uint c = 0x3400; c <= 0x4DBF; ++c)
                all += QChar(c);
            for (uint c = 0x4E00; c <= 0x9FFF; ++c)
                all += QChar(c);
            const QVector<quint32> glyphs = m_font.glyphIndexesForString(all);
            for (int i = 0; i < glyphs.size() && i < all.size(); ++i)
                if (glyphs[i] && !m_ideographs.contains(glyphs[i]))
                    m_ideographs.insert(glyphs[i], all[i].unicode());
        }
        return m_ideographs;
    }

    QRawFont m_font;
    // Glyph index -> the drawn characters this font renders with it.
    QHash<quint32, QVector<uint>> m_drawn;
    QHash<quint32, uint> m_ideographs;
};

// --- ToUnicode maps ------------------------------------------------------------

QString fromHex(const QStringRef &hex)
{
    QString text;
    // Each group of four hex digits is one UTF-16 unit, so a surrogate pair arrives as two units
    // and a trailing partial group is dropped.
    for (int i = 0; i + 4 <= hex.size(); i += 4)
        text += QChar(hex.mid(i, 4).toUShort(nullptr, 16));
    return text;
}

QByteArray toHex(const QString &text)
{
    QByteArray hex;
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// Code -> text of a ToUnicode CMap (its bfchar and bfrange entries).
QMap<uint, QString> readCMap(const QString &cmap)
{
    // Tokens are hex strings, brackets and words; every word sets the mode, so end words such as
    // endbfchar switch entry reading off until the next begin.
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]*)>|(\\[)|(\\])|([A-Za-z]+)"));
    QMap<uint, QString> map;
    QString mode;
    QVector<QString> pending; // hex operands of the current entry
    bool inArray = false;
    QVector<QString> array;
    auto it = token.globalMatch(cmap);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(4).isEmpty()) {
            mode = m.captured(4);
            pending.clear();
            continue;
        }
        if (mode != QLatin1String("beginbfchar") && mode != QLatin1String("beginbfrange"))
            continue;
        if (!m.captured(2).isEmpty()) {
            inArray = true;
            array.clear();
            continue;
        }
        const bool range = mode == QLatin1String("beginbfrange");
        if (!m.captured(3).isEmpty()) {
            inArray = false;
            // Array form "<lo> <hi> [t0 t1 …]" maps lo+k to the k-th string; hi is not checked
            // against the array length.
            if (range && pending.size() == 2) {
                const uint lo = pending[0].toUInt(nullptr, 16);
                for (int k = 0; k < array.size(); ++k)
                    map.insert(lo + k, fromHex(QStringRef(&array[k])));
            }
            pending.clear();
            continue;
        }
        if (inArray) {
            array << m.captured(1);
            continue;
        }
        pending << m.captured(1);
        // A bfchar entry is two operands: the code and its text.
        if (!range && pending.size() == 2) {
            map.insert(pending[0].toUInt(nullptr, 16), fromHex(QStringRef(&pending[1])));
            pending.clear();
        } else if (range && pending.size() == 3) {
            const uint lo = pending[0].toUInt(nullptr, 16), hi = pending[1].toUInt(nullptr, 16);
            const QString first = fromHex(QStringRef(&pending[2]));
            for (uint code = lo; code <= hi && !first.isEmpty(); ++code) {
                QString text = first;
                text[text.size() - 1] = QChar(ushort(first.back().unicode() + (code - lo)));
                map.insert(code, text);
            }
            pending.clear();
        }
    }
    return map;
}

QByteArray writeCMap(const QMap<uint, QString> &map)
{
    // Writes a two-byte Identity UCS CMap; every code becomes a single bfchar entry, even codes
    // that were read from ranges.
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    QByteArray block;
    int entries = 0;
    const auto flush = [&] {
        if (entries)
            cmap += QByteArray::number(entries) + " beginbfchar\n" + block + "endbfchar\n";
        block.clear();
        entries = 0;
    };
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        block += '<' + QByteArray::number(it.key(), 16).rightJustified(4, '0').toUpper() + "> <" + toHex(it.value())
            + ">\n";
        // Each beginbfchar block holds at most 100 entries.
        if (++entries == 100)
            flush();
    }
    flush();
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

// The mended map of one font, or nothing when every glyph reads right.
QByteArray mendedCMap(const QByteArray &cmap, GlyphReader &reader)
{
    QMap<uint, QString> map = readCMap(QString::fromLatin1(cmap));
    bool changed = false;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Only entries that give exactly one code point are checked; multi-character entries stay
        // as they are.
        const QVector<uint> text = it.value().toUcs4();
        if (text.size() != 1)
            continue;
        const uint c = reader.character(text.first());
        if (c != text.first()) {
            it.value() = QString::fromUcs4(&c, 1);
            changed = true;
        }
    }
    // An empty result tells the caller to keep the original object.
    return changed ? writeCMap(map) : QByteArray();
}

// --- the file ------------------------------------------------------------------

// A PDF as Qt writes it: objects one after another, one cross-reference
// table, no object streams, an uncompressed ToUnicode stream per font.
struct PdfLayout {
    QByteArray text;
    // Holds only in-use ("n") entries; free entries are skipped.
    QMap<qint64, int> objectAt; // offset -> object number, in file order
    qint64 xref = -1;
    qint64 trailer = -1;
    // One past the last object number listed, reused as the rebuilt table's size.
    int size = 0;

    bool read()
    {
        const int start = text.lastIndexOf("startxref");
        if (start < 0)
            return false;
        // The number after the last "startxref" is the byte offset of the xref table.
        xref = text.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong();
        trailer = text.indexOf("trailer", xref);
        if (xref <= 0 || !text.mid(xref, 4).startsWith("xref") || trailer < 0)
            return false;
        const QList<QByteArray> lines = text.mid(xref, trailer - xref).split('\n');
        int number = -1, left = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> f = lines[i].trimmed().split(' ');
            // A two-field line starts a subsection "first count"; the three-field lines after it
            // are "offset generation n|f" for consecutive numbers.
            if (left == 0 && f.size() == 2) {
                number = f[0].toInt();
                left = f[1].toInt();
            } else if (left > 0 && f.size() == 3) {
                if (f[2] == "n")
                    objectAt.insert(f[0].toLongLong(), number);
                ++number;
                --left;
            }
        }
        size = number;
        // Every object must lie before the xref table, because object() ends the last one there.
        return !objectAt.isEmpty() && objectAt.lastKey() < xref;
    }

    QByteArray object(qint64 at) const
    {
        auto next = objectAt.upperBound(at);
        // An object runs up to the next object's offset, or up to the xref, so the whitespace
        // between objects comes with it.
        return text.mid(at, (next == objectAt.end() ? xref : next.key()) - at);
    }
};

// ToUnicode object number -> PostScript name of its font.
QHash<int, QString> toUnicodeMaps(const PdfLayout &pdf)
{
    // The optional six-capital subset prefix is stripped from BaseFont so the name compares with
    // the font's own PostScript name; the lazy matches take the first ToUnicode reference after
    // it.
    static const QRegularExpression type0(
        QStringLiteral("/Subtype\\s*/Type0[\\s\\S]*?/BaseFont\\s*/(?:[A-Z]{6}\\+)?([^\\s/<>\\[\\]]+)[\\s\\S]*?/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    QHash<int, QString> maps;
    for (auto it = pdf.objectAt.constBegin(); it != pdf.objectAt.constEnd(); ++it) {
        const QByteArray object = pdf.object(it.key());
        if (!object.contains("/Type0"))
            continue;
        const QRegularExpressionMatch m = type0.match(QString::fromLatin1(object));
        if (m.hasMatch())
            maps.insert(m.captured(2).toInt(), m.captured(1));
    }
    return maps;
}

// The stream of an uncompressed stream object, or nothing.
QByteArray plainStream(const QByteArray &object)
{
    const int dict = object.indexOf("<<"), begin = object.indexOf("stream\n"), end = object.lastIndexOf("endstream");
    // Any /Filter in the dictionary means compressed data, which is not read.
    if (dict < 0 || begin < 0 || end < begin || object.mid(dict, begin - dict).contains("/Filter"))
        return QByteArray();
    // The skipped 7 bytes are "stream\n"; the newline before "endstream" stays in the data, which
    // readCMap ignores.
    return object.mid(begin + 7, end - begin - 7);
}

QByteArray streamObject(int number, const QByteArray &data)
{
    // qCompress puts a 4-byte length in front of the zlib data; dropping it leaves what
    // FlateDecode expects.
    const QByteArray packed = qCompress(data).mid(4); // a zlib stream, as FlateDecode reads it
    return QByteArray::number(number) + " 0 obj\n<< /Length " + QByteArray::number(packed.size())
        + " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream\nendobj\n";
}

QByteArray rewritten(const PdfLayout &pdf, const QHash<int, QByteArray> &replaced)
{
    // Bytes before the first object (the header) are copied unchanged.
    QByteArray out = pdf.text.left(pdf.objectAt.firstKey());
    QMap<int, qint64> offsets;
    for (auto it = pdf.objectAt.constBegin(); it != pdf.objectAt.constEnd(); ++it) {
        offsets.insert(it.value(), out.size());
        out += replaced.contains(it.value()) ? replaced.value(it.value()) : pdf.object(it.key());
    }
    const qint64 xref = out.size();
    // Object 0 is always the head of the free list; numbers with no stored object get free
    // entries, so the count stays pdf.size.
    out += "xref\n0 " + QByteArray::number(pdf.size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < pdf.size; ++n)
        out += offsets.contains(n) ? QByteArray::number(offsets.value(n)).rightJustified(10, '0') + " 00000 n \n"
                                   : QByteArray("0000000000 00000 f \n");
    const int startxref = pdf.text.lastIndexOf("startxref");
    // The trailer dictionary is copied as is; /Size still holds because the object count has not
    // changed.
    out += pdf.text.mid(pdf.trailer, startxref - pdf.trailer);
    out += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace

// Returns false only when the file cannot be read or the new file cannot be written; a layout it
// cannot parse, or nothing to mend, leaves the file untouched and returns true.
bool MendPdfToUnicode(const QString &path, const QList<QFont> &fonts, const QSet<uint> &drawn)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    PdfLayout pdf;
    pdf.text = file.readAll();
    file.close();
    if (!pdf.read())
        return true;

    QHash<QString, QRawFont> byName;
    // A font without Chinese draws it in the font Qt falls back on.
    const QFontDatabase::WritingSystem scripts[] = {QFontDatabase::Any, QFontDatabase::Latin,
                                                    QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese,
                                                    QFontDatabase::Japanese, QFontDatabase::Korean};
    for (const QFont &font : fonts) {
        // QRawFont::fromFont picks a font per writing system, so one QFont can stand behind
        // several PDF fonts; keying by PostScript name matches them to BaseFont.
        for (QFontDatabase::WritingSystem script : scripts) {
            const QRawFont raw = QRawFont::fromFont(font, script);
            if (raw.isValid())
                byName.insert(postscriptName(raw), raw);
        }
    }
    QHash<int, QByteArray> replaced;
    const QHash<int, QString> maps = toUnicodeMaps(pdf);
    for (auto it = pdf.objectAt.constBegin(); it != pdf.objectAt.constEnd(); ++it) {
        const int number = it.value();
        if (!maps.contains(number) || !byName.contains(maps.value(number)))
            continue;
        const QByteArray cmap = plainStream(pdf.object(it.key()));
        // A new reader per map keeps each font's glyph tables apart.
        GlyphReader reader(byName.value(maps.value(number)), drawn);
        const QByteArray mended = cmap.isEmpty() ? QByteArray() : mendedCMap(cmap, reader);
        if (!mended.isEmpty())
            replaced.insert(number, streamObject(number, mended));
    }
    if (replaced.isEmpty())
        return true;
    // QSaveFile replaces the file only on commit, so a failed write leaves the original in place.
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(rewritten(pdf, replaced)) >= 0 && out.commit();
}
