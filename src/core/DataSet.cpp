/*
 * Holds one table's rows in memory for browsing and editing. Opening reads all rows, or only those
 * whose link field matches the master's current value, into a RowStore: straight through the
 * SQLite library on an SQLite connection, through QSqlQuery otherwise. visible then maps visible
 * positions to stored rows after the filter and sort. Edits go into a record buffer that post()
 * writes as one insert or update and reads back. Details post their pending edits before the
 * master moves or posts, and they read their rows again when it moves or its link value changes.
 */
#include "DataSet.h"
#include "AppError.h"
#include "FieldRules.h"
#include "FilterExpr.h"
#include "RowStore.h"
#include "Schema.h"
#include "ScratchQuery.h"
#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <numeric>
#include <sqlite3.h>
#include <vector>

namespace {

// What a column holds, taken from its declared type, so values read the
// same on both databases and values set are bound with a type the server
// accepts (PostgreSQL refuses an integer for a boolean parameter).
enum class Kind { Text, Int, Double, Bool, Date, DateTime };

// The order of the tests matters. "interval" and "point" contain "int", so they are caught first,
// and dates are matched only by prefix. For example, "timestamp without time zone" gives DateTime,
// "bigint" gives Int, "character varying" gives Text and "interval" gives Text. An empty declared
// type falls through to the driver's type.
Kind KindOfDeclared(const QString &declared, QVariant::Type driverType)
{
    const QString t = declared.toLower();
    if (t.contains(QLatin1String("bool")) || driverType == QVariant::Bool)
        return Kind::Bool;
    if (t.contains(QLatin1String("interval")) || t.contains(QLatin1String("point")))
        return Kind::Text;
    if (t.contains(QLatin1String("int")))
        return Kind::Int;
    if (t.contains(QLatin1String("char")) || t.contains(QLatin1String("text")) || t.contains(QLatin1String("clob")))
        return Kind::Text;
    if (t.contains(QLatin1String("timestamp")) || t.contains(QLatin1String("datetime")))
        return Kind::DateTime;
    if (t.startsWith(QLatin1String("date")))
        return Kind::Date;
    for (const char *n : {"real", "floa", "doub", "num", "dec", "money"})
        if (t.contains(QLatin1String(n)))
            return Kind::Double;
    switch (driverType) {
    case QVariant::Int: case QVariant::LongLong: return Kind::Int;
    case QVariant::Double: return Kind::Double;
    case QVariant::Date: return Kind::Date;
    case QVariant::DateTime: return Kind::DateTime;
    default: return Kind::Text;
    }
}

// Accepts the "date time" form by turning the space at position 10 into the ISO T. Text without
// that space is parsed unchanged.
QDateTime ParseDateTime(QString s)
{
    if (s.size() > 10 && s[10] == QLatin1Char(' '))
        s[10] = QLatin1Char('T');
    return QDateTime::fromString(s, Qt::ISODateWithMs);
}

// The value as the column's kind; *ok false when text does not convert.
QVariant ToKind(Kind kind, const QVariant &v, bool *ok)
{
    *ok = true;
    // A missing or null value stays null whatever the kind, with *ok true. Blank text does the
    // same for every kind but Text.
    if (!v.isValid() || v.isNull())
        return QVariant();
    const bool isText = v.type() == QVariant::String || v.type() == QVariant::ByteArray;
    switch (kind) {
    case Kind::Text:
        return isText ? v : QVariant(v.toString());
    case Kind::Bool:
        if (v.type() == QVariant::Bool)
            return v;
        if (isText) {
            const QString s = v.toString().trimmed().toLower();
            if (s.isEmpty())
                return QVariant();
            // Only true, 1, false and 0 are accepted, after trimming and lower-casing. Any other
            // text, "yes" for one, sets *ok false and comes back unchanged.
            if (s == QLatin1String("true") || s == QLatin1String("1"))
                return true;
            if (s == QLatin1String("false") || s == QLatin1String("0"))
                return false;
            *ok = false;
            return v;
        }
        return v.toBool();
    case Kind::Int:
    case Kind::Double:
        if (v.type() == QVariant::Bool)
            return v.toBool() ? 1 : 0;
        if (isText) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            // An Int column tries a whole number first and then a double. So "12" gives 12, and
            // "12.5" gives the double 12.5 rather than a refusal.
            if (kind == Kind::Int) {
                const qlonglong n = s.toLongLong(ok);
                if (*ok)
                    return n;
            }
            const double x = s.toDouble(ok);
            return *ok ? QVariant(x) : v;
        }
        return v;
    case Kind::Date:
        if (v.type() == QVariant::Date)
            return v;
        if (v.type() == QVariant::DateTime)
            return v.toDateTime().date();
        if (isText) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            // Only the first ten characters are read, so date-time text gives its date.
            const QDate date = QDate::fromString(s.left(10), Qt::ISODate);
            *ok = date.isValid();
            return *ok ? QVariant(date) : v;
        }
        return v;
    case Kind::DateTime:
        if (v.type() == QVariant::DateTime)
            return v;
        if (v.type() == QVariant::Date)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (isText) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            QDateTime dt = ParseDateTime(s);
            // When the text is no date-time, it is read as a date alone at midnight.
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
            *ok = dt.isValid();
            return *ok ? QVariant(dt) : v;
        }
        return v;
    }
    return v;
}

// Booleans count as numbers, so SameValue() and locate() treat true and 1 as equal.
bool IsNumber(const QVariant &v)
{
    switch (static_cast<int>(v.type())) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Null equals only null, and an invalid QVariant counts as null. Two numbers compare as doubles,
// so 1 and 1.0 are the same. Values of different types compare as text, so 5 and "5" are the same.
bool SameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    if (IsNumber(a) && IsNumber(b))
        return a.toDouble() == b.toDouble();
    if (a.type() != b.type())
        return a.toString() == b.toString();
    return a == b;
}

