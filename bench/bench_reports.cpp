// A long bill printed to PDF through the delivered quotation template: the
// data read from the data sets, the report prepared and drawn by the print
// renderer into a file, as the preview's export does it.
//
//   bench_reports [--rows N] [--runs K]
//
// Prints pdf_<N>_ms (read, prepare and draw) and prepare_<N>_ms (read and
// prepare only, what the preview waits for), medians of K runs.
#include "BenchSupport.h"
#include "Money.h"
#include "PreparedReport.h"
#include "ReportData.h"
#include "ReportTemplate.h"
#include "Schema.h"
#include "TfrmDM.h"
#include "UnitRWini.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const char *const BillCode = "PQ-2026-12-01-0001";

// The delivered database with the demo bill given `rows` lines.
void makeDatabase(const QString &path, int rows)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
    db.setDatabaseName(path);
    if (!db.open())
        qFatal("cannot make the bench database");
    InstallDatabase(db);
    db.transaction();
    QSqlQuery q(db);
    q.exec(QString("delete from T_BillDetail where BillCode = '%1'").arg(BillCode));
    q.prepare("insert into T_BillDetail (BillCode, GoodsName, GoodsSpec, Units, InPrice, OutPrice, Amount, Remark)"
              " values (?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(BillCode);
        q.addBindValue(QStringLiteral("塑壳断路器 %1").arg(i % 97));
        q.addBindValue(QStringLiteral("NM1-%1S/3300 %2A 3P 固定式").arg(125 + i % 5 * 125).arg(16 + i % 600));
        q.addBindValue(QStringLiteral("台"));
        q.addBindValue(100.0 + i % 1000);
        q.addBindValue(130.5 + i % 1000);
        q.addBindValue(1 + i % 7);
        q.addBindValue(i % 10 == 0 ? QStringLiteral("含附件") : QString());
        if (!q.exec())
            qFatal("insert: %s", qPrintable(q.lastError().text()));
    }
    db.commit();
    db.close();
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int rows = BenchOption(app.arguments(), "--rows", 2000);
    const int runs = qMax(1, BenchOption(app.arguments(), "--runs", 5));
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("Database");
    const QString db = folder.filePath("Database/Quotation.db");
    makeDatabase(db, rows);
    QSqlDatabase::removeDatabase("bench");
    SetConfigIniPath(folder.filePath("config.ini"));
    TfrmDM::overrideEmbeddedDatabasePath(db);
    frmDM = new TfrmDM;
    if (!frmDM->open())
        qFatal("cannot open the bench database");
    AddTMoneyField(*frmDM->tblT_BillDetail);
    frmDM->tblT_Proj->open();
    frmDM->tblT_BillDetail->open();
    if (!frmDM->tblT_Bill->locate("BillCode", QString(BillCode)) || frmDM->tblT_BillDetail->recordCount() != rows)
        qFatal("the bench bill is not there");

    const QDomDocument content = LoadReportTemplate(QStringLiteral(ZANTOR_PROGRAM_DIR) + "/Reports/Rpt_01.kreport");
    const QDomElement tpl = content.documentElement();
    const QString pdf = folder.filePath("bill.pdf");
    QVector<double> pdfTimes, prepareTimes;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        {
            PreparedReport prepared(tpl, ReportSnapshot::take(tpl));
            pages = prepared.pageCount();
        }
        prepareTimes << t.nsecsElapsed() / 1e6;
        t.restart();
        if (!ExportReportPdf(tpl, ReportSnapshot::take(tpl), pdf))
            qFatal("no PDF written");
        pdfTimes << t.nsecsElapsed() / 1e6;
    }
    std::printf("pdf_%d_ms: %.1f ms\n", rows, Median(pdfTimes));
    std::printf("prepare_%d_ms: %.1f ms\n", rows, Median(prepareTimes));
    std::printf("pdf_%d_pages: %d pages\n", rows, pages);
    std::printf("pdf_%d_size: %.0f KiB\n", rows, QFileInfo(pdf).size() / 1024.0);
    delete frmDM;
    return 0;
}
