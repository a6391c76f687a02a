/*
 * Tests saving a new record through PostWithFreshCode when its proposed code is already taken, on
 * SQLite and on PostgreSQL. Single-process tests seed a table, post one record and check the code
 * it ends up with. They also check that the tries stop within MaxCodeTries and what CodeAfter
 * makes of a code. The two-station test starts this same executable twice with --add. main() then
 * runs addRecords() instead of the test class, and each worker posts on its own connection and
 * prints its refusals for the parent to read.
 */
#include "AppError.h"
#include "DataSet.h"
#include "FreshCode.h"
#include "RecordCodes.h"
#include "Schema.h"
#include "TestEnv.h"
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>
#include <cstdio>

// Saving new records with proposed codes when another workstation saves the
// same code first: on the embedded file and on the server.
namespace {

// One kind of record: the name used in data rows and on a worker's command line, with its table
// and code field.
struct Kind {
    const char *name;
    const char *table;
    const char *field;
};
const Kind Kinds[] = {
    {"goods", "T_Goods", "Code"},
    {"bills", "T_Bill", "BillCode"},
    {"projects", "T_Proj", "MasterProjID"},
    {"contacts", "T_Cout", "Code"},
};

// An unknown name ends the process, since a worker given a wrong kind cannot go on.
const Kind &kindNamed(const QString &name)
{
    for (const Kind &k : Kinds)
        if (name == k.name)
            return k;
    qFatal("no kind %s", qPrintable(name));
}

// The code the program proposes for a new record of the kind.
QString proposeCode(const QSqlDatabase &db, const Kind &kind)
{
    const ScratchQuery qry(db);
    const QString table = kind.table;
    // Each table gets its own code style: goods under the 0101 prefix, bills through NewDateCode
    // with PQ, projects PJ serials and contacts WL serials.
    if (table == "T_Goods")
        return NewPrefixCode(qry, "0101", table, kind.field);
    if (table == "T_Bill")
        return NewDateCode(qry, table, "PQ", kind.field);
    return NewSerialCode(qry, table, table == "T_Proj" ? "PJ" : "WL", kind.field);
}

// One workstation: adds count records as the windows save them. Prints how
// many the database refused, and what the operator would have read.
int addRecords(const QStringList &args)
{
    // args holds the program path, --add, the kind, the count, the driver and the database name,
    // then host, port and user for QPSQL.
    const Kind &kind = kindNamed(args[2]);
    const int count = args[3].toInt();
    QSqlDatabase db = QSqlDatabase::addDatabase(args[4], "worker");
    db.setDatabaseName(args[5]);
    if (args[4] == "QPSQL") {
        db.setHostName(args[6]);
        db.setPort(args[7].toInt());
        db.setUserName(args[8]);
    } else {
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000"); // as the data module opens it
    }
    if (!db.open())
        qFatal("worker cannot open the database: %s", qPrintable(db.lastError().text()));
    DataSet ds(db, kind.table);
    int refused = 0;
    QString first;
    for (int i = 0; i < count; ++i) {
        try {
            // Opens on the first round and again whenever the data set is not active.
            if (!ds.isActive())
                ds.open();
            ds.append();
            // The code is proposed before saving, so the other station may store the same one
            // first; PostWithFreshCode gets the same generator for new proposals.
            ds.setValue(kind.field, proposeCode(db, kind));
            if (QString(kind.table) == "T_Goods") {
                ds.setValue("Type", "0101");
                ds.setValue("Name", QStringLiteral("断路器"));
            }
            PostWithFreshCode(ds, kind.field, [&] { return proposeCode(db, kind); });
        } catch (const AppError &e) {
            // Only the first refusal's message and details are kept for the report; later ones are
            // just counted.
            if (refused++ == 0)
                first = e.message() + "\n" + e.details();
            // Cancelling drops the unsaved record so the next round appends a new one.
            if (ds.isActive())
                ds.cancel();
        }
    }
    // The exit code is 0 even with refusals; only the printed count and text tell the parent about
    // them.
    std::printf("refused %d\n%s", refused, qPrintable(first));
    return 0;
}

} // namespace

class TestFreshCode : public QObject {
    Q_OBJECT

    TestFolder m_folder;

