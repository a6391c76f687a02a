// Data maintenance: import of goods from .xlsx and .xls, backup and
// compaction of a database with a large goods catalogue, and the peak memory
// of a large .xlsx import (in a child process, so only the import counts).
//
//   bench_maintenance [--rows N] [--xls-rows N] [--db-rows N] [--peak-rows N] [--runs K]
//
// An .xls sheet holds at most 65,536 rows, so its figure is taken on 65,535.
#include "BenchSupport.h"
#include "EmbeddedDatabase.h"
#include "Schema.h"
#include "ScratchQuery.h"
#include "SheetImport.h"
#include "SheetReader.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

// Each entry pairs a T_Goods field with a sheet column number; the numbers 0 to 7 follow the
// header order that writeXlsx and writeXls write, so 编号 goes to Code and 生产厂家 to Product.
const QVector<ImportMapping> Mapping = {{"Code", 0}, {"Name", 1}, {"Model", 2}, {"Spec", 3},
                                        {"Units", 4}, {"InPrice", 5}, {"OutPrice", 6}, {"Product", 7}};

// Row 0 holds the eight headers and rows 1 to rows hold goods, so the sheet has rows + 1 rows; row
// 42, for example, gets B0000042, 塑壳断路器 58A (16 + 42 % 600), NM1-42 and prices 142 and 172.5.
void writeXlsx(const QString &path, int rows)
{
    lxw_workbook *book = workbook_new(path.toUtf8().constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    const char *headers[] = {"编号", "名称", "型号", "规格", "单位", "进价", "售价", "生产厂家"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, c, headers[c], nullptr);
    for (int r = 1; r <= rows; ++r) {
        // The row number padded to seven digits gives every row its own code.
        worksheet_write_string(sheet, r, 0, QStringLiteral("B%1").arg(r, 7, 10, QChar('0')).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 1, QStringLiteral("塑壳断路器 %1A").arg(16 + r % 600).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 2, QStringLiteral("NM1-%1").arg(r % 250).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 3, QStringLiteral("3P 框架 %1").arg(r % 97).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 4, "台", nullptr);
        worksheet_write_number(sheet, r, 5, 100.0 + r % 1000, nullptr);
        worksheet_write_number(sheet, r, 6, 130.5 + r % 1000, nullptr);
        worksheet_write_string(sheet, r, 7, "正泰电器", nullptr);
    }
    // The file is only written out when the workbook is closed, so a write failure shows up here
    // and is fatal.
    if (workbook_close(book) != LXW_NO_ERROR)
        qFatal("cannot write %s", qPrintable(path));
}

// Writes the same headers and row values as writeXlsx, but through Python's xlwt; the path and row
// count reach the script as sys.argv[1] and sys.argv[2].
void writeXls(const QString &path, int rows)
{
    const char *script = R"(
import sys, xlwt
book = xlwt.Workbook(encoding="utf-8")
s = book.add_sheet("Sheet1")
for c, h in enumerate(["编号", "名称", "型号", "规格", "单位", "进价", "售价", "生产厂家"]):
    s.write(0, c, h)
for r in range(1, int(sys.argv[2]) + 1):
    s.write(r, 0, "B%07d" % r); s.write(r, 1, "塑壳断路器 %dA" % (16 + r % 600))
    s.write(r, 2, "NM1-%d" % (r % 250)); s.write(r, 3, "3P 框架 %d" % (r % 97)); s.write(r, 4, "台")
    s.write(r, 5, 100.0 + r % 1000); s.write(r, 6, 130.5 + r % 1000); s.write(r, 7, "正泰电器")
book.save(sys.argv[1])
)";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, path, QString::number(rows)});
    // Waits up to 600000 ms (ten minutes); a timeout or a nonzero exit is fatal and prints the
    // script's error output.
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        qFatal("xlwt: %s", python.readAllStandardError().constData());
}

// Deleting the file first means every call starts from a new database, even when the same path and
// connection name are reused across runs. The caller must close the returned connection and then
// remove it by name.
QSqlDatabase freshDatabase(const QString &path, const QString &name, int goodsRows)
{
    QFile::remove(path);
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(path);
    if (!db.open())
        qFatal("cannot open %s", qPrintable(path));
    InstallDatabase(db);
    // Emptied after installation, so the table holds exactly goodsRows goods, which main checks
    // against dbRows.
    ScratchQuery(db).exec("delete from T_Goods");
    // A single transaction around all inserts, so the rows are committed together at the end.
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
    return db;
}

// Counted through a connection of its own, so the figure is the file's.
qint64 goodsIn(const QString &path)
{
    // Stays -1 when the file cannot be opened.
    qint64 n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count");
        db.setDatabaseName(path);
        if (db.open())
            n = ScratchQuery(db).scalar("select count(*) from T_Goods").toLongLong();
        db.close();
    }
    // Called after the block has closed, so no QSqlDatabase handle for "count" is still alive when
    // the connection is removed.
    QSqlDatabase::removeDatabase("count");
    return n;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Adds user and system time; 1 s 250000 µs of user time and 0 s 500000 µs of system time give
    // 1.75.
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Rows per second of one import into an empty goods table, by the clock
// and by the processor time this process used (the machine is shared).
double importRate(const QString &folder, const QString &workbook, double *cpuRate)
{
    const QString name = "import";
    double rate = 0;
    {
        QSqlDatabase db = freshDatabase(folder + "/import.db", name, 0);
        QElapsedTimer t;
        t.start();
        // Taken before OpenSheet, so opening the workbook counts toward both rates.
        const double cpu0 = cpuSeconds();
        std::unique_ptr<SheetReader> sheet = OpenSheet(workbook);
        const ImportResult r = ImportSheet(db, "T_Goods", Mapping, *sheet);
        // Read before the skip check and the CPU reading, so neither is included in the wall-clock
        // time.
        const double seconds = t.nsecsElapsed() / 1e9;
        // Any skipped row stops the bench, so each rate comes from a complete import.
        if (r.skipped)
            qFatal("skipped rows: %s", qPrintable(r.reasons.join("; ")));
        // For example, 100000 rows stored in 2.5 s gives 40000 rows/s.
        rate = r.stored / seconds;
        *cpuRate = r.stored / (cpuSeconds() - cpu0);
        db.close();
    }
    // The connection named "import" is removed here so the next run can register it again.
    QSqlDatabase::removeDatabase(name);
    return rate;
}

