/*
 * Checks how DbError classifies database refusals, provoking each one on a real SQLite file or
 * PostgreSQL database. The embedded cases share one shop.db file, created with its tables by
 * initTestCase. Each embedded case opens its own connection to that file under a fresh name, so
 * several can be open at once. caught() runs the failing statement and returns the DbError.
 * check() compares the error's kind and fixed message, and looks for the driver's words in the
 * details only.
 */
#include "AppError.h"
#include "Schema.h"
#include "ScratchQuery.h"
#include "TestEnv.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

// What the operator reads when the database refuses: a message of the
// system's own, the driver's text only in the details. Each case provokes
// the failure on a real database.
class TestDbErrors : public QObject {
    Q_OBJECT

    TestFolder m_folder;

    QSqlDatabase sqlite(const QString &file, const QString &options = QString())
    {
        // A random name per call keeps connections to the same file apart, since adding a database
        // under an existing name would replace the earlier connection.
        const QString conn = "c-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", conn);
        db.setDatabaseName(m_folder.file(file));
        db.setConnectOptions(options);
        // Failing to open ends the whole test process, as no case can run without the file.
        if (!db.open())
            qFatal("cannot open %s", qPrintable(file));
        return db;
    }

    // Returns the DbError the work throws; any other exception passes through, and finishing
    // without one ends the process via qFatal.
    static DbError caught(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const DbError &e) {
            return e;
        }
        qFatal("the database did not refuse");
    }

    static void check(const DbError &e, DbError::Kind kind, const QString &driverWords)
    {
        QCOMPARE(int(e.kind()), int(kind));
        QCOMPARE(e.message(), DbError::messageFor(kind));
        // On failure the details are printed, so the driver's actual wording shows in the test
        // log.
        QVERIFY2(e.details().contains(driverWords, Qt::CaseInsensitive), qPrintable(e.details()));
        QVERIFY(!e.message().contains(driverWords, Qt::CaseInsensitive));
    }

private slots:
    void initTestCase()
    {
        QSqlDatabase db = sqlite("shop.db");
        // The schema is made once in shop.db and every embedded case reuses this file.
        CreateTables(db);
    }

    void embeddedDuplicate()
    {
        const ScratchQuery q(sqlite("shop.db"));
        q.exec("insert into T_Proj (MasterProjID) values (?)", {QString("PJ-00001")});
        // The second code differs only in letter case, yet the test expects the unique constraint
        // to refuse it.
        check(caught([&] { q.exec("insert into T_Proj (MasterProjID) values (?)", {QString("pj-00001")}); }),
              DbError::Duplicate, "UNIQUE constraint failed");
        // Empties the table again so later cases start without this row.
        q.exec("delete from T_Proj");
    }

    // Another workstation holds the file for writing longer than the busy
    // timeout (here 100 ms) and the read retries.
    void embeddedBusy()
    {
        QSqlDatabase holder = sqlite("shop.db");
        QSqlQuery lock(holder);
        // The test expects this exclusive transaction to block both the read and the write on the
        // second connection below.
        QVERIFY(lock.exec("begin exclusive"));
        // A 100 ms busy timeout makes each blocked statement give up quickly instead of waiting
        // for the lock.
        const ScratchQuery q(sqlite("shop.db", "QSQLITE_BUSY_TIMEOUT=100"));
        check(caught([&] { q.scalar("select count(*) from T_Proj"); }), DbError::Busy, "database is locked");
        check(caught([&] { q.exec("insert into T_Proj (MasterProjID) values (?)", {QString("PJ-1")}); }),
              DbError::Busy, "database is locked");
        // Releases the lock so later cases on shop.db can write.
        QVERIFY(lock.exec("rollback"));
    }

    void embeddedReadOnly()
    {
        // Opened read-only, so the insert is refused.
        const ScratchQuery q(sqlite("shop.db", "QSQLITE_OPEN_READONLY"));
        check(caught([&] { q.exec("insert into T_Proj (MasterProjID) values (?)", {QString("PJ-1")}); }),
              DbError::ReadOnly, "readonly database");
    }

    void serverDuplicate()
    {
        // A server database of its own, so rows here never meet those of other cases.
        QSqlDatabase db = CreatePgDatabase("pg-dup");
        CreateTables(db);
        const ScratchQuery q(db);
        q.exec("insert into T_Goods (Code) values (?)", {QString("0101abc")});
        // The codes differ only in case, as in the embedded duplicate case.
        check(caught([&] { q.exec("insert into T_Goods (Code) values (?)", {QString("0101ABC")}); }),
              DbError::Duplicate, "duplicate key");
    }

    // The server ends the session (as a restart or a network failure would).
    void serverConnectionLost()
    {
        QSqlDatabase db = CreatePgDatabase("pg-lost");
        const ScratchQuery q(db);
        // The server process id of q's session, needed to end exactly that session.
        const int pid = q.scalar("select pg_backend_pid()").toInt();
        // A second connection with the same settings ends q's session, so q itself only sees the
        // loss on its next statement.
        QSqlDatabase other = QSqlDatabase::addDatabase("QPSQL", "pg-killer");
        other.setHostName(db.hostName());
        other.setPort(db.port());
        other.setUserName(db.userName());
        other.setDatabaseName(db.databaseName());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QString("select pg_terminate_backend(%1)").arg(pid)));
        const DbError e = caught([&] { q.scalar("select 1"); });
        QCOMPARE(int(e.kind()), int(DbError::ConnectionLost));
        QCOMPARE(e.message(), DbError::messageFor(DbError::ConnectionLost));
        // Only non-empty details are required here; no driver wording is matched.
        QVERIFY(!e.details().isEmpty());
    }

    void otherFailure()
    {
        const ScratchQuery q(sqlite("shop.db"));
        // An unknown table falls under the general Failed kind.
        check(caught([&] { q.scalar("select Name from NoSuchTable"); }), DbError::Failed, "no such table");
    }
};

QTEST_GUILESS_MAIN(TestDbErrors)
#include "tst_dberrors.moc"
