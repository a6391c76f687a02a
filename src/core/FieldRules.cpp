/*
 * Applies the schema's per-field rules to a value before it is stored, throwing AppError. The
 * caption callback is called only when a value is refused. Lengths are counted in code points to
 * match the column limit. GridCaptions reads a table's column titles from FieldShow.
 */
#include "FieldRules.h"
#include "AppError.h"
#include "Schema.h"
#include "ScratchQuery.h"

int CharacterCount(const QString &text)
{
    int count = 0;
    // Skipping the low half counts each surrogate pair once: an emoji is two QChars but counts as
    // 1.
    for (const QChar c : text)
        if (!c.isLowSurrogate())
            ++count;
    return count;
}

void CheckTextFits(const FieldDef &def, const CaptionFn &caption, const QVariant &value)
{
    // Non-text fields, columns without a positive length, and NULL pass unchecked.
    if (def.kind != FieldKind::Text || def.length <= 0 || value.isNull())
        return;
    const int count = CharacterCount(value.toString());
    if (count > def.length)
        throw AppError(QStringLiteral("“%1”最多只能有%2个字符，现在有%3个字符，请删减后再保存。")
                           .arg(caption())
                           .arg(def.length)
                           .arg(count));
}

void CheckNotNegative(const FieldDef &def, const CaptionFn &caption, const QVariant &value)
{
    // Only Number fields not marked mayBeNegative are checked; NULL passes.
    if (def.kind != FieldKind::Number || def.mayBeNegative || value.isNull())
        return;
    if (value.toDouble() < 0)
        throw AppError(QStringLiteral("“%1”不能为负数。").arg(caption()));
}

QHash<QString, QString> GridCaptions(const QSqlDatabase &db, const QString &table)
{
    QHash<QString, QString> captions;
    // A DbError from the query, for example when FieldShow is missing, leaves the map empty.
    try {
        QSqlQuery rows = ScratchQuery::run(
            db, QStringLiteral("select Field, Name from FieldShow where lower(TableName) = lower(?) order by ShowID"),
            {table});
        // Rows come in ShowID order and the first non-empty title for each lower-cased field is
        // kept, so later duplicate entries do not replace it.
        while (rows.next()) {
            const QString field = rows.value(0).toString().toLower();
            const QString name = rows.value(1).toString().trimmed();
            if (!name.isEmpty() && !captions.contains(field))
                captions.insert(field, name);
        }
    } catch (const DbError &) {
        // A database without grid layouts: the fields keep their own names.
    }
    return captions;
}
