#pragma once
#include <QVariant>
#include <QVector>
#include <QtGlobal>
#include <vector>

struct sqlite3_stmt;

// The loaded rows of a data set. A value read from an SQLite file stays as
// the file gives it (a number, or the UTF-8 bytes of a text) and becomes a
// QVariant only when asked for: a grid shows a few dozen rows of a
// catalogue of hundreds of thousands. A NULL takes one bit: most columns of
// a catalogue are empty, and a cell of 16 bytes for each of them would make
// memory, not the database, the cost of reading.
// Up to 2^32 cells and 2^61 bytes of text.
class RowStore {
public:
    void reset(int columns);
    void reserveRows(int rows);
    int columns() const { return m_columns; }
    int rows() const { return int(m_rows.size()); }

    // The value in the shape the Qt SQLite driver would give it (qlonglong,
    // double, QString, QByteArray), or as it was set. *raw tells which: a
    // raw value has not yet been made the column's kind. NULL is invalid,
    // whatever shape of NULL was set.
    QVariant at(int row, int column, bool *raw) const;
    void set(int row, int column, const QVariant &value);

    void appendRow();                // all NULL
    void appendRow(const QVector<QVariant> &values); // as set(), one for each column
    void removeRow(int row);
    // The current row of a stepped statement with columns() columns.
    void appendRow(sqlite3_stmt *stmt);

private:
    // A cell is one word: a tag in the low three bits, above them an
    // integer that fits, or where its value lies in m_bytes (a text or blob
    // as its byte count then its bytes, a double or a large integer as its
    // eight bytes), or its index in m_values.
    enum Tag : quint8 { Null, Int, BigInt, Real, Text, Blob, Value };
    using Cell = quint64;
    static Cell makeCell(Tag tag, quint64 payload) { return payload << 3 | tag; }
    static Tag tagOf(Cell c) { return Tag(c & 7); }
    static quint64 payloadOf(Cell c) { return c >> 3; }
    // A row holds a cell for each bit set in its mask words, in column order.
    struct Row {
        quint32 firstCell;
        quint32 firstMask;
    };

    int maskWords() const { return (m_columns + 63) / 64; }
    // Index of the column's cell in m_cells; -1 when the row has none.
    qint64 cellIndex(const Row &r, int column) const;
    Cell appendBytes(Tag tag, const void *data, int size);
    Cell appendWord(Tag tag, const void *word);
    const char *bytesAt(Cell c) const { return m_bytes.data() + payloadOf(c); }

    int m_columns = 0;
    int m_expectedRows = 0;
    std::vector<Row> m_rows;
    std::vector<quint64> m_masks;
    std::vector<Cell> m_cells;
    std::vector<char> m_bytes;      // texts and blobs, end to end
    std::vector<QVariant> m_values; // values set after reading
};
