// Builds the embedded database delivered beside the program:
//   mkdb <path of Quotation.db>
// An existing file is replaced; on failure no file is left behind.
#include "AppError.h"
#include "Schema.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <cstdio>

static bool build(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "mkdb");
    db.setDatabaseName(path);
    if (!db.open()) {
        std::fprintf(stderr, "mkdb: cannot create %s: %s\n", qPrintable(path),
                     qPrintable(db.lastError().text()));
        return false;
    }
    bool ok = true;
    try {
        InstallDatabase(db);
    } catch (const AppError &e) {
        std::fprintf(stderr, "mkdb: %s\n%s\n", e.message().toLocal8Bit().constData(),
                     e.details().toLocal8Bit().constData());
        ok = false;
    }
    db.close();
    return ok;
}

int main(int argc, char *argv[])
{
    // The delivered administrator is hashed at the full cost, whatever the
    // environment the build runs in (see PasswordHash.h).
    qunsetenv("ZANTOR_PASSWORD_HASH_COST");
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mkdb <database file>\n");
        return 2;
    }
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    bool ok = build(path);
    QSqlDatabase::removeDatabase("mkdb");
    if (!ok)
        QFile::remove(path);
    return ok ? 0 : 1;
}