// Date-times go in as local wall-clock text: the server stores them without
// a zone, and SQLite keeps exactly this text.
QVariant ToBind(Kind kind, const QVariant &v)
{
    if (kind == Kind::DateTime && v.type() == QVariant::DateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return v;
}

// Doubles any double quote inside the name, so a"b becomes "a""b".
QString QuoteName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

struct Column {
    QString name; // as the database gives it
    Kind kind = Kind::Text;
    bool writable = true;
    const FieldDef *def = nullptr; // the schema's rules, when the schema knows the field
};

// The word for what a field takes, in a refusal.
QString ValueWord(Kind kind)
{
    switch (kind) {
    case Kind::Int: case Kind::Double: return QStringLiteral("数值");
    case Kind::Date: case Kind::DateTime: return QStringLiteral("日期");
    default: return QStringLiteral("值");
    }
}

} // namespace

struct DataSet::Impl {
    explicit Impl(DataSet *owner) : q(owner) {}
    DataSet *q;

    // --- fields
    QVector<Column> cols;             // stored fields, in select order
    // Stored column names come first and calculated ones after. An index of ncols() or more is
    // therefore a calculated field, computed by calcFns[index - ncols()].
    QStringList names;                // stored, then calculated
    QHash<QString, int> byName;       // lower-case name -> field index
    int idCol = -1;
    QStringList calcNames;
    QVector<CalcFn> calcFns;

    // --- rows
    RowStore store;
    // Set by loadColumns(): true for every kind but Text and Int.
    QVector<bool> convert;            // per column: raw values need ToKind
    // visible[i] is the stored row shown at position i. Filtering drops entries and sorting
    // reorders them, while the stored rows stay in load order.
    QVector<int> visible;             // visible row -> stored row
    // A position in visible, or -1 for no current row. bof and eof are the flags of the last move,
    // read through bof() and eof().
    int cur = -1;
    bool bof = true, eof = true;

    // --- editing
    QVector<QVariant> buf;
    QVector<bool> changed;
    // Kept as a stored row, not a position, so cancel() can find it again after the appended row
    // is removed.
    int currentBeforeAppend = -1;     // stored row

    // --- captions for messages: set by windows, else the grid layout's
    QHash<QString, QString> captions; // lower-case field name -> caption
    QHash<QString, QString> gridCaptions;
    bool gridCaptionsRead = false;

    // --- reading, filter, order
    QString orderBy;
    FilterExpr expr;
    QString exprText;
    bool exprCompiled = false;
    QString sortField;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;

    // --- master-detail
    QList<DataSet *> details;
    QString masterField, detailField;
    QVariant readWithMasterValue;

    int ncols() const { return cols.size(); }
    int storedRows() const { return store.rows(); }
    // Values the store reports as raw are converted on read for the columns marked in convert. ok
    // is ignored, so text that does not convert comes back as stored.
    QVariant cell(int raw, int c) const
    {
        bool rawValue;
        QVariant v = store.at(raw, c, &rawValue);
        if (rawValue && convert[c]) {
            bool ok;
            v = ToKind(cols[c].kind, v, &ok);
        }
        return v;
    }
    void setCell(int raw, int c, const QVariant &v) { store.set(raw, c, v); }
    // The rank cache is indexed by stored row, so it is dropped together with the rows.
    void clearRows()
    {
        store.reset(ncols());
        rankCache.clear();
        visible.clear();
        cur = -1;
    }

    int indexOrThrow(const QString &field) const
    {
        const int i = byName.value(field.toLower(), -1);
        if (i < 0)
            throw AppError(QStringLiteral("数据集“%1”中没有字段“%2”").arg(q->m_table, field));
        return i;
    }

    void rebuildNames()
    {
        names.clear();
        byName.clear();
        for (const Column &c : cols)
            names << c.name;
        names << calcNames;
        // Filled from the last name to the first, so when two names differ only in case the
        // earlier index wins.
        for (int i = names.size() - 1; i >= 0; --i)
            byName.insert(names[i].toLower(), i);
        // Only a stored column can be the ID; a calculated field named id is not one.
        idCol = byName.value(QStringLiteral("id"), -1);
        if (idCol >= ncols())
            idCol = -1;
    }

    void loadColumns(const QSqlRecord &rec);
    void ensureColumns();
    QSqlQuery select(const QString &where, const QVariantList &values);
    void readRows(QSqlQuery &query, int expectedRows);
    sqlite3 *sqliteHandle() const;
    void readSqlite(sqlite3 *handle, const QString &where, const QVariant &value);
    void readAll();
    QVector<QVariant> readRowById(const QVariant &id);

    QVariant masterValue() const
    {
        DataSet *m = q->m_master;
        // Null when there is no master, the master is closed, it has no current row or it lacks
        // the field. readAll() then reads no rows.
        if (!m || !m->isActive() || m->recNo() < 0 || !m->hasField(masterField))
            return QVariant();
        return m->value(masterField);
    }

    const FilterExpr &compiledFilter()
    {
        // Parsed again only when the text has changed since the last parse.
        if (!exprCompiled || exprText != q->m_filterText) {
            expr = FilterExpr::parse(q->m_filterText);
            exprText = q->m_filterText;
            exprCompiled = true;
        }
        return expr;
    }

    QVector<int> filterFields();
    void applyFilterAndSort(int keepRaw);
    void sortVisible();
    QHash<int, QVector<int>> rankCache; // field -> sort rank of every stored row
    const QVector<int> &storedRanks(int field);
    int visibleOf(int raw) const { return visible.indexOf(raw); }

    void setState(State s)
    {
        if (q->m_state != s) {
            q->m_state = s;
            emit q->stateChanged(s);
        }
    }
    void clearBuffer()
    {
        buf.clear();
        changed.clear();
    }
    void announceReset()
    {
        bof = true;
        eof = visible.isEmpty();
        emit q->rowsReset();
        emit q->currentChanged(cur);
        notifyDetails(true);
    }

    void postDeep();                  // pending edits of the details, then our own
    void notifyDetails(bool moved);
    void masterChanged(bool moved);
    void goTo(int row);
    void writeInsert();
    void writeUpdate();
};

