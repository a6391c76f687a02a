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

// head + the next width-digit number after the newest row whose field is head
// followed by width characters. PostgreSQL's like minds case and SQLite's does
// not; upper() on both sides makes the two databases agree.
QString NextCode(const ScratchQuery &qry, const QString &table, const QString &field,
                 const QString &head, int width)
{
    const QString t = CheckedSqlName(table);
    const QString f = CheckedSqlName(field);
    const QString pattern = LikeLiteral(head) + QString(width, QLatin1Char('_'));
    const QVariant newestId = qry.scalar(
        QStringLiteral("select max(ID) from %1 where upper(%2) like upper(?) escape '\\'").arg(t, f),
        {pattern});
    if (newestId.isNull())
        return head + QString(width - 1, QLatin1Char('0')) + QLatin1Char('1');

    const QString newest = qry.scalar(QStringLiteral("select %1 from %2 where ID = ?").arg(f, t),
                                      {newestId}).toString();
    const QString tail = newest.right(width);
    if (!AllAsciiDigits(tail))
        throw AppError(QStringLiteral("无法生成新编号：最新的编号“%1”末尾的“%2”不是整数。").arg(newest, tail));
    // More than width digits once the scheme is exhausted; such a code no
    // longer matches its own pattern.
    return head + QString::number(tail.toLongLong() + 1).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QString NewDateCode(const ScratchQuery &qry, const QString &table, const QString &prefix,
                    const QString &field, const QDate &today)
{
    // Western digits whatever the system's date settings.
    const QString date = QString::asprintf("%04d-%02d-%02d", today.year(), today.month(), today.day());
    const QString head = prefix + QLatin1Char('-') + date + QLatin1Char('-');
    return NextCode(qry, table, field, head, 4);
}

QString NewSerialCode(const ScratchQuery &qry, const QString &table, const QString &prefix,
                      const QString &field)
{
    return NextCode(qry, table, field, prefix + QLatin1Char('-'), 5);
}

QString NewPrefixCode(const ScratchQuery &qry, const QString &prefix, const QString &table,
                      const QString &field)
{
    return NextCode(qry, table, field, prefix, 5);
}

bool ValueExists(const ScratchQuery &qry, const QString &table, const QString &field,
                 const QString &value)
{
    const QString f = CheckedSqlName(field);
    return qry.scalar(QStringLiteral("select 1 from %1 where %2 = ? limit 1").arg(CheckedSqlName(table), f),
                      {value}).isValid();
}
