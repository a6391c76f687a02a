// The contact window and its lists on a big database: opening the window
// in new mode (the next WL code made, the window laid out and shown) with
// 100,000 contacts (or --rows N) in a contact table the list already holds,
// and filling the province and city lists from the delivered postal areas
// plus 10,000 rows (--areas N). The window must not read the contacts to
// open: the figures should stay under 100 ms and 50 ms.
//
//   bench_masterdata [--rows N] [--areas N] [--runs K]
#include "BenchSupport.h"
#include "DataSet.h"
#include "Modal.h"
#include "TestEnv.h"
#include "TfrmCout.h"
#include "TfrmDM.h"
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <cstdio>
#include <functional>

namespace {

// Automatic codes run out at WL-99999; the rows after this one carry codes of
// another scheme, typed by hand. Numbers start past the delivered contacts.
const int LastNumbered = 99000;

double timeMs(int runs, const std::function<void()> &step)
{
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        times.append(t.nsecsElapsed() / 1e6);
    }
    return Median(times);
}

void fillContacts(int rows)
{
    QSqlDatabase db = frmDM->conQ;
    db.transaction();
    QSqlQuery q(db);
    q.prepare("insert into T_Cout (Code, Type, Name, Contact, Tel, Fax, Address, Country, Province, City) "
              "values (?, '0101', ?, ?, ?, ?, ?, '中国', '江苏省', '南京市')");
    for (int i = 1; i <= rows; ++i) {
        q.addBindValue(QStringLiteral("%1-%2").arg(i <= LastNumbered ? "WL" : "KH").arg(i + 10, 5, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("示例往来单位%1有限公司").arg(i));
        q.addBindValue(QStringLiteral("联系人%1").arg(i % 500));
        q.addBindValue(QStringLiteral("025-8%1").arg(i, 7, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("025-9%1").arg(i, 7, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("江苏省南京市示例路%1号").arg(i));
        if (!q.exec())
            qFatal("insert failed");
    }
    db.commit();
}

// Extra areas spread over 300 provinces, so each province has some cities.
void fillAreas(int rows)
{
    QSqlDatabase db = frmDM->conQ;
    db.transaction();
    QSqlQuery q(db);
    q.prepare("insert into Post_Area (Province, City, Area, Zip) values (?, ?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(i % 10 == 0 ? QStringLiteral("江苏省") : QStringLiteral("省份%1").arg(i % 300));
        q.addBindValue(QStringLiteral("城市%1").arg(i));
        q.addBindValue(QString::number(1000 + i));
        q.addBindValue(QString::number(100000 + i));
        if (!q.exec())
            qFatal("insert failed");
    }
    db.commit();
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int rows = BenchOption(app.arguments(), "--rows", 100000);
    const int areas = BenchOption(app.arguments(), "--areas", 10000);
    const int runs = qMax(1, BenchOption(app.arguments(), "--runs", 9));

    TestFolder folder;
    folder.openDataModule();
    fillContacts(rows);
    fillAreas(areas);
    frmCout = new TfrmCout;
    // The contact list has the table open when it opens the window.
    frmDM->tblT_Cout->open();

    QString proposed;
    const double open = timeMs(runs, [&] {
        ModalHandler shown([&](QWidget *window) {
            window->grab();
            proposed = window->findChild<QLineEdit *>("edtCode")->text();
        });
        frmCout->Open(RecordWindow::New);
    });
    if (proposed != QStringLiteral("WL-%1").arg(qMin(rows, LastNumbered) + 11, 5, 10, QLatin1Char('0')))
        qFatal("unexpected code %s", qPrintable(proposed));

    double provinces = 0;
    double cities = 0;
    ModalHandler lists([&](QWidget *window) {
        auto *province = window->findChild<QComboBox *>("cbbProvince");
        provinces = timeMs(runs, [&] { frmCout->cbbProvinceEnter(); });
        province->setEditText(QStringLiteral("江苏省"));
        cities = timeMs(runs, [&] { frmCout->cbbCityEnter(); });
        if (window->findChild<QComboBox *>("cbbCity")->count() < areas / 10)
            qFatal("city list too short");
    });
    frmCout->Open(RecordWindow::New);

    std::printf("contact_open_ms: %.1f ms\n", open);
    std::printf("province_list_ms: %.1f ms\n", provinces);
    std::printf("city_list_ms: %.1f ms\n", cities);
    delete frmCout;
    delete frmDM;
    return 0;
}
