/*
 * Sets up the folders, config file and database connections that the tests run against. A
 * TestFolder moves the working directory into its own temporary folder on construction and back on
 * destruction, and points the config.ini path and the embedded database path into that folder.
 * openDataModule builds on it: it installs the database, writes config.ini and only then creates
 * and opens frmDM. OpenSqlite and CreatePgDatabase register named Qt SQL connections and end the
 * whole run with qFatal on any failure. The PostgreSQL server comes from a file named by
 * ZANTOR_PG_INFO.
 */
#include "TestEnv.h"
#include "Schema.h"
#include "TfrmDM.h"
#include "UnitRWini.h"
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

TestFolder::TestFolder() : m_oldCwd(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
    SetConfigIniPath(m_dir.filePath("config.ini"));
    // The destructor restores only the working directory; these two paths stay pointed into the
    // folder.
    TfrmDM::overrideEmbeddedDatabasePath(m_dir.filePath("Database/Quotation.db"));
}

TestFolder::~TestFolder()
{
    QDir::setCurrent(m_oldCwd);
}

void TestFolder::writeConfig(const QString &text)
{
    QFile f(file("config.ini"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write config.ini");
    f.write(text.toUtf8());
}

QString TestFolder::installEmbeddedDatabase()
{
    QDir(path()).mkpath("Database");
    const QString dbPath = file("Database/Quotation.db");
    // A unique connection name keeps this from clashing with open connections. The inner block
    // ends db before removeDatabase, so no QSqlDatabase still refers to the connection when it is
    // removed.
    const QString conn = "install-" + QUuid::createUuid().toString();
    {
        QSqlDatabase db = OpenSqlite(dbPath, conn, true);
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return dbPath;
}

void TestFolder::openDataModule()
{
    installEmbeddedDatabase();
    // Written after the database exists and before TfrmDM is constructed and opened.
    writeConfig("[ConnectMode]\nConnectMode=Access\n");
    frmDM = new TfrmDM;
    if (!frmDM->open())
        qFatal("cannot open the delivered database: %s", qPrintable(frmDM->lastOpenError()));
}

QSqlDatabase OpenSqlite(const QString &path, const QString &connection, bool install)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
    db.setDatabaseName(path);
    if (!db.open())
        qFatal("cannot open %s: %s", qPrintable(path), qPrintable(db.lastError().text()));
    if (install)
        InstallDatabase(db);
    return db;
}

PgServer TestPgServer()
{
    PgServer s;
    QFile f(qEnvironmentVariable("ZANTOR_PG_INFO"));
    if (!f.open(QIODevice::ReadOnly))
        return s;
    // simplified() collapses newlines and runs of spaces, so the words split into host, port and
    // user. Fewer than three words, or a port that is not a number, leave port at 0, which valid()
    // reports as false.
    const QStringList parts = QString::fromUtf8(f.readAll()).simplified().split(' ');
    if (parts.size() >= 3) {
        s.host = parts[0];
        s.port = parts[1].toInt();
        s.user = parts[2];
    }
    return s;
}

QSqlDatabase CreatePgDatabase(const QString &connection, QString *databaseName)
{
    const PgServer s = TestPgServer();
    if (!s.valid())
        qFatal("the test PostgreSQL server is not running (ZANTOR_PG_INFO)");
    // Id128 gives hex digits without braces or dashes. Sixteen of them after "t_" form a new name
    // each call, usable unquoted in create database.
    const QString name = "t_" + QUuid::createUuid().toString(QUuid::Id128).left(16);
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", connection + "-admin");
        admin.setHostName(s.host);
        admin.setPort(s.port);
        admin.setUserName(s.user);
        admin.setDatabaseName("postgres");
        if (!admin.open())
            qFatal("cannot reach the test server: %s", qPrintable(admin.lastError().text()));
        QSqlQuery q(admin);
        if (!q.exec("create database " + name + " encoding 'UTF8'"))
            qFatal("create database: %s", qPrintable(q.lastError().text()));
        admin.close();
    }
    // Removed only after the admin handle went out of scope above.
    QSqlDatabase::removeDatabase(connection + "-admin");
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setDatabaseName(name);
    if (!db.open())
        qFatal("cannot open %s: %s", qPrintable(name), qPrintable(db.lastError().text()));
    // The caller may pass null when it does not need the generated name.
    if (databaseName)
        *databaseName = name;
    return db;
}
