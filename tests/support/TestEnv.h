#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QObject>
#include <QTemporaryDir>

// A control of a window by its objectName; a missing one ends the test run,
// since every later step would be meaningless.
template <class T> T *Find(QObject *window, const char *name)
{
    T *child = window->findChild<T *>(name);
    if (!child)
        qFatal("no %s in %s", name, qPrintable(window->objectName()));
    return child;
}

// A test case's own folder: the working directory moves into it, config.ini
// is read from it, and the embedded database path points into it.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Writes config.ini with these lines (replacing any earlier one).
    void writeConfig(const QString &text);
    // Database/Quotation.db inside the folder with the delivered schema and rows.
    QString installEmbeddedDatabase();
    // The delivered database, config.ini on it, and the data module frmDM
    // opened on them, as the program has them after start-up.
    void openDataModule();

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
};

// An SQLite database at path; tables and delivered rows when install is true.
QSqlDatabase OpenSqlite(const QString &path, const QString &connection, bool install);

// The throwaway PostgreSQL server of the test run.
struct PgServer {
    QString host;
    int port = 0;
    QString user;
    bool valid() const { return port > 0; }
};
PgServer TestPgServer();
// A new, empty database on the test server and a connection to it.
QSqlDatabase CreatePgDatabase(const QString &connection, QString *databaseName = nullptr);