void DataSet::Impl::loadColumns(const QSqlRecord &rec)
{
    struct Declared {
        QString type;
        bool generated = false;
    };
    QHash<QString, Declared> declared;
    const QString sql = DialectOf(q->m_db) == SqlDialect::PostgreSQL
        ? QStringLiteral("select column_name, data_type, is_generated = 'ALWAYS' from information_schema.columns"
                         " where table_schema = current_schema() and lower(table_name) = lower(?)")
        : QStringLiteral("select name, type, hidden >= 2 from pragma_table_xinfo(?)");
    QSqlQuery meta = ScratchQuery::run(q->m_db, sql, {q->m_table});
    while (meta.next())
        declared.insert(meta.value(0).toString().toLower(),
                        Declared{meta.value(1).toString(), meta.value(2).toBool()});

    cols.clear();
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        const Declared decl = declared.value(f.name().toLower());
        Column c;
        c.name = f.name();
        c.kind = KindOfDeclared(decl.type, f.type());
        // SQLite keeps the system's date-times as text; the schema knows better.
        const FieldDef *known = FindSchemaField(q->m_table, c.name);
        if (known && known->kind == FieldKind::DateTime)
            c.kind = Kind::DateTime;
        // Generated columns and the ID are left out of inserts and updates, and setValue() refuses
        // them.
        c.writable = !decl.generated && c.name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0;
        c.def = known;
        cols << c;
    }
    // Only numbers, dates and booleans may come back in another shape than
    // their kind; text and integers are taken as the driver gives them.
    convert.clear();
    for (const Column &c : qAsConst(cols))
        convert << (c.kind != Kind::Text && c.kind != Kind::Int);
    rebuildNames();
}

void DataSet::Impl::ensureColumns()
{
    // The where 1 = 0 select returns no rows, but its record lists the columns. This runs only
    // while no columns are known.
    if (cols.isEmpty())
        loadColumns(ScratchQuery::run(q->m_db, QStringLiteral("select * from %1 where 1 = 0").arg(q->m_table)).record());
}

QSqlQuery DataSet::Impl::select(const QString &where, const QVariantList &values)
{
    const QString sql = QStringLiteral("select * from %1%2 order by %3")
                            .arg(q->m_table, where, orderBy.isEmpty() ? QStringLiteral("ID") : orderBy);
    QSqlQuery query = ScratchQuery::run(q->m_db, sql, values);
    // A different column count means the table changed since the columns were read, so they are
    // read again from this result.
    if (query.record().count() != ncols())
        loadColumns(query.record());
    return query;
}

void DataSet::Impl::readRows(QSqlQuery &query, int expectedRows)
{
    const int n = ncols();
    store.reset(n);
    // One allocation for all rows: growing a vector of a few million cells
    // step by step costs more than reading them.
    if (expectedRows > 0)
        store.reserveRows(expectedRows);
    bool ok;
    QVector<QVariant> row(n);
    while (query.next()) {
        for (int c = 0; c < n; ++c) {
            row[c] = query.value(c);
            if (convert[c])
                row[c] = ToKind(cols[c].kind, row[c], &ok);
        }
        store.appendRow(row);
    }
}

// Columns are ensured before the master link is bound, because the detail field's kind comes from
// them.
void DataSet::Impl::readAll()
{
    clearRows();
    clearBuffer();
    ensureColumns();
    store.reset(ncols());
    QString where;
    QVariantList values;
    if (q->m_master) {
        readWithMasterValue = masterValue();
        // The data set stays open with no rows. masterChanged() reads again once the master has a
        // value.
        if (readWithMasterValue.isNull())
            return; // no master record, no rows
        where = QStringLiteral(" where %1 = ?").arg(detailField);
        // Bound as the detail column's kind: the server compares like with like.
        const int dc = byName.value(detailField.toLower(), -1);
        bool ok = false;
        // For example, a master value 5 bound for a text detail column goes in as "5". When the
        // conversion fails, the master's value is bound as it is.
        const QVariant typed = dc >= 0 && dc < ncols() ? ToKind(cols[dc].kind, readWithMasterValue, &ok) : QVariant();
        values << (ok ? typed : readWithMasterValue);
    }
    if (sqlite3 *handle = sqliteHandle()) {
        readSqlite(handle, where, values.value(0));
        return;
    }
    // Neither driver tells the size of a forward-only result; one count is
    // cheaper than growing the rows as they come. It runs first: the server
    // connection serves one statement at a time.
    QSqlQuery count =
        ScratchQuery::run(q->m_db, QStringLiteral("select count(*) from %1%2").arg(q->m_table, where), values);
    // The count only sizes the store's reservation; rows added between the two statements are
    // still read.
    const int expected = count.next() ? count.value(0).toInt() : 0;
    count.finish();
    QSqlQuery query = select(where, values);
    readRows(query, expected);
}

