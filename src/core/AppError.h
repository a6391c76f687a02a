#pragma once
#include <QString>
#include <stdexcept>

// An error a command does not handle itself. It unwinds to the application's
// notify override, which shows the default error box with message() and lets
// the program go on.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A statement the database refused; the message carries the driver's text.
class DbError : public AppError {
public:
    using AppError::AppError;
};
