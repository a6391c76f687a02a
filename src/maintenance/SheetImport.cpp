/*
 * Turns sheet rows into inserts on one schema table. targetsOf resolves the mapping lines to
 * schema fields, drops unknown and database-computed ones, and merges lines that name the same
 * field. ImportSheet builds one prepared insert from the targets and runs it inside a single
 * transaction. For each row it converts the mapped cells with convert, then either executes the
 * insert or records a skip reason. MappingFromFieldShow derives mapping lines from the FieldShow
 * table by matching its Remark headers against the sheet's header texts.
 */
#include "SheetImport.h"
#include "AppError.h"
#include "Schema.h"
#include "ScratchQuery.h"
#include "SheetReader.h"
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace {

// One schema field to fill, with the caption used in reasons and every sheet column mapped to it.
struct Target {
    QString field;
    QString caption;
    FieldKind kind;
    int length;
    QVector<int> columns; // several columns: the last filled one wins
};

// A cell as a value of the field's kind; false with the reason when it
// cannot be one.
bool convert(const QVariant &cell, const Target &t, QVariant &out, QString &reason)
{
    // An empty cell always converts: to an empty string for text and memo fields, and to a null
    // for every other kind.
    if (!cell.isValid()) {
        out = (t.kind == FieldKind::Text || t.kind == FieldKind::Memo) ? QVariant(QString()) : QVariant();
        return true;
    }
    switch (t.kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        // A non-string cell is stored as CellText shows it, so the number 12.0 becomes "12" rather
        // than "12.0".
        out = cell.type() == QVariant::String ? cell : QVariant(CellText(cell));
        // A length of 0 or less means no limit; the length is counted in QString characters.
        if (t.length > 0 && out.toString().size() > t.length) {
            reason = QStringLiteral("“%1”超过%2个字符").arg(t.caption).arg(t.length);
            return false;
        }
        return true;
    default:
        break;
    }
    // The cell's text only where it is parsed or quoted: a number cell of a
    // number field makes none.
    const auto text = [&cell] { return CellText(cell).trimmed(); };
    switch (t.kind) {
    case FieldKind::Number:
    case FieldKind::Integer: {
        // A double cell is used as it is; any other cell is parsed in the C locale after dropping
        // commas, so "1,234.5" gives 1234.5.
        bool ok = cell.type() == QVariant::Double;
        double d = ok ? cell.toDouble() : QLocale::c().toDouble(text().remove(','), &ok);
        // Integer fields refuse fractions: 3.0 is stored as 3, while 3.5 is refused rather than
        // rounded.
        if (ok && t.kind == FieldKind::Integer && d != std::floor(d))
            ok = false;
        if (!ok) {
            reason = QStringLiteral("“%1”的值“%2”不是数字").arg(t.caption, text());
            return false;
        }
        out = t.kind == FieldKind::Integer ? QVariant(qint64(d)) : QVariant(d);
        return true;
    }
    case FieldKind::Boolean: {
        // Texts are compared lower-cased, so "TRUE" and "True" are accepted as well.
        const QString v = cell.type() == QVariant::Bool ? QString() : text().toLower();
        if (cell.type() == QVariant::Bool)
            out = cell.toBool();
        else if (v == "1" || v == "true" || v == QStringLiteral("是"))
            out = true;
        else if (v == "0" || v == "false" || v == QStringLiteral("否"))
            out = false;
        else {
            reason = QStringLiteral("“%1”的值“%2”不是是/否").arg(t.caption, text());
            return false;
        }
        return true;
    }
    case FieldKind::DateTime: {
        QDateTime dt;
        if (cell.type() == QVariant::DateTime)
            dt = cell.toDateTime();
        else if (cell.type() == QVariant::Double)
            dt = ExcelSerialToDateTime(cell.toDouble());
        else {
            const QString written = text();
            // The formats are tried in order and the first valid parse wins; the slash forms
            // accept one-digit months, days and hours.
            for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy/M/d H:mm:ss", "yyyy/M/d"}) {
                dt = QDateTime::fromString(written, format);
                if (dt.isValid())
                    break;
            }
        }
        if (!dt.isValid()) {
            reason = QStringLiteral("“%1”的值“%2”不是日期").arg(t.caption, text());
            return false;
        }
        out = dt;
        return true;
    }
    default:
        // Kinds other than text, memo, number, integer, boolean and date-time are refused for
        // every row.
        reason = QStringLiteral("“%1”不能导入").arg(t.caption);
        return false;
    }
}