// The embedded database's own connection, when this data set is on one.
sqlite3 *DataSet::Impl::sqliteHandle() const
{
    // The Qt SQLite driver hands out its connection as a QVariant of type sqlite3*. Any other
    // driver or a missing handle gives nullptr, and readAll() takes the QSqlQuery path.
    if (DialectOf(q->m_db) != SqlDialect::SQLite || !q->m_db.driver())
        return nullptr;
    const QVariant handle = q->m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

namespace {

// One statement on the embedded database, finalized however it ends.
class SqliteStatement {
public:
    // A failed prepare throws from the constructor, with the library's error and the statement
    // text.
    SqliteStatement(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), text.size(), &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~SqliteStatement() { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }

    // Bound as the Qt driver binds it, so the rows are those a QSqlQuery
    // with the same value would find.
    void bind(int index, const QVariant &v)
    {
        int rc = SQLITE_OK;
        const auto bindText = [&](const QString &s) {
            const QByteArray utf8 = s.toUtf8();
            // SQLITE_TRANSIENT makes the library copy the bytes, which is needed because utf8 is
            // gone when the lambda returns.
            return sqlite3_bind_text(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        };
        if (!v.isValid() || v.isNull())
            rc = sqlite3_bind_null(m_stmt, index);
        else switch (static_cast<int>(v.type())) {
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, index, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        // Booleans go in as 0 or 1.
        case QMetaType::Int: case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, v.toInt());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        // Unsigned ints go through 64 bits, because values above INT_MAX do not fit
        // sqlite3_bind_int.
        case QMetaType::UInt: case QMetaType::LongLong:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case QMetaType::QDateTime:
            rc = bindText(v.toDateTime().toString(Qt::ISODateWithMs));
            break;
        case QMetaType::QTime:
            rc = bindText(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
            break;
        default:
            rc = bindText(v.toString());
        }
        if (rc != SQLITE_OK)
            fail();
    }

    // True while a row is ready, false once the statement is done; any other result code throws.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail();
        return rc == SQLITE_ROW;
    }

private:
    [[noreturn]] void fail() const
    {
        throw DbErrorFromSqlite(sqlite3_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), m_sql);
    }
    sqlite3 *m_db;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace

// The same rows as select() and readRows() through the Qt driver, read
// straight from SQLite into the row store: the driver makes a QVariant and
// a QString of every value, and most of them are never looked at.
void DataSet::Impl::readSqlite(sqlite3 *handle, const QString &where, const QVariant &value)
{
    const bool bound = !where.isEmpty();
    // The count runs in its own block, so its statement is finalized before the select is
    // prepared.
    int expected = 0;
    {
        SqliteStatement count(handle, QStringLiteral("select count(*) from %1%2").arg(q->m_table, where));
        if (bound)
            count.bind(1, value);
        if (count.step())
            expected = sqlite3_column_int(count.get(), 0);
    }
    SqliteStatement query(handle, QStringLiteral("select * from %1%2 order by %3")
                                      .arg(q->m_table, where, orderBy.isEmpty() ? QStringLiteral("ID") : orderBy));
    if (bound)
        query.bind(1, value);
    // The statement has a different number of columns than those held. They are read again, and
    // the store, which readAll() reset to the old width, is reset to the new one.
    if (sqlite3_column_count(query.get()) != ncols()) {
        loadColumns(ScratchQuery::run(q->m_db, QStringLiteral("select * from %1 where 1 = 0").arg(q->m_table)).record());
        store.reset(ncols());
    }
    store.reserveRows(expected);
    // Every value read takes the connection's lock; held here once, each
    // of those is a count on a lock this thread already owns.
    sqlite3_mutex *lock = sqlite3_db_mutex(handle);
    sqlite3_mutex_enter(lock);
    try {
        while (query.step())
            store.appendRow(query.get());
    } catch (...) {
        // If reading a row throws, the connection's lock is released before the error goes on;
        // otherwise the connection would stay locked.
        sqlite3_mutex_leave(lock);
        throw;
    }
    sqlite3_mutex_leave(lock);
}

QVector<QVariant> DataSet::Impl::readRowById(const QVariant &id)
{
    QSqlQuery query = ScratchQuery::run(q->m_db,
        QStringLiteral("select * from %1 where ID = ?").arg(q->m_table), {id});
    QVector<QVariant> row;
    if (!query.next())
        return row;
    bool ok;
    // Every column is converted here, not only those marked in convert. An empty row means the
    // record is gone, and post() then keeps the values it wrote.
    for (int c = 0; c < ncols(); ++c)
        row << ToKind(cols[c].kind, query.value(c), &ok);
    return row;
}

// The field index of each field the filter names; throws AppError for a
// text that does not parse or names an unknown field.
QVector<int> DataSet::Impl::filterFields()
{
    QVector<int> fieldOfSlot;
    for (const QString &name : compiledFilter().fields()) {
        const int i = byName.value(name.toLower(), -1);
        // Before the columns are known (cols empty), an unknown name passes with index -1.
        // applyFilterAndSort() calls this again after reading, and the check is made then.
        if (i < 0 && !cols.isEmpty())
            throw AppError(QStringLiteral("过滤条件有误：没有字段“%1”：%2").arg(name, q->m_filterText));
        fieldOfSlot << i;
    }
    return fieldOfSlot;
}

void DataSet::Impl::applyFilterAndSort(int keepRaw)
{
    // keepRaw is the stored row to keep as current. When it was filtered out or is -1, the first
    // visible row becomes current, or none when nothing is visible.
    const int n = storedRows();
    visible.resize(n);
    std::iota(visible.begin(), visible.end(), 0);
    if (q->m_filtered) {
        const QVector<int> fieldOfSlot = filterFields();
        const FilterExpr &f = compiledFilter();
        if (!f.isEmpty()) {
            // While testing, visible is every stored row in order, so the
            // callbacks of calculated fields see row i as stored row i.
            QVector<int> kept;
            kept.reserve(n);
            int row = 0;
            // A slot is a field the filter names. fieldOfSlot turns it into a field index: stored
            // fields are read from the store, calculated ones through their callback.
            const FilterExpr::SlotLookup lookup = [&](int slot) -> QVariant {
                const int field = fieldOfSlot[slot];
                return field < ncols() ? cell(row, field) : calcFns[field - ncols()](*q, row);
            };
            for (row = 0; row < n; ++row)
                if (f.matchesSlots(lookup))
                    kept << row;
            visible = kept;
        }
    }
    sortVisible();
    cur = keepRaw >= 0 ? visibleOf(keepRaw) : -1;
    if (cur < 0 && !visible.isEmpty())
        cur = 0;
}

namespace {

// The rank of each of n values in the local sort order: 0 for NULL, then
// 1, 2, ... with equal values sharing a rank. Numbers and dates by value,
// text in Chinese collation (Chinese in pinyin order, then Latin letters
// without regard to case, whatever the machine's locale says). Every
// distinct text gets one collation key, so a column of few names sorts as
// fast as a column of numbers.
template <typename ValueAt>
QVector<int> SortRanks(int n, const ValueAt &valueAt)
{
    // The comparison is decided from the non-null values: numbers only if all are numbers, dates
    // only if all are dates or date-times. The scan stops once both are ruled out. When all values
    // are null both stay true, nothing is keyed, and all ranks are 0.
    bool numbers = true, dates = true;
    for (int i = 0; i < n && (numbers || dates); ++i) {
        const QVariant v = valueAt(i);
        if (v.isNull())
            continue;
        numbers = numbers && IsNumber(v);
        const int t = v.type();
        dates = dates && (t == QVariant::Date || t == QVariant::DateTime);
    }
    QVector<int> rank(n, 0);
    if (numbers || dates) {
        std::vector<std::pair<double, int>> keyed;
        keyed.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QVariant v = valueAt(i);
            if (!v.isNull())
                keyed.emplace_back(numbers ? v.toDouble() : double(v.toDateTime().toMSecsSinceEpoch()), i);
        }
        std::sort(keyed.begin(), keyed.end());
        int r = 0;
        // Equal keys share a rank, so values 5, NULL, 3, 5 give ranks 2, 0, 1, 2.
        for (size_t k = 0; k < keyed.size(); ++k) {
            if (k == 0 || keyed[k].first != keyed[k - 1].first)
                ++r;
            rank[keyed[k].second] = r;
        }
        return rank;
    }
    // Each distinct text gets an id in first-seen order; idOfRow stays -1 for NULL.
    QHash<QString, int> idOfText;
    QVector<QString> texts;
    QVector<int> idOfRow(n, -1);
    for (int i = 0; i < n; ++i) {
        const QVariant v = valueAt(i);
        if (v.isNull())
            continue;
        const QString text = v.toString();
        auto it = idOfText.constFind(text);
        if (it == idOfText.constEnd()) {
            it = idOfText.insert(text, texts.size());
            texts << text;
        }
        idOfRow[i] = it.value();
    }
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString &text : qAsConst(texts))
        keys.push_back(collator.sortKey(text));
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    QVector<int> rankOfId(texts.size());
    int r = 0;
    // Texts the collator finds equal share a rank, so "abc" and "ABC" get the same rank.
    for (size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || keys[order[k]].compare(keys[order[k - 1]]) != 0)
            ++r;
        rankOfId[order[k]] = r;
    }
    for (int i = 0; i < n; ++i)
        if (idOfRow[i] >= 0)
            rank[i] = rankOfId[idOfRow[i]];
    return rank;
}

} // namespace