    // Data columns shared by tests that run once per backend.
    static void addBackends()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgres") << "postgres";
    }

    // Empty tables with the schema's indexes; connection name = database name.
    QSqlDatabase emptyDatabase(const QString &backend)
    {
        // The random name serves as connection name and as SQLite file or server database name, so
        // each test gets empty tables of its own.
        const QString conn = "db-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QSqlDatabase db = backend == "sqlite" ? OpenSqlite(m_folder.file(conn + ".db"), conn, false)
                                              : CreatePgDatabase(conn);
        CreateTables(db);
        return db;
    }

    // One insert per code in list order, so ID order follows the list, which codes() and the
    // comparisons rely on.
    static void insertCodes(QSqlDatabase db, const QString &table, const QString &field, const QStringList &codes)
    {
        for (const QString &code : codes)
            ScratchQuery(db).exec(QString("insert into %1 (%2) values (?)").arg(table, field), {code});
    }

    // Reads the field in ID order, i.e. the order rows were saved.
    static QStringList codes(QSqlDatabase db, const QString &table, const QString &field)
    {
        QStringList out;
        for (const QSqlRecord &r : ScratchQuery(db).select(QString("select %1 from %2 order by ID").arg(field, table)))
            out << r.value(0).toString();
        return out;
    }

private slots:
    // Another station saved the proposed code first; the newest row may hold
    // an older number than the one taken.
    void takenCodeTakesTheNext_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("saved");
        for (const char *b : {"sqlite", "postgres"}) {
            // Proposed PJ-00002 is taken by the newest row, so PJ-00003 is stored.
            QTest::addRow("%s: newest row took it", b) << QString(b) << QStringList{"PJ-00001", "PJ-00002"}
                                                       << "PJ-00002" << "PJ-00003";
            // PJ-00006 is free even though a higher number exists, so it is kept.
            QTest::addRow("%s: free code kept", b) << QString(b) << QStringList{"PJ-00007", "PJ-00005"}
                                                       << "PJ-00006" << "PJ-00006";
            // The newest row holds PJ-00005, but PJ-00006 and PJ-00007 are taken, so the save
            // lands on PJ-00008.
            QTest::addRow("%s: older row holds the next", b)
                << QString(b) << QStringList{"PJ-00006", "PJ-00007", "PJ-00005"} << "PJ-00006" << "PJ-00008";
            // The stored pj-00001 counts as taken for PJ-00001.
            QTest::addRow("%s: case differs", b) << QString(b) << QStringList{"pj-00001"} << "PJ-00001"
                                                 << "PJ-00002";
            // The number grows to six digits rather than wrapping.
            QTest::addRow("%s: past five digits", b) << QString(b) << QStringList{"PJ-99999"} << "PJ-99999"
                                                     << "PJ-100000";
        }
    }
    void takenCodeTakesTheNext()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, existing);
        QFETCH(QString, proposed);
        QFETCH(QString, saved);
        QSqlDatabase db = emptyDatabase(backend);
        insertCodes(db, "T_Proj", "MasterProjID", existing);
        DataSet ds(db, "T_Proj");
        ds.open();
        ds.append();
        ds.setValue("MasterProjID", proposed);
        // The lambda gives PostWithFreshCode a new serial code built from the rows now stored
        // whenever it asks for one.
        PostWithFreshCode(ds, "MasterProjID", [&] { return NewSerialCode(ScratchQuery(db), "T_Proj", "PJ", "MasterProjID"); });
        // Browse state shows the post finished, and the field holds the code that was actually
        // stored.
        QCOMPARE(ds.state(), DataSet::Browse);
        QCOMPARE(ds.text("MasterProjID"), saved);
        // Exactly one row was added, and the seeded rows are unchanged.
        QCOMPARE(codes(db, "T_Proj", "MasterProjID"), existing + QStringList{saved});
    }

    // The tries are bounded: when every code it makes is taken, the save
    // ends with the duplicate refusal in the operator's words, the record
    // still in edit with nothing stored.
    void triesAreBounded_data() { addBackends(); }
    void triesAreBounded()
    {
        QFETCH(QString, backend);
        QSqlDatabase db = emptyDatabase(backend);
        QStringList taken;
        // Takes WL-00001 up to WL-(MaxCodeTries + 1); e.g. with a limit of 3, WL-00001 to
        // WL-00004.
        for (int i = 1; i <= MaxCodeTries + 1; ++i)
            taken << QString("WL-%1").arg(i, 5, 10, QLatin1Char('0'));
        insertCodes(db, "T_Cout", "Code", taken);
        DataSet ds(db, "T_Cout");
        ds.open();
        ds.append();
        ds.setValue("Code", "WL-00001");
        int made = 0;
        try {
            // The generator counts its calls and always offers the taken WL-00001.
            PostWithFreshCode(ds, "Code", [&] { ++made; return QString("WL-00001"); });
            QFAIL("saved under a taken code");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Duplicate);
            QCOMPARE(e.message(), DbError::messageFor(DbError::Duplicate));
            QVERIFY(!e.details().isEmpty());
        }
        // The generator is expected to be called one time fewer than the try limit; the record
        // stays in Insert and the table holds only the seeded codes.
        QCOMPARE(made, MaxCodeTries - 1);
        QCOMPARE(ds.state(), DataSet::Insert);
        QCOMPARE(codes(db, "T_Cout", "Code"), taken);
    }

    void codeAfter_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("next");
        // The trailing number goes up by one and keeps its zero-padded width.
        QTest::newRow("serial") << "PJ-00041" << "PJ-00042";
        QTest::newRow("carry") << "WL-00099" << "WL-00100";
        QTest::newRow("past its digits") << "PJ-99999" << "PJ-100000";
        // Only the last run of digits moves; the date digits stay.
        QTest::newRow("dated") << "PQ-2026-12-01-0009" << "PQ-2026-12-01-0010";
        QTest::newRow("goods") << "010200009" << "010200010";
        // A code with no trailing digits comes back unchanged.
        QTest::newRow("no number") << "WL-A" << "WL-A";
    }
    void codeAfter()
    {
        QFETCH(QString, code);
        QFETCH(QString, next);
        QCOMPARE(CodeAfter(code), next);
    }

    // Two workstations add 500 records each at the same time: every record
    // is saved, under a code of its own, and nobody is shown an error.
    void twoStations_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("kind");
        for (const char *b : {"sqlite", "postgres"})
            for (const Kind &k : Kinds)
                QTest::addRow("%s: %s", b, k.name) << QString(b) << QString(k.name);
    }
    void twoStations()
    {
        QFETCH(QString, backend);
        QFETCH(QString, kind);
        const int each = 500;
        QSqlDatabase db = emptyDatabase(backend);
        QStringList where;
        // The worker's connection arguments in the order addRecords() reads them: driver and file
        // path for SQLite, or driver, database, host, port and user for the server.
        if (backend == "sqlite") {
            where << "QSQLITE" << db.databaseName();
        } else {
            const PgServer pg = TestPgServer();
            where << "QPSQL" << db.databaseName() << pg.host << QString::number(pg.port) << pg.user;
        }
        QList<QProcess *> stations;
        for (int i = 0; i < 2; ++i) {
            // Each station is this executable started with --add, so both add records at the same
            // time in separate processes.
            auto *p = new QProcess(this);
            p->start(QCoreApplication::applicationFilePath(),
                     QStringList{"--add", kind, QString::number(each)} + where);
            stations << p;
        }
        for (QProcess *p : stations) {
            // Waits up to 240 s per worker, so a hung worker fails the test instead of blocking
            // it.
            QVERIFY(p->waitForFinished(240000));
            const QString err = QString::fromUtf8(p->readAllStandardError());
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, qPrintable(err));
            // A report with refusals carries the first refusal's text after the count, so only an
            // exact "refused 0" passes.
            QCOMPARE(QString::fromUtf8(p->readAllStandardOutput()).trimmed(), QString("refused 0"));
            delete p;
        }
        const Kind &k = kindNamed(kind);
        const QStringList saved = codes(db, k.table, k.field);
        // 1000 rows stored and 1000 distinct codes: no record was lost and no code was saved
        // twice.
        QCOMPARE(saved.size(), 2 * each);
        QCOMPARE(QSet<QString>(saved.begin(), saved.end()).size(), 2 * each);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // --add marks a worker started by twoStations(); it runs addRecords() and exits without
    // running any test.
    if (args.size() > 1 && args[1] == "--add")
        return addRecords(args);
    TestFreshCode test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_freshcode.moc"
