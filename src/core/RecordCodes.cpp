#include "RecordCodes.h"
#include "AppError.h"
#include "SqlName.h"

namespace {

// Makes the text match itself only inside a like pattern with escape '\'.
QString LikeLiteral(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return text;
}

bool AllAsciiDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

// The code of the newest row (largest ID) whose field is head followed by
// exactly width characters, or, where the scheme's numbers may run past
// their digits, by a longer number. PostgreSQL's like minds case and
// SQLite's does not; upper() on both sides makes the two databases agree.
QString NewestCode(const ScratchQuery &qry, const QString &table, const QString &field, const QString &head,
                   int width, bool longer)
{
    const QString t = CheckedSqlName(table);
    const QString f = CheckedSqlName(field);
    const QString pattern = LikeLiteral(head) + QString(width, QLatin1Char('_'));
    if (!longer) {
        const QVariant newestId = qry.scalar(
            QStringLiteral("select max(ID) from %1 where upper(%2) like upper(?) escape '\\'").arg(t, f),
            {pattern});
        return newestId.isNull() ? QString()
                                 : qry.scalar(QStringLiteral("select %1 from %2 where ID = ?").arg(f, t),
                                              {newestId}).toString();
    }
    // Newest first; the first row that fits ends the search.
    QSqlQuery rows = ScratchQuery::run(
        qry.database(),
        QStringLiteral("select %1 from %2 where upper(%1) like upper(?) escape '\\' order by ID desc").arg(f, t),
        {pattern + QLatin1Char('%')});
    while (rows.next()) {
        const QString code = rows.value(0).toString();
        const int tail = code.size() - head.size();
        // A count that ran past its digits has no leading zero (PJ-100000);
        // WL-000012 is no such count.
        const QString digits = code.right(tail);
        if (tail == width || (AllAsciiDigits(digits) && digits[0] != QLatin1Char('0')))
            return code;
    }
    return QString();
}

// head + the number after the newest code's, at least width digits.
QString NextCode(const ScratchQuery &qry, const QString &table, const QString &field, const QString &head,
                 int width, bool longer)
{
    const QString newest = NewestCode(qry, table, field, head, width, longer);
    if (newest.isNull())
        return head + QString(width - 1, QLatin1Char('0')) + QLatin1Char('1');
    const QString tail = newest.mid(head.size());
    if (!AllAsciiDigits(tail))
        throw AppError(QStringLiteral("无法生成新编号：最新的编号“%1”末尾的“%2”不是整数。").arg(newest, tail));
    return head + QString::number(tail.toLongLong() + 1).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QString NewDateCode(const ScratchQuery &qry, const QString &table, const QString &prefix,
                    const QString &field, const QDate &today)
{
    // Western digits whatever the system's date settings.
    const QString date = QString::asprintf("%04d-%02d-%02d", today.year(), today.month(), today.day());
    const QString head = prefix + QLatin1Char('-') + date + QLatin1Char('-');
    return NextCode(qry, table, field, head, 4, true);
}

QString NewSerialCode(const ScratchQuery &qry, const QString &table, const QString &prefix,
                      const QString &field)
{
    return NextCode(qry, table, field, prefix + QLatin1Char('-'), 5, true);
}

QString NewPrefixCode(const ScratchQuery &qry, const QString &prefix, const QString &table,
                      const QString &field)
{
    // Exactly five digits: the codes of a subcategory's goods begin with this
    // category's code too (0102 + 00001 is 01 + 0200001).
    return NextCode(qry, table, field, prefix, 5, false);
}

bool ValueExists(const ScratchQuery &qry, const QString &table, const QString &field,
                 const QString &value)
{
    const QString f = CheckedSqlName(field);
    return qry.scalar(QStringLiteral("select 1 from %1 where upper(%2) = upper(?) limit 1").arg(CheckedSqlName(table), f),
                      {value}).isValid();
}
