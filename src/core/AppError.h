#pragma once
#include <QString>
#include <stdexcept>

class QSqlError;

// An error a command does not handle itself. It unwinds to where the command
// was started (Messages::RunReported), which shows the default error box with
// message() and, folded away under the box's details, details(); the
// program goes on.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message, const QString &details = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_details(details) {}
    const QString &message() const { return m_message; }
    const QString &details() const { return m_details; }

private:
    QString m_message;
    QString m_details;
};

// A statement the database refused. The message tells the operator in
// Chinese what happened and what to do; the driver's own text and the
// statement are the details.
class DbError : public AppError {
public:
    enum Kind {
        Failed,         // anything not listed below
        Busy,           // another workstation holds the database (SQLite "database is locked")
        Duplicate,      // a unique index refused the row
        ReadOnly,       // the database file or the server refuses all writes
        ConnectionLost, // the server went away
    };
    // A failure the program describes itself; no driver text.
    explicit DbError(const QString &message, const QString &details = QString())
        : AppError(message, details) {}
    DbError(Kind kind, const QString &driverText, const QString &statement);

    Kind kind() const { return m_kind; }
    // The Chinese message for a kind.
    static QString messageFor(Kind kind);

private:
    Kind m_kind = Failed;
};

// The driver's error for a statement, classified.
DbError DbErrorFrom(const QSqlError &error, const QString &statement);
// An error of the SQLite library itself (result code and message).
DbError DbErrorFromSqlite(int resultCode, const QString &message, const QString &statement);
