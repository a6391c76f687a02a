// Time from process start to the visible login window, on the delivered
// database and on one with a large goods catalogue. Start-up must not read
// the big tables, so both figures should stay close. Then the password check
// a login makes, which must stay well under a second.
//
//   bench_startup [--rows N] [--runs K] [--installed PREFIX]
//
// Each run is a fresh process (this executable with --child <folder>), timed
// from its start until it reports the login window on its standard output.
// With --installed, also the installed layout under PREFIX (cmake --install
// or the package, PREFIX=/usr): the first start of a user, which fills the
// user's data folder, and the later starts.
#include "BenchSupport.h"
#include "DataFolder.h"
#include "PasswordHash.h"
#include "Schema.h"
#include "StartUp.h"
#include "TfrmDM.h"
#include "TfrmLogin.h"
#include "UnitRWini.h"
#include "ZantorApplication.h"
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

int childRun(int argc, char **argv, const QString &folder)
{
    QDir::setCurrent(folder);
    SetConfigIniPath(QDir(folder).filePath("config.ini"));
    TfrmDM::overrideEmbeddedDatabasePath(QDir(folder).filePath("Database/Quotation.db"));
    ZantorApplication app(argc, argv);
    if (!StartZantor() || !frmLogin || !frmLogin->isVisible())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    _exit(0); // the figure ends at the login window; teardown is not part of it
}

// Start-up as the installed program makes it: the user's data folder is
// settled (and filled on a first start) before the windows.
int childInstalledRun(int argc, char **argv, const QString &prefix)
{
    ZantorApplication app(argc, argv);
    if (!SettleDataPlaces(prefix + "/lib/quendal").isEmpty() || !StartZantor() || !frmLogin ||
        !frmLogin->isVisible())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    _exit(0);
}

void copyDir(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + "/" + name, to + "/" + name);
}

// A program folder as delivered: config.ini, Images/, Database/Quotation.db.
void makeFolder(const QString &folder, int goodsRows)
{
    const QString program = QStringLiteral(ZANTOR_PROGRAM_DIR);
    QFile::copy(program + "/config.ini", folder + "/config.ini");
    copyDir(program + "/Images", folder + "/Images");
    QDir(folder).mkpath("Database");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
        db.setDatabaseName(folder + "/Database/Quotation.db");
        if (!db.open())
            qFatal("cannot open the bench database");
        InstallDatabase(db);
        db.transaction();
        QSqlQuery q(db);
        q.prepare("insert into T_Goods (Type, Code, Name, Spec, Units, InPrice, OutPrice) values (?,?,?,?,?,?,?)");
        for (int i = 0; i < goodsRows; ++i) {
            q.addBindValue(QStringLiteral("0102"));
            q.addBindValue(QStringLiteral("B%1").arg(i, 7, 10, QChar('0')));
            q.addBindValue(QStringLiteral("塑壳断路器 %1A").arg(16 + i % 600));
            q.addBindValue(QStringLiteral("3P 框架 %1").arg(i % 97));
            q.addBindValue(QStringLiteral("台"));
            q.addBindValue(100.0 + i % 1000);
            q.addBindValue(130.0 + i % 1000);
            if (!q.exec())
                qFatal("insert: %s", qPrintable(q.lastError().text()));
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("bench");
}

// dataHome: the user's data location; empty gives every run an empty one
// (a user's first start).
double timeStartup(const QString &self, const QStringList &childArgs, int runs, const QString &dataHome = QString())
{
    QVector<double> times;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir fresh;
        env.insert("XDG_DATA_HOME", dataHome.isEmpty() ? fresh.path() : dataHome);
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(self, childArgs);
        while (!p.canReadLine() && p.state() != QProcess::NotRunning)
            p.waitForReadyRead(50);
        const QByteArray line = p.readLine().trimmed();
        const double ms = t.nsecsElapsed() / 1e6;
        p.waitForFinished();
        if (line != "ready")
            qFatal("the program did not reach the login window: %s", p.readAllStandardError().constData());
        times.append(ms);
    }
    return Median(times);
}

// The password check of a login, at the cost the program stores passwords
// with (the delivered administrator's).
double timePasswordCheck(int runs)
{
    qunsetenv("ZANTOR_PASSWORD_HASH_COST");
    const QString stored = HashPassword("admin");
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!PasswordMatches(stored, "admin"))
            qFatal("the password did not match");
        times.append(t.nsecsElapsed() / 1e6);
    }
    return Median(times);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return childRun(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && QByteArray(argv[1]) == "--child-installed")
        return childInstalledRun(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const int rows = BenchOption(app.arguments(), "--rows", 200000);
    const int runs = qMax(1, BenchOption(app.arguments(), "--runs", 7));
    QTemporaryDir delivered, big;
    makeFolder(delivered.path(), 0);
    makeFolder(big.path(), rows);
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("startup_ms: %.1f ms\n", timeStartup(self, {"--child", delivered.path()}, runs));
    std::printf("startup_%dk_ms: %.1f ms\n", rows / 1000, timeStartup(self, {"--child", big.path()}, runs));
    const int installed = app.arguments().indexOf("--installed");
    if (installed > 0 && installed + 1 < app.arguments().size()) {
        const QStringList child{"--child-installed", app.arguments().at(installed + 1)};
        std::printf("installed_first_start_ms: %.1f ms\n", timeStartup(self, child, runs));
        QTemporaryDir home;
        timeStartup(self, child, 1, home.path()); // the user's first start, then the later ones
        std::printf("installed_later_start_ms: %.1f ms\n", timeStartup(self, child, runs, home.path()));
    }
    std::printf("login_password_check_ms: %.1f ms\n", timePasswordCheck(runs));
    return 0;
}
