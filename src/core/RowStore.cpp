/*
 * Keeps loaded rows in four shared buffers: a bit mask per row saying which columns hold a value,
 * one 64-bit cell for each such column, a byte buffer for texts, blobs, doubles and large
 * integers, and a QVariant vector for values set after reading. appendRow(stmt) packs SQLite
 * values without converting them, at() turns one cell into a QVariant only when asked, and set()
 * stores edits as QVariants. A row's cells lie together in column order from its firstCell.
 * reset() must come before any row is appended, because the mask width of every row follows from
 * the column count.
 */
#include "RowStore.h"
#include <QByteArray>
#include <QString>
#include <cstring>
#include <sqlite3.h>

namespace {
// The payload above the three tag bits has 61 bits, so integers from -2^60 to 2^60-1 survive the
// shift into a cell and the arithmetic shift back out; anything wider goes to m_bytes as BigInt.
const qint64 InlineMax = (qint64(1) << 60) - 1;
const qint64 InlineMin = -(qint64(1) << 60);
}

void RowStore::reset(int columns)
{
    m_columns = columns;
    m_expectedRows = 0;
    m_rows.clear();
    m_masks.clear();
    m_cells.clear();
    m_bytes.clear();
    m_values.clear();
}

void RowStore::reserveRows(int rows)
{
    m_expectedRows = rows;
    m_rows.reserve(size_t(rows));
    m_masks.reserve(size_t(rows) * size_t(maskWords()));
}

// The cell's position is its rank among the row's set bits: bits counted in the earlier mask
// words, plus the bits below it in its own word. For column 70, with 5 bits set in word 0 and 2
// bits set below bit 6 in word 1, the index is firstCell+7.
qint64 RowStore::cellIndex(const Row &r, int column) const
{
    const quint64 *mask = m_masks.data() + r.firstMask;
    const int word = column / 64;
    const quint64 bit = quint64(1) << (column % 64);
    if (!(mask[word] & bit))
        return -1;
    qint64 index = qint64(r.firstCell);
    for (int w = 0; w < word; ++w)
        index += qPopulationCount(mask[w]);
    return index + qPopulationCount(mask[word] & (bit - 1));
}

QVariant RowStore::at(int row, int column, bool *raw) const
{
    const qint64 index = cellIndex(m_rows[size_t(row)], column);
    *raw = false;
    if (index < 0)
        return QVariant();
    const Cell c = m_cells[size_t(index)];
    const Tag tag = tagOf(c);
    *raw = tag != Null && tag != Value;
    switch (tag) {
    case Null: return QVariant();
    // The signed shift restores negative numbers: -5 was stored as its two's complement shifted
    // left by three.
    case Int: return QVariant(qlonglong(qint64(c) >> 3));
    case BigInt: {
        qint64 i;
        std::memcpy(&i, bytesAt(c), sizeof i);
        return QVariant(qlonglong(i));
    }
    case Real: {
        double d;
        std::memcpy(&d, bytesAt(c), sizeof d);
        return QVariant(d);
    }
    case Text:
    case Blob: {
        quint32 size;
        std::memcpy(&size, bytesAt(c), sizeof size);
        const char *data = bytesAt(c) + sizeof size;
        // An empty text is not NULL: it must not come back as a null string.
        if (tag == Blob)
            return QVariant(size ? QByteArray(data, int(size)) : QByteArray(""));
        return size ? QVariant(QString::fromUtf8(data, int(size))) : QVariant(QStringLiteral(""));
    }
    // A set value comes back exactly as stored, and *raw stays false.
    case Value: return m_values[payloadOf(c)];
    }
    return QVariant();
}

