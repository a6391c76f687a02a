#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class FilterExpr;

// A cursor over the rows of one table, as the windows of the system work with
// it: a current record shared by every window bound to it, browse/edit/insert
// states, append/edit/post/cancel/remove, a local filter over the loaded rows,
// an optional master data set, calculated fields and post events.
//
// Rows are read with one query ("select * from <table> [where <detail> = :m]
// order by ID"). Fields are found by name without regard to case. post() and
// remove() write through the integer key ID with bound parameters only; an
// UPDATE sends just the fields that changed, and the row is read back after
// post so database defaults and generated columns show.
//
// Values come back alike on both databases: boolean columns as bool, date
// and date-time columns as QDate/QDateTime, NULL as an invalid QVariant.
// setValue converts what it is given to the column's kind (text "3.5" for a
// number column, 1 for a boolean one; empty text for a number is NULL).
//
// Any move of the current record (first/next/prior/last/moveTo/locate,
// append, refresh, filter, sort, and the master moving) first posts a
// pending edit, that of detail data sets included. A row that stops
// matching the filter because of an edit stays in view until the rows are
// filtered again. Local sort: numbers and dates by value, text in Chinese
// collation (Chinese in pinyin order, then Latin letters without regard to
// case), NULL first; ties keep the load order.
//
// The schema's rules hold for every value (FieldRules.h): setValue refuses
// a value of the wrong kind and a negative price or quantity, post refuses
// text longer than its column; the record stays in edit and the message
// names the field by its caption.
//
// Errors of the database throw DbError; misuse (post in browse state, an
// unknown field, writing the ID, a generated or a calculated field) throws
// AppError.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    using CalcFn = std::function<QVariant(const DataSet &ds, int row)>;
    using Event = std::function<void(DataSet &ds)>;

    DataSet(const QSqlDatabase &db, const QString &tableName, QObject *parent = nullptr);
    ~DataSet() override;

    const QString &tableName() const { return m_table; }
    QSqlDatabase database() const { return m_db; }

    // --- opening -----------------------------------------------------------
    void open();               // reads the rows; current = first row
    void close();              // Inactive, no rows; a pending edit is dropped
    bool isActive() const { return m_state != Inactive; }
    void refresh();            // re-read, keeping the current record by ID when it still exists
    // Extra "order by" instead of ID (a field list as SQL text fixed by the program).
    void setOrderBy(const QString &orderBy); // re-reads when active

    // --- fields ------------------------------------------------------------
    QStringList fieldNames() const;            // stored fields as the database names them, then calculated ones
    int fieldIndex(const QString &name) const; // -1 when unknown; case-insensitive
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // fn reads the other fields of its row with ds.value(row, ...); while the
    // current record is edited those show the edit buffer. Seen by value(),
    // the filter and sortBy.
    void addCalculatedField(const QString &name, CalcFn fn);
    // What a field holds: QVariant::Bool, LongLong, Double, Date, DateTime or
    // String; Invalid for a calculated field.
    QVariant::Type fieldType(int index) const;
    // False for the ID, columns the database computes and calculated fields.
    bool isFieldWritable(int index) const;
    // The name operators know a field by, for messages: the caption set
    // here, else the field's column title in the grid layout (FieldShow),
    // else the field's own name.
    void setFieldCaption(const QString &field, const QString &caption);
    QString fieldCaption(const QString &field) const;

    // --- rows (visible rows: after filter and local sort) -------------------
    int recordCount() const;
    int recNo() const;         // current visible row, 0-based; -1 when empty
    bool isEmpty() const { return recordCount() == 0; }
    bool bof() const;
    bool eof() const;
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);      // a pending edit is posted first, as any scroll does
    bool locate(const QString &field, const QVariant &value); // case-sensitive value compare; moves on success

    QVariant value(const QString &field) const;          // current record (edit buffer while editing)
    QVariant value(int row, const QString &field) const; // any visible row
    QVariant value(int row, int fieldIndex) const;
    QString text(const QString &field) const { return value(field).toString(); }
    double number(const QString &field) const { return value(field).toDouble(); }
    // Sets a field of the current record; in browse state it first calls edit().
    void setValue(const QString &field, const QVariant &value);
    qint64 currentId() const;  // ID of the current record; 0 when none or not yet stored

    // --- editing -----------------------------------------------------------
    State state() const { return m_state; }
    bool isEditing() const { return m_state == Edit || m_state == Insert; }
    void append();             // new empty record at the end, state Insert; detail link filled
    void edit();               // state Edit on the current record; on no record: append()
    void post();               // writes; state Browse; throws DbError and stays in Edit/Insert on failure
    void cancel();             // drops the edit buffer; an appended row disappears (the
                               // record current before append() is current again)
    void remove();             // deletes the current record in the database and here

    // Events, run by post()/append(): the window's own rules.
    void setBeforePost(Event e) { m_beforePost = std::move(e); }
    void setAfterPost(Event e) { m_afterPost = std::move(e); }
    void setOnNewRecord(Event e) { m_onNewRecord = std::move(e); }

    // --- filter and order --------------------------------------------------
    // The system's filter texts: field like 'pat', =, <>, <, >, <=, >=, and,
    // or, not, parentheses, quoted strings with doubled quotes, numbers.
    // A text that does not parse throws AppError when filtering is switched on.
    void setFilter(const QString &text);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // Local sort of the loaded rows (grid title click); empty field = load order.
    void sortBy(const QString &field, Qt::SortOrder order = Qt::AscendingOrder);

    // --- master-detail -----------------------------------------------------
    // Shows only rows whose detailField equals master's masterField; re-read
    // whenever the master's current record changes. No master row = no rows.
    void setMaster(DataSet *master, const QString &masterField, const QString &detailField);
    DataSet *master() const { return m_master; }

signals:
    void stateChanged(DataSet::State state);
    void currentChanged(int row);     // after scroll: the current record is another one
    void rowChanged(int row);         // values of one visible row changed
    void fieldChanged(const QString &field); // a field of the current record changed by setValue
    void rowsReset();                 // rows re-read, filtered or sorted; currentChanged follows
    void rowInserted(int row);        // append added a row at this visible position
    void rowRemoved(int row);         // a visible row went away (remove, cancel of an append)

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QSqlDatabase m_db;
    QString m_table;
    State m_state = Inactive;
    QString m_filterText;
    bool m_filtered = false;
    DataSet *m_master = nullptr;
    Event m_beforePost, m_afterPost, m_onNewRecord;
};