// Runs in the child process that main starts with --child. It imports the workbook once into
// peak.db and prints the stored count and the VmHWM figure in kB, separated by a space, for the
// parent to split.
int peakChild(const QString &folder, const QString &workbook)
{
    QSqlDatabase db = freshDatabase(folder + "/peak.db", "peak", 0);
    std::unique_ptr<SheetReader> sheet = OpenSheet(workbook);
    const ImportResult r = ImportSheet(db, "T_Goods", Mapping, *sheet);
    // VmHWM and not ru_maxrss: the latter keeps the parent's peak across exec.
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    qint64 peakKb = 0;
    // A matching line reads like "VmHWM:   123456 kB"; mid(6) removes the label, and the first
    // space-separated word is the number. The value stays 0 if no such line is found.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            peakKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    std::printf("%lld %lld\n", static_cast<long long>(r.stored), peakKb);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly four arguments: the program, --child, the folder and the workbook.
    if (args.size() == 4 && args[1] == "--child")
        return peakChild(args[2], args[3]);

    const int rows = BenchOption(args, "--rows", 100000);
    const int xlsRows = BenchOption(args, "--xls-rows", 65535);
    const int dbRows = BenchOption(args, "--db-rows", 200000);
    const int peakRows = BenchOption(args, "--peak-rows", 1000000);
    const int runs = BenchOption(args, "--runs", 3);
    QTemporaryDir dir;
    const QString folder = dir.path();

    writeXlsx(folder + "/goods.xlsx", rows);
    writeXls(folder + "/goods.xls", xlsRows);
    QVector<double> xlsx, xls, xlsxCpu, xlsCpu, backup, compact;
    for (int i = 0; i < runs; ++i) {
        double cpu = 0;
        // The same cpu variable is reused for both imports, since each call overwrites it before
        // it is appended.
        xlsx << importRate(folder, folder + "/goods.xlsx", &cpu);
        xlsxCpu << cpu;
        xls << importRate(folder, folder + "/goods.xls", &cpu);
        xlsCpu << cpu;
    }
    std::printf("import_xlsx_rows_per_s: %.0f rows/s\n", Median(xlsx));
    std::printf("import_xls_rows_per_s: %.0f rows/s\n", Median(xls));
    std::printf("import_xlsx_cpu_rows_per_s: %.0f rows/s\n", Median(xlsxCpu));
    std::printf("import_xls_cpu_rows_per_s: %.0f rows/s\n", Median(xlsCpu));
    std::fflush(stdout);

    {
        const QString path = folder + "/Quotation.db";
        // One database of dbRows goods; each run backs it up and then compacts it in place.
        QSqlDatabase db = freshDatabase(path, "big", dbRows);
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            BackupEmbeddedDatabase(db, folder + "/Quotation_bak.db");
            backup << t.nsecsElapsed() / 1e6;
            // Restarted so that compaction is timed apart from the backup.
            t.restart();
            CompactEmbeddedDatabase(db, path);
            compact << t.nsecsElapsed() / 1e6;
        }
        // Counted after every compaction, so rows lost while compacting make the bench fatal.
        const qint64 goods = ScratchQuery(db).scalar("select count(*) from T_Goods").toLongLong();
        if (goods != dbRows)
            qFatal("the database holds %lld goods, not %d", static_cast<long long>(goods), dbRows);
        std::printf("backup_db_goods: %lld rows\n", static_cast<long long>(goods));
        std::printf("backup_db_file: %.1f MB\n", QFileInfo(path).size() / 1048576.0);
        // The copy is counted through its own connection; -1 means it could not be opened.
        std::printf("backup_copy_goods: %lld rows\n", goodsIn(folder + "/Quotation_bak.db"));
        db.close();
    }
    QSqlDatabase::removeDatabase("big");
    std::printf("backup_200k_ms: %.1f ms\n", Median(backup));
    std::printf("compact_200k_ms: %.1f ms\n", Median(compact));
    std::fflush(stdout);

    // Setting --peak-rows 0 skips the peak-memory measurement.
    if (peakRows > 0) {
        const QString big = folder + "/big.xlsx";
        writeXlsx(big, peakRows);
        QProcess child;
        // The bench starts its own executable, so the peak reflects only the child's import and
        // not the parent's earlier imports or the writing of big.xlsx.
        child.start(app.applicationFilePath(), {"--child", folder, big});
        // Waits up to 1800000 ms (thirty minutes) for the child.
        if (!child.waitForFinished(1800000) || child.exitCode() != 0)
            qFatal("peak run failed: %s", child.readAllStandardError().constData());
        const QStringList out = QString::fromLatin1(child.readAllStandardOutput()).split(' ');
        std::printf("import_xlsx_peak_rows: %s rows\n", qPrintable(out.value(0)));
        // Converts kB to MB; 524288 kB prints as 512.0 MB.
        std::printf("import_xlsx_peak_mb: %.1f MB\n", out.value(1).toDouble() / 1024.0);
    }
    return 0;
}
