// The quotation workspace on a big bill: a bill of N lines (2000 unless
// --rows says otherwise) in a temporary copy of the delivered database.
//
//   open_<N>_ms      select the bill: its lines read, the grid shown, the
//                    footer totals computed
//   add_line_<N>_ms  "增行&U" in the edit state: the line stored, the lines
//                    read again, the first line current and in edit
//   calc_<N>_ms      "统计&T": the line total and the eleven charge rows
//   refresh_<N>_ms   F5 ("刷新&R") with the big bill current in a project of
//                    200 bills: projects, bills and lines read again, the
//                    bill and line kept
//
//   bench_quotation [--rows N] [--runs K]
//
// Each figure is the median of K runs (7 unless told), as the operator's
// command takes it, events processed.
#include "BenchSupport.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "Messages.h"
#include "TestEnv.h"
#include "TfrmDM.h"
#include "TfrmNavigation.h"
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QString BigBill = QStringLiteral("PQ-2026-12-02-0001");
const QString SmallBill = QStringLiteral("PQ-2026-12-01-0001"); // the delivered demo bill

void addBigBill(int rows)
{
    QSqlDatabase db = frmDM->conQ;
    QSqlQuery q(db);
    db.transaction();
    q.prepare("insert into T_Bill (BillCode, MasterProjID, MasterProjName, ProjName, Amount, Parameter) "
              "values (?, 'PJ-00001', '滨江花园住宅小区10kV配电工程', '10kV环网柜', 1, 1)");
    q.addBindValue(BigBill);
    if (!q.exec())
        qFatal("bill: %s", qPrintable(q.lastError().text()));
    q.prepare("insert into T_PlusCharge (BillCode, PP2, PP3, PP6, PP7, PP9, PP10, PP4Money) "
              "values (?, 0.05, 0.1, 0.02, 0.03, 0.08, 0.17, 4200)");
    q.addBindValue(BigBill);
    if (!q.exec())
        qFatal("charge sheet: %s", qPrintable(q.lastError().text()));
    // The project holds 200 bills, as a big office project does.
    q.prepare("insert into T_Bill (BillCode, MasterProjID, MasterProjName, ProjName, Amount, Parameter) "
              "values (?, 'PJ-00001', '滨江花园住宅小区10kV配电工程', ?, 1, 1)");
    for (int i = 3; i <= 200; ++i) {
        q.addBindValue(QStringLiteral("PQ-2026-12-03-%1").arg(i, 4, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("出线柜%1").arg(i));
        if (!q.exec())
            qFatal("bill: %s", qPrintable(q.lastError().text()));
    }
    q.prepare("insert into T_BillDetail (BillCode, GoodsName, GoodsSpec, Units, InPrice, OutPrice, Amount, Remark) "
              "values (?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(BigBill);
        q.addBindValue(QStringLiteral("塑壳断路器 %1A").arg(16 + i % 600));
        q.addBindValue(QStringLiteral("CM1-%1/3300 3P").arg(100 + i % 300));
        q.addBindValue(QStringLiteral("台"));
        q.addBindValue(100.0 + i % 1000);
        q.addBindValue(130.5 + i % 1000);
        q.addBindValue(1 + i % 7);
        q.addBindValue(QStringLiteral("第%1行").arg(i + 1));
        if (!q.exec())
            qFatal("line: %s", qPrintable(q.lastError().text()));
    }
    db.commit();
}

// Milliseconds of one command, up to the events it left behind (the grid's
// reset and repaint requests). The caller settles what came before.
double timed(const std::function<void()> &command)
{
    QElapsedTimer t;
    t.start();
    command();
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

void click(const char *name)
{
    frmNavigation->findChild<QAbstractButton *>(name)->click();
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int rows = BenchOption(app.arguments(), "--rows", 2000);
    const int runs = qMax(1, BenchOption(app.arguments(), "--runs", 7));

    TestFolder folder;
    folder.installEmbeddedDatabase();
    folder.writeConfig("[ConnectMode]\nConnectMode=Access\n");
    frmDM = new TfrmDM;
    if (!frmDM->open())
        qFatal("cannot open the bench database: %s", qPrintable(frmDM->lastOpenError()));
    frmDM->CurOperator = QStringLiteral("王芳");
    addBigBill(rows);
    Messages::Recorder boxes; // a box would stop the clock
    frmNavigation = new TfrmNavigation;
    frmNavigation->resize(1400, 900);
    frmNavigation->show();
    QApplication::processEvents();
    DataSet *bills = frmDM->tblT_Bill;
    DataSet *lines = frmDM->tblT_BillDetail;
    DataGrid *grid = frmNavigation->lineGrid();
    int amountColumn = -1;
    for (int g = 0; g < grid->gridColumns().size(); ++g)
        if (grid->gridColumns()[g].field == QLatin1String("TMoney"))
            amountColumn = g;

    std::vector<double> open, addLine, calc, refresh;
    for (int run = 0; run < runs; ++run) {
        bills->locate("BillCode", SmallBill);
        QApplication::processEvents();
        open.push_back(timed([&] {
            bills->locate("BillCode", BigBill);
            grid->footerText(amountColumn);
        }));
        if (lines->recordCount() != rows)
            qFatal("the bill shows %d lines, not %d", lines->recordCount(), rows);

        click("btnEdit");
        QApplication::processEvents();
        addLine.push_back(timed([] { click("btnAddRow"); }));
        if (lines->recordCount() != rows + 1 || lines->recNo() != 0)
            qFatal("增行 left %d lines, line %d current", lines->recordCount(), lines->recNo());
        click("btnCancel");
        // Back to the bill as it was, outside the clock.
        frmDM->qryAll().exec("delete from T_BillDetail where ID = (select max(ID) from T_BillDetail)");
        lines->refresh();
        QApplication::processEvents();

        calc.push_back(timed([] { click("btnCalc"); }));
        if (!boxes.shown().isEmpty())
            qFatal("the calculation failed: %s", qPrintable(boxes.texts().first()));
        bills->cancel();
        frmDM->tblT_PlusCharge->cancel();

        lines->moveTo(rows / 2);
        const qint64 line = lines->currentId();
        QApplication::processEvents();
        refresh.push_back(timed([] { click("btnRefresh"); }));
        if (bills->recordCount() != 200 || bills->text("BillCode") != BigBill || lines->currentId() != line)
            qFatal("F5 left %d bills, bill %s current", bills->recordCount(), qPrintable(bills->text("BillCode")));
    }

    std::printf("open_%d_ms: %.1f ms\n", rows, Median(open));
    std::printf("add_line_%d_ms: %.1f ms\n", rows, Median(addLine));
    std::printf("calc_%d_ms: %.1f ms\n", rows, Median(calc));
    std::printf("refresh_%d_ms: %.1f ms\n", rows, Median(refresh));
    delete frmNavigation;
    delete frmDM;
    return 0;
}
