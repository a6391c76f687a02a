// What the database said, in words an operator can act on.
#include "AppError.h"
#include <QSqlError>
#include <QStringList>

namespace {

// SQLite's primary result codes that mean something to the operator.
enum : int { SqliteBusy = 5, SqliteLocked = 6, SqliteReadOnly = 8, SqliteConstraint = 19 };

// Case-insensitive substring test; an empty phrase list gives false.
bool mentions(const QString &text, const QStringList &phrases)
{
    for (const QString &phrase : phrases)
        if (text.contains(phrase, Qt::CaseInsensitive))
            return true;
    return false;
}

// Busy and locked come first, then read-only, then unique violations; every other code or text is
// Failed.
DbError::Kind sqliteKind(int code, const QString &text)
{
    if (code == SqliteBusy || code == SqliteLocked || mentions(text, {"database is locked", "database table is locked"}))
        return DbError::Busy;
    if (code == SqliteReadOnly || mentions(text, {"readonly database", "read-only database"}))
        return DbError::ReadOnly;
    // Code 19 also covers NOT NULL, CHECK and foreign-key failures, so Duplicate also needs the
    // UNIQUE text; code -1 is the codeless path from DbErrorFrom.
    if ((code == SqliteConstraint || code < 0) && mentions(text, {"UNIQUE constraint failed"}))
        return DbError::Duplicate;
    return DbError::Failed;
}

// By SQLSTATE: class 08 and the shutdown codes are a lost connection.
DbError::Kind serverKind(const QString &state, const QString &text, bool connectionError)
{
    // Standard SQLSTATEs: 23505 unique violation, 25006 read-only transaction, and 55P03, 40P01
    // and 40001 (lock not available, deadlock, serialization failure) are treated as Busy.
    if (state == "23505")
        return DbError::Duplicate;
    if (state == "25006")
        return DbError::ReadOnly;
    if (state == "55P03" || state == "40P01" || state == "40001")
        return DbError::Busy;
    // The text phrases catch a lost connection that a driver reports without a SQLSTATE.
    if (connectionError || state.startsWith("08") || state == "57P01" || state == "57P02" || state == "57P03"
        || mentions(text, {"server closed the connection", "no connection to the server",
                           "terminating connection", "connection to server", "could not connect"}))
        return DbError::ConnectionLost;
    return DbError::Failed;
}

} // namespace

// Trimming after the join drops the lone newline when the statement is empty: driver "x" and
// statement "" give "x\n", stored as "x".
DbError::DbError(Kind kind, const QString &driverText, const QString &statement)
    : AppError(messageFor(kind), QStringList{driverText.trimmed(), statement}.join('\n').trimmed()), m_kind(kind)
{
}

// Failed leaves the switch and gets the general message that follows it, as does any other value.
QString DbError::messageFor(Kind kind)
{
    switch (kind) {
    case Busy:
        return QStringLiteral("数据库正被另一个工作站使用，这次操作没有完成。请稍候再试一次。");
    case Duplicate:
        return QStringLiteral("要保存的编号已经被另一条记录使用，记录没有保存。请换一个编号后重新保存。");
    case ReadOnly:
        return QStringLiteral("数据库是只读的，修改没有保存。请检查数据库文件及其文件夹的写入权限，或与系统管理员联系。");
    case ConnectionLost:
        return QStringLiteral("与数据库服务器的连接已经断开，这次操作没有完成。请检查网络和数据库服务器后重新启动程序。");
    case Failed:
        break;
    }
    return QStringLiteral("数据库拒绝了这次操作，操作没有完成。请把详细信息告知系统管理员。");
}

DbError DbErrorFrom(const QSqlError &error, const QString &statement)
{
    const QString text = error.text();
    const QString code = error.nativeErrorCode();
    bool numeric = false;
    // "5" is numeric and shorter than five characters, so it takes the SQLite path; "23505" is
    // numeric too, but its length sends it to serverKind.
    const int sqliteCode = code.toInt(&numeric);
    // SQLite reports numbers, the server five-character SQLSTATEs.
    DbError::Kind kind = numeric && code.size() < 5
        ? sqliteKind(sqliteCode, text)
        : serverKind(code, text, error.type() == QSqlError::ConnectionError);
    // An empty code has already gone through serverKind; this second pass lets the SQLite phrases,
    // such as a locked database or a UNIQUE failure, still decide the kind.
    if (kind == DbError::Failed && code.isEmpty())
        kind = sqliteKind(-1, text); // a driver step that gave no code
    return DbError(kind, text, statement);
}

DbError DbErrorFromSqlite(int resultCode, const QString &message, const QString &statement)
{
    // Extended result codes keep the primary code in their low 8 bits: 2067 & 0xff is 19.
    return DbError(sqliteKind(resultCode & 0xff, message), message, statement);
}