void RowStore::set(int row, int column, const QVariant &value)
{
    Row &r = m_rows[size_t(row)];
    qint64 index = cellIndex(r, column);
    // A clear bit already reads as NULL, so setting NULL on an absent cell changes nothing.
    if (index < 0) {
        if (value.isNull())
            return;
        // The row gets a cell for the column: its cells move to the end,
        // with the new one in its place.
        int count = 0;
        // The row's existing cells are counted before the new bit is set, because that count is
        // what gets copied.
        for (int w = 0; w < maskWords(); ++w)
            count += qPopulationCount(m_masks[r.firstMask + size_t(w)]);
        m_masks[r.firstMask + size_t(column / 64)] |= quint64(1) << (column % 64);
        const size_t first = m_cells.size();
        // This is the new cell's rank within the row, taken after its bit is set.
        const size_t at = size_t(cellIndex(r, column)) - r.firstCell;
        // Reserving first keeps the m_cells elements read inside the loop from moving while
        // push_back appends to the same vector.
        m_cells.reserve(first + size_t(count) + 1);
        for (size_t i = 0; i < size_t(count) + 1; ++i)
            m_cells.push_back(i < at ? m_cells[r.firstCell + i] : i == at ? Cell(Null) : m_cells[r.firstCell + i - 1]);
        r.firstCell = quint32(first);
        index = qint64(first + at);
    }
    Cell &c = m_cells[size_t(index)];
    // A present cell set to NULL keeps its mask bit and becomes a Null cell, which at() also
    // reports as invalid.
    if (value.isNull()) {
        c = makeCell(Null, 0);
        return;
    }
    // A cell written again keeps its slot; edits do not pile up values.
    if (tagOf(c) == Value) {
        m_values[payloadOf(c)] = value;
        return;
    }
    c = makeCell(Value, m_values.size());
    m_values.push_back(value);
}

void RowStore::appendRow()
{
    // The new row's cells begin at the current end of m_cells, and its zeroed mask words make
    // every column NULL.
    m_rows.push_back(Row{quint32(m_cells.size()), quint32(m_masks.size())});
    m_masks.resize(m_masks.size() + size_t(maskWords()), 0);
}

void RowStore::appendRow(const QVector<QVariant> &values)
{
    // values must hold at least columns() entries; null entries leave their bit clear and take no
    // cell.
    appendRow();
    quint64 *mask = m_masks.data() + m_rows.back().firstMask;
    for (int i = 0; i < m_columns; ++i) {
        const QVariant &v = values[i];
        if (v.isNull())
            continue;
        mask[i / 64] |= quint64(1) << (i % 64);
        m_cells.push_back(makeCell(Value, m_values.size()));
        m_values.push_back(v);
    }
}

void RowStore::removeRow(int row)
{
    // Only the Row entry is erased; the other rows keep their offsets into the shared vectors.
    m_rows.erase(m_rows.begin() + row);
}

void RowStore::appendRow(sqlite3_stmt *stmt)
{
    appendRow();
    quint64 *mask = m_masks.data() + m_rows.back().firstMask;
    // Each sqlite3_column_* call takes the connection's lock; the value
    // object does not, and the statement is read on this thread only.
    for (int i = 0; i < m_columns; ++i) {
        sqlite3_value *v = sqlite3_column_value(stmt, i);
        const int type = sqlite3_value_type(v);
        if (type == SQLITE_NULL)
            continue;
        mask[i / 64] |= quint64(1) << (i % 64);
        switch (type) {
        case SQLITE_INTEGER: {
            const qint64 n = sqlite3_value_int64(v);
            m_cells.push_back(n >= InlineMin && n <= InlineMax ? makeCell(Int, quint64(n)) : appendWord(BigInt, &n));
            break;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            m_cells.push_back(appendWord(Real, &d));
            break;
        }
        case SQLITE_BLOB:
            m_cells.push_back(appendBytes(Blob, sqlite3_value_blob(v), sqlite3_value_bytes(v)));
            break;
        default:
            m_cells.push_back(appendBytes(Text, sqlite3_value_text(v), sqlite3_value_bytes(v)));
        }
    }
    // Room for the rows to come, judged by those read so far: growing by
    // doubling would copy many megabytes over and over.
    if (m_rows.size() == 64 && m_expectedRows > 64) {
        const double scale = double(m_expectedRows) / 64 * 1.1;
        m_cells.reserve(size_t(double(m_cells.size()) * scale) + 64);
        m_bytes.reserve(size_t(double(m_bytes.size()) * scale) + 4096);
    }
}

// The payload is the byte offset; a four-byte count in native byte order precedes the bytes.
// Nothing is aligned, so at() reads them back with memcpy.
RowStore::Cell RowStore::appendBytes(Tag tag, const void *data, int size)
{
    const Cell c = makeCell(tag, m_bytes.size());
    const quint32 n = quint32(size);
    const char *count = reinterpret_cast<const char *>(&n);
    m_bytes.insert(m_bytes.end(), count, count + sizeof n);
    const char *p = static_cast<const char *>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
    return c;
}

// The eight bytes of an int64 or a double are appended as they lie in memory and read back with
// memcpy.
RowStore::Cell RowStore::appendWord(Tag tag, const void *word)
{
    const Cell c = makeCell(tag, m_bytes.size());
    const char *p = static_cast<const char *>(word);
    m_bytes.insert(m_bytes.end(), p, p + 8);
    return c;
}