QVector<Target> targetsOf(const QString &table, const QVector<ImportMapping> &mapping)
{
    QVector<Target> targets;
    for (const ImportMapping &m : mapping) {
        const FieldDef *f = FindSchemaField(table, m.field);
        // Mapping lines that name no schema field, or a field the database computes, are dropped
        // without a reason.
        if (!f || IsDatabaseComputedField(table, m.field))
            continue;
        // Field names match case-insensitively, so lines naming "price" and "Price" become one
        // target with two columns that keeps the first line's caption.
        auto it = std::find_if(targets.begin(), targets.end(),
                               [&](const Target &t) { return t.field.compare(f->name, Qt::CaseInsensitive) == 0; });
        if (it == targets.end())
            targets.append({f->name, m.caption.isEmpty() ? f->name : m.caption, f->kind, f->length, {m.column}});
        else
            it->columns.append(m.column);
    }
    return targets;
}

void addReason(ImportResult &r, qint64 row, const QString &reason)
{
    // Every skip is counted, but only the first ImportReasonsKept reasons are kept.
    ++r.skipped;
    if (r.reasons.size() < ImportReasonsKept)
        r.reasons << QStringLiteral("第%1行：%2").arg(row).arg(reason);
}

} // namespace

QVector<ImportMapping> MappingFromFieldShow(const QSqlDatabase &db, const QString &table, const QStringList &headers)
{
    QVector<ImportMapping> mapping;
    // Only shown fields are read, in ShowID order; a row whose Remark is empty has no header
    // chosen and is passed over.
    const QList<QSqlRecord> rows = ScratchQuery(db).select(
        "select Field, Remark, Name from FieldShow where TableName = ? and Show = 1 order by ShowID", {table});
    for (const QSqlRecord &r : rows) {
        const QString header = r.value("Remark").toString();
        if (header.isEmpty())
            continue;
        // A header that appears in several columns yields one line per column; targetsOf later
        // merges them into one target.
        for (int c = 0; c < headers.size(); ++c)
            if (headers[c] == header)
                mapping.append({r.value("Field").toString(), c, r.value("Name").toString()});
    }
    return mapping;
}

ImportResult ImportSheet(QSqlDatabase db, const QString &table, const QVector<ImportMapping> &mapping,
                         SheetReader &sheet, const ImportProgress &progress)
{
    const QVector<Target> targets = targetsOf(table, mapping);
    if (targets.isEmpty())
        throw AppError(QStringLiteral("没有可导入的字段"));
    // The insert uses the schema's spelling of the table and field names rather than the caller's.
    const TableDef *def = FindSchemaTable(table);
    QStringList fields, marks;
    for (const Target &t : targets)
        fields << t.field, marks << "?";
    const QString sql = QString("insert into %1 (%2) values (%3)").arg(def->name, fields.join(", "), marks.join(", "));
    // On PostgreSQL a refused row spoils the transaction unless it is undone
    // to a savepoint of its own.
    const bool savepoints = db.driverName() != "QSQLITE";

    ImportResult result;
    if (!db.transaction())
        throw DbError(db.lastError().text());
    QSqlQuery insert(db);
    if (!insert.prepare(sql)) {
        db.rollback();
        throw DbError(insert.lastError().text());
    }
    QSqlQuery savepoint(db);
    QVector<QVariant> cells;
    // One slot per target, overwritten for each row and bound by position.
    QVector<QVariant> values(targets.size());
    qint64 done = 0;
    while (sheet.nextRow(cells)) {
        ++done;
        // progress is asked after rows 500, 1000 and so on; a false answer ends the loop, and the
        // whole transaction is rolled back below.
        if (progress && done % 500 == 0 && !progress(done)) {
            result.cancelled = true;
            break;
        }
        bool any = false;
        QString reason;
        // Conversion stops at the first field that fails, so a row's reason names only that field.
        for (int i = 0; i < targets.size() && reason.isEmpty(); ++i) {
            QVariant cell;
            // Columns past the row's end count as empty; of several filled columns the last one in
            // the target's list is used.
            for (int c : targets[i].columns)
                if (c < cells.size() && cells[c].isValid())
                    cell = cells[c];
            any = any || cell.isValid();
            convert(cell, targets[i], values[i], reason);
        }
        // A row with no filled mapped cell is passed over and not counted as skipped.
        if (!any && reason.isEmpty())
            continue;
        if (!reason.isEmpty()) {
            addReason(result, sheet.rowNumber(), reason);
            continue;
        }
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values[i]);
        if (savepoints)
            savepoint.exec("savepoint import_row");
        if (insert.exec()) {
            ++result.stored;
        } else {
            addReason(result, sheet.rowNumber(), insert.lastError().databaseText());
            if (savepoints)
                savepoint.exec("rollback to savepoint import_row");
        }
    }
    // Both statements are released before the transaction is ended.
    insert.finish();
    savepoint.finish();
    if (result.cancelled) {
        db.rollback();
        // The rollback undoes every row counted so far, so stored goes back to 0.
        result.stored = 0;
        return result;
    }
    // The final call reports the full row count; its answer no longer matters here.
    if (progress)
        progress(done);
    // A failed commit is rolled back and thrown, so a result is returned only for rows actually
    // committed.
    if (!db.commit()) {
        const QString text = db.lastError().text();
        db.rollback();
        throw DbError(text);
    }
    return result;
}