// Ranks of a stored field over all stored rows, kept until the rows change:
// turning the order round, sorting again after a filter or going back to a
// column sorted before costs no new collation.
const QVector<int> &DataSet::Impl::storedRanks(int field)
{
    // Cleared by clearRows(), append(), post(), cancel() and remove(), each of which changes the
    // stored rows.
    auto it = rankCache.constFind(field);
    if (it == rankCache.constEnd())
        it = rankCache.insert(field, SortRanks(storedRows(), [&](int raw) { return cell(raw, field); }));
    return it.value();
}

void DataSet::Impl::sortVisible()
{
    // With no sort field, or an unknown one, visible keeps the load order, which is the select's
    // order by.
    if (sortField.isEmpty() || visible.size() < 2)
        return;
    const int field = byName.value(sortField.toLower(), -1);
    if (field < 0)
        return;
    const int n = visible.size();
    // Stored fields are ranked by stored row, calculated ones by visible
    // position (their callbacks read the visible rows).
    QVector<int> calcRanks;
    const bool stored = field < ncols();
    // A calculated field's callback is reached through value(i, field), so its ranks follow
    // visible positions, not stored rows.
    if (!stored)
        calcRanks = SortRanks(n, [&](int i) { return q->value(i, field); });
    const QVector<int> &ranks = stored ? storedRanks(field) : calcRanks;
    const auto rankAt = [&](int i) { return ranks[stored ? visible[i] : i]; };

    // Counting sort by rank: stable, so ties keep the load order.
    int maxRank = 0;
    for (int i = 0; i < n; ++i)
        maxRank = qMax(maxRank, rankAt(i));
    // start[b + 1] first counts the rows in bucket b; the prefix sums then turn it into the first
    // slot of each bucket. Ranks 2, 0, 1, 2 ascending give counts [0, 1, 1, 2], starts [0, 1, 2,
    // 4] and the order second, third, first, fourth.
    QVector<int> start(maxRank + 2, 0);
    const bool asc = sortOrder == Qt::AscendingOrder;
    // Descending reverses the buckets, so NULL (rank 0) comes first ascending and last descending.
    // Ties keep load order both ways.
    const auto bucket = [&](int i) { return asc ? rankAt(i) : maxRank - rankAt(i); };
    for (int i = 0; i < n; ++i)
        ++start[bucket(i) + 1];
    for (int b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
    QVector<int> sorted(n);
    for (int i = 0; i < n; ++i)
        sorted[start[bucket(i)]++] = visible[i];
    visible = sorted;
}

// Details post first: this data set's own post notifies them, and a detail edit not yet posted
// would be lost when the detail reads its rows again.
void DataSet::Impl::postDeep()
{
    for (DataSet *d : details)
        if (d->isActive())
            d->d->postDeep();
    if (q->isEditing())
        q->post();
}

void DataSet::Impl::notifyDetails(bool moved)
{
    const QList<DataSet *> list = details;
    for (DataSet *d : list)
        d->d->masterChanged(moved);
}

// The master moved (moved) or stored its record: read the rows of the
// master's link value again, unless only a post happened and it kept it.
void DataSet::Impl::masterChanged(bool moved)
{
    if (!q->isActive())
        return;
    // After a plain post, the detail reads again only when the link value changed, as when an
    // inserted master record has just received its ID.
    if (!moved && SameValue(masterValue(), readWithMasterValue))
        return;
    // The detail's own pending edits are posted before its rows are replaced.
    postDeep();
    readAll();
    applyFilterAndSort(-1);
    setState(Browse);
    announceReset();
}

void DataSet::Impl::goTo(int row)
{
    // No signals and no detail rereads when the row is already current.
    if (row == cur)
        return;
    cur = row;
    notifyDetails(true);
    emit q->currentChanged(cur);
}

void DataSet::Impl::writeInsert()
{
    QStringList fields, marks;
    QVariantList values;
    for (int c = 0; c < ncols(); ++c) {
        if (!changed[c] || !cols[c].writable)
            continue;
        fields << QuoteName(cols[c].name);
        marks << QStringLiteral("?");
        values << ToBind(cols[c].kind, buf[c]);
    }
    // Only changed writable fields are named; with none, the row gets the table's defaults.
    // RETURNING hands back the new ID, which post() uses to read the row again.
    const QString sql = fields.isEmpty()
        ? QStringLiteral("insert into %1 default values returning ID").arg(q->m_table)
        : QStringLiteral("insert into %1 (%2) values (%3) returning ID")
              .arg(q->m_table, fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    QSqlQuery query = ScratchQuery::run(q->m_db, sql, values);
    if (!query.next())
        throw DbError(QStringLiteral("新记录没有得到编号，记录没有保存。"), sql);
    buf[idCol] = query.value(0);
}

void DataSet::Impl::writeUpdate()
{
    QStringList sets;
    QVariantList values;
    for (int c = 0; c < ncols(); ++c) {
        if (!changed[c] || !cols[c].writable)
            continue;
        sets << QuoteName(cols[c].name) + QStringLiteral(" = ?");
        values << ToBind(cols[c].kind, buf[c]);
    }
    // No changed writable field means no statement is sent.
    if (sets.isEmpty())
        return;
    values << buf[idCol];
    const QString sql = QStringLiteral("update %1 set %2 where ID = ?")
                            .arg(q->m_table, sets.join(QStringLiteral(", ")));
    // An update that matched no row means the record is gone. That is reported as an error rather
    // than taken as saved.
    if (ScratchQuery::run(q->m_db, sql, values).numRowsAffected() == 0)
        throw DbError(QStringLiteral("要保存的记录已不存在，可能已被他人删除。"), sql);
}

// --- DataSet -------------------------------------------------------------

DataSet::DataSet(const QSqlDatabase &db, const QString &tableName, QObject *parent)
    : QObject(parent), d(new Impl(this)), m_db(db), m_table(tableName)
{
    // Registered so that State can be carried by queued signal connections.
    qRegisterMetaType<DataSet::State>("DataSet::State");
}

// The master drops this detail, and the details lose their master pointer, so neither side keeps a
// pointer to this object.
DataSet::~DataSet()
{
    if (m_master)
        m_master->d->details.removeAll(this);
    for (DataSet *detail : qAsConst(d->details))
        detail->m_master = nullptr;
}

void DataSet::open()
{
    if (isActive())
        return;
    try {
        d->readAll();
        d->applyFilterAndSort(-1);
    } catch (...) {
        // A failed read leaves no half-filled rows. The state stays Inactive, since it is set only
        // after success.
        d->clearRows();
        throw;
    }
    d->setState(Browse);
    d->announceReset();
}

// The reset announcement makes active details read again. They find no master value and end up
// empty.
void DataSet::close()
{
    if (!isActive())
        return;
    d->clearRows();
    d->clearBuffer();
    d->setState(Inactive);
    d->announceReset();
}

// Keeps the current record across the reread by its ID. When the record is gone, the same position
// is kept, clamped to the new rows: position 7 with 5 rows left becomes 4.
void DataSet::refresh()
{
    if (!isActive()) {
        open();
        return;
    }
    d->postDeep();
    // Read before readAll() replaces the rows it comes from.
    const qint64 id = currentId();
    const int pos = d->cur;
    d->readAll();
    d->applyFilterAndSort(-1);
    // applyFilterAndSort() set the first row as current; it is cleared so the ID search below
    // decides.
    d->cur = -1;
    if (id != 0 && d->idCol >= 0) {
        for (int i = 0; i < d->visible.size() && d->cur < 0; ++i)
            if (d->cell(d->visible[i], d->idCol).toLongLong() == id)
                d->cur = i;
    }
    if (d->cur < 0 && !d->visible.isEmpty())
        d->cur = qBound(0, pos, d->visible.size() - 1);
    d->announceReset();
}

// The text goes into the select's order by clause as it is. It decides the load order, which
// sortBy() overrides.
void DataSet::setOrderBy(const QString &orderBy)
{
    d->orderBy = orderBy;
    if (isActive())
        refresh();
}

QStringList DataSet::fieldNames() const
{
    return d->names;
}

int DataSet::fieldIndex(const QString &name) const
{
    return d->byName.value(name.toLower(), -1);
}

// The new field takes the index after the stored fields and any calculated ones added earlier. The
// signals make views pick up the column.
void DataSet::addCalculatedField(const QString &name, CalcFn fn)
{
    d->calcNames << name;
    d->calcFns << std::move(fn);
    d->rebuildNames();
    if (isActive()) {
        emit rowsReset();
        emit currentChanged(d->cur);
    }
}

// Calculated fields, with an index of ncols() or more, have no type here and give
// QVariant::Invalid.
QVariant::Type DataSet::fieldType(int index) const
{
    if (index < 0 || index >= d->ncols())
        return QVariant::Invalid;
    switch (d->cols[index].kind) {
    case Kind::Bool: return QVariant::Bool;
    case Kind::Int: return QVariant::LongLong;
    case Kind::Double: return QVariant::Double;
    case Kind::Date: return QVariant::Date;
    case Kind::DateTime: return QVariant::DateTime;
    case Kind::Text: break;
    }
    return QVariant::String;
}

bool DataSet::isFieldWritable(int index) const
{
    return index >= 0 && index < d->ncols() && d->cols[index].writable;
}

int DataSet::recordCount() const { return d->visible.size(); }
int DataSet::recNo() const { return d->cur; }
// An empty data set is at both bof and eof, whatever the flags say.
bool DataSet::bof() const { return d->visible.isEmpty() || d->bof; }
bool DataSet::eof() const { return d->visible.isEmpty() || d->eof; }

// moveTo() clears both flags, so bof is set after it.
void DataSet::first()
{
    moveTo(0);
    d->bof = true;
}

void DataSet::last()
{
    moveTo(recordCount() - 1);
    d->eof = true;
}

// At the last row next() does not move: it posts pending edits and sets eof. A loop of first(),
// then next() until eof(), therefore visits each visible row once.
void DataSet::next()
{
    if (d->cur >= recordCount() - 1) {
        d->postDeep();
        d->eof = true;
        return;
    }
    moveTo(d->cur + 1);
}

void DataSet::prior()
{
    if (d->cur <= 0) {
        d->postDeep();
        d->bof = true;
        return;
    }
    moveTo(d->cur - 1);
}

void DataSet::moveTo(int row)
{
    if (!isActive())
        throw AppError(QStringLiteral("数据集“%1”没有打开").arg(m_table));
    // Pending edits of the details and of this record are posted before any move, even one to the
    // current row.
    d->postDeep();
    d->bof = d->eof = false;
    if (d->visible.isEmpty())
        return;
    // Clamped into range: moveTo(100) with 10 rows goes to 9, and moveTo(-1) goes to 0.
    d->goTo(qBound(0, row, recordCount() - 1));
}

bool DataSet::locate(const QString &field, const QVariant &value)
{
    const int f = d->indexOrThrow(field);
    const bool number = IsNumber(value);
    for (int row = 0; row < recordCount(); ++row) {
        const QVariant v = f < d->ncols() ? d->cell(d->visible[row], f) : this->value(row, f);
        // NULL matches only NULL. Two numbers compare as doubles and anything else as text, so 5
        // finds "5" in a text column.
        const bool hit = value.isNull() ? v.isNull()
                       : (!v.isNull() && (number && IsNumber(v) ? v.toDouble() == value.toDouble()
                                                                : v.toString() == value.toString()));
        if (hit) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

void DataSet::setFieldCaption(const QString &field, const QString &caption)
{
    d->captions.insert(field.toLower(), caption);
}

// An explicit caption comes first, then the grid layout's captions (read once per data set), then
// the field name itself.
QString DataSet::fieldCaption(const QString &field) const
{
    const QString key = field.toLower();
    if (d->captions.contains(key))
        return d->captions.value(key);
    if (!d->gridCaptionsRead) {
        d->gridCaptions = GridCaptions(m_db, m_table);
        d->gridCaptionsRead = true;
    }
    return d->gridCaptions.value(key, field);
}

QVariant DataSet::value(const QString &field) const
{
    if (!isActive())
        return QVariant();
    return value(d->cur, d->indexOrThrow(field));
}

QVariant DataSet::value(int row, const QString &field) const
{
    return value(row, d->indexOrThrow(field));
}

QVariant DataSet::value(int row, int fieldIndex) const
{
    // Rows or fields out of range give a null QVariant. While editing, the current row reads from
    // the buffer, so views show edits not yet posted.
    if (row < 0 || row >= d->visible.size() || fieldIndex < 0 || fieldIndex >= d->names.size())
        return QVariant();
    if (fieldIndex >= d->ncols())
        return d->calcFns[fieldIndex - d->ncols()](*this, row);
    if (isEditing() && row == d->cur)
        return d->buf[fieldIndex];
    return d->cell(d->visible[row], fieldIndex);
}

// Converts and checks before entering edit mode, so a refused value leaves the state unchanged;
// "abc" for an Int field throws with the field's caption. A value equal to the buffer's by
// SameValue() is not marked changed and emits nothing.
void DataSet::setValue(const QString &field, const QVariant &value)
{
    if (!isActive())
        throw AppError(QStringLiteral("数据集“%1”没有打开").arg(m_table));
    const int f = d->indexOrThrow(field);
    if (f >= d->ncols() || !d->cols[f].writable)
        throw AppError(QStringLiteral("字段“%1”不能修改").arg(d->names[f]));
    bool ok;
    const QVariant v = ToKind(d->cols[f].kind, value, &ok);
    if (!ok)
        throw AppError(QStringLiteral("“%1”不是“%2”的有效%3。")
                           .arg(value.toString(), fieldCaption(d->names[f]), ValueWord(d->cols[f].kind)));
    if (d->cols[f].def)
        CheckNotNegative(*d->cols[f].def, [&] { return fieldCaption(d->names[f]); }, v);
    // On an empty data set edit() appends, so the value goes into a new record.
    if (!isEditing())
        edit();
    if (SameValue(d->buf[f], v))
        return;
    d->buf[f] = v;
    d->changed[f] = true;
    emit fieldChanged(d->names[f]);
    emit rowChanged(d->cur);
}

// 0 while inserting (the new record has no ID before post()), with no current row, or without an
// ID column.
qint64 DataSet::currentId() const
{
    if (d->cur < 0 || d->idCol < 0 || m_state == Insert)
        return 0;
    return d->cell(d->visible[d->cur], d->idCol).toLongLong();
}

// The new row is added at the end of visible, outside the sort and filter, and becomes current.
// The link field takes the master's value as the detail column's kind. m_onNewRecord runs last, so
// it can set further defaults.
void DataSet::append()
{
    if (!isActive())
        throw AppError(QStringLiteral("数据集“%1”没有打开").arg(m_table));
    d->postDeep();
    d->currentBeforeAppend = d->cur >= 0 ? d->visible[d->cur] : -1;
    const int n = d->ncols();
    d->store.appendRow();
    d->rankCache.clear();
    d->visible.append(d->storedRows() - 1);
    d->cur = d->visible.size() - 1;
    d->bof = d->eof = false;
    d->buf = QVector<QVariant>(n);
    d->changed = QVector<bool>(n, false);
    if (m_master) {
        const int link = d->byName.value(d->detailField.toLower(), -1);
        bool ok;
        if (link >= 0 && link < n) {
            d->buf[link] = ToKind(d->cols[link].kind, d->masterValue(), &ok);
            // Marked changed only when there is a master value, so a null link is left out of the
            // insert.
            d->changed[link] = !d->buf[link].isNull();
        }
    }
    d->setState(Insert);
    emit rowInserted(d->cur);
    d->notifyDetails(true);
    emit currentChanged(d->cur);
    if (m_onNewRecord)
        m_onNewRecord(*this);
}

void DataSet::edit()
{
    if (!isActive())
        throw AppError(QStringLiteral("数据集“%1”没有打开").arg(m_table));
    if (isEditing())
        return;
    if (isEmpty()) {
        append();
        return;
    }
    const int raw = d->visible[d->cur];
    d->buf.clear();
    for (int c = 0; c < d->ncols(); ++c)
        d->buf << d->cell(raw, c);
    d->changed = QVector<bool>(d->ncols(), false);
    d->setState(Edit);
}

void DataSet::post()
{
    if (!isEditing())
        throw AppError(QStringLiteral("数据集“%1”不在编辑状态，不能保存").arg(m_table));
    if (d->idCol < 0)
        throw AppError(QStringLiteral("数据表“%1”没有 ID 字段，不能保存").arg(m_table));
    // m_beforePost may leave edit state, with cancel() for example, and so stop the post without
    // an error.
    if (m_beforePost) {
        m_beforePost(*this);
        if (!isEditing())
            return;
    }
    // Text lengths are checked only for changed fields with schema rules, and before anything is
    // written.
    for (int c = 0; c < d->ncols(); ++c)
        if (d->changed[c] && d->cols[c].def)
            CheckTextFits(*d->cols[c].def, [&] { return fieldCaption(d->names[c]); }, d->buf[c]);
    if (m_state == Insert)
        d->writeInsert();
    else
        d->writeUpdate();

    // Stored: from here on the record is the database's, whatever follows.
    const int raw = d->visible[d->cur];
    d->rankCache.clear();
    for (int c = 0; c < d->ncols(); ++c)
        d->setCell(raw, c, d->buf[c]);
    const QVariant id = d->buf[d->idCol];
    d->clearBuffer();
    d->setState(Browse);
    // Read back by ID so that values set by the database, such as defaults, replace the buffer's.
    // An empty read keeps the values just written.
    const QVector<QVariant> row = d->readRowById(id);
    for (int c = 0; c < row.size(); ++c)
        d->setCell(raw, c, row[c]);
    emit rowChanged(d->cur);
    // With moved false, details read again only if the link value changed; see masterChanged().
    d->notifyDetails(false);
    if (m_afterPost)
        m_afterPost(*this);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    // Cancelling an edit drops the buffer. Cancelling an insert also removes the appended row,
    // which is the last stored one, and goes back to the row current before the append if it is
    // still visible, else to the nearest position.
    const bool appended = m_state == Insert;
    d->clearBuffer();
    if (!appended) {
        d->setState(Browse);
        emit rowChanged(d->cur);
        return;
    }
    const int row = d->cur;
    d->store.removeRow(d->store.rows() - 1);
    d->rankCache.clear();
    d->visible.removeAt(row);
    d->cur = -1;
    d->setState(Browse);
    emit rowRemoved(row);
    int back = d->currentBeforeAppend >= 0 ? d->visibleOf(d->currentBeforeAppend) : -1;
    if (back < 0 && !d->visible.isEmpty())
        back = qMin(row, d->visible.size() - 1);
    d->cur = back;
    d->notifyDetails(true);
    emit currentChanged(d->cur);
}

void DataSet::remove()
{
    if (!isActive())
        throw AppError(QStringLiteral("数据集“%1”没有打开").arg(m_table));
    if (m_state == Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw AppError(QStringLiteral("数据集“%1”中没有记录可以删除").arg(m_table));
    if (d->idCol < 0)
        throw AppError(QStringLiteral("数据表“%1”没有 ID 字段，不能删除").arg(m_table));
    // Pending edits of the details are posted before the master's record is deleted.
    for (DataSet *detail : qAsConst(d->details))
        if (detail->isActive())
            detail->d->postDeep();
    // Edits of the record being deleted are discarded, not posted.
    if (m_state == Edit) {
        d->clearBuffer();
        d->setState(Browse);
    }
    const int row = d->cur;
    const int raw = d->visible[row];
    ScratchQuery::run(m_db, QStringLiteral("delete from %1 where ID = ?").arg(m_table),
                      {d->cell(raw, d->idCol)});
    d->store.removeRow(raw);
    d->rankCache.clear();
    d->visible.removeAt(row);
    // Stored rows above the deleted one move down by one: visible [4, 2, 7] without position 0
    // (stored 4) becomes [2, 6].
    for (int &v : d->visible)
        if (v > raw)
            --v;
    // The current position stays, or moves to the new last row when the deleted row was last.
    d->cur = d->visible.isEmpty() ? -1 : qMin(row, d->visible.size() - 1);
    emit rowRemoved(row);
    d->notifyDetails(true);
    emit currentChanged(d->cur);
}

// The new text is kept unchecked while filtering is off. With filtering on, an invalid text
// restores the old one and throws.
void DataSet::setFilter(const QString &text)
{
    if (text == m_filterText)
        return;
    const QString old = m_filterText;
    m_filterText = text;
    if (!m_filtered)
        return;
    try {
        d->filterFields();
    } catch (...) {
        m_filterText = old;
        throw;
    }
    if (isActive()) {
        d->postDeep();
        d->applyFilterAndSort(d->cur >= 0 ? d->visible[d->cur] : -1);
        d->announceReset();
    }
}

// The filter is checked before anything changes, so an invalid text leaves filtering off. Pending
// edits are posted before rows can disappear.
void DataSet::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (on)
        d->filterFields();
    if (isActive())
        d->postDeep();
    m_filtered = on;
    if (isActive()) {
        d->applyFilterAndSort(d->cur >= 0 ? d->visible[d->cur] : -1);
        d->announceReset();
    }
}

// An empty field clears the sort and returns the rows to load order. An unknown field throws
// before anything changes.
void DataSet::sortBy(const QString &field, Qt::SortOrder order)
{
    if (!field.isEmpty())
        d->indexOrThrow(field);
    d->sortField = field;
    d->sortOrder = order;
    if (!isActive())
        return;
    d->postDeep();
    d->applyFilterAndSort(d->cur >= 0 ? d->visible[d->cur] : -1);
    d->announceReset();
}

// Unlinks from the old master first. When open, the rows are read again for the new link at once.
void DataSet::setMaster(DataSet *master, const QString &masterField, const QString &detailField)
{
    if (m_master)
        m_master->d->details.removeAll(this);
    m_master = master;
    d->masterField = masterField;
    d->detailField = detailField;
    if (m_master)
        m_master->d->details.append(this);
    if (isActive())
        d->masterChanged(true);
}
