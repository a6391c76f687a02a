// The contact window and its lists on a big database: opening the window
// in new mode (the next WL code made, the window laid out and shown) with
// 100,000 contacts (or --rows N) in a contact table the list already holds,
// and filling the province and city lists from the delivered postal areas
// plus 10,000 rows (--areas N). The window must not read the contacts to
// open: the figures should stay under 100 ms and 50 ms.
//
// The record list on 200,000 goods (--goods N): opening it the first time
// (grid laid out, the goods read, tree and search fields loaded, shown) and
// again (the rows already read are kept), narrowing it to a
// category by the tree and searching a keyword in the names, each under
// 300 ms; and as the workspace's contact picker on the contacts, handing a
// contact into a bill under 50 ms.
//
//   bench_masterdata [--rows N] [--goods N] [--areas N] [--runs K]
#include "BenchSupport.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "Modal.h"
#include "TestEnv.h"
#include "TfrmCout.h"
#include "TfrmDM.h"
#include "TfrmGoods.h"
#include "TfrmList.h"
#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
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

// Goods over the delivered categories, twenty per leaf category in turn; one
// in 100 is named so the keyword search finds it.
void fillGoods(int rows)
{
    QSqlDatabase db = frmDM->conQ;
    QStringList types;
    for (const QSqlRecord &r : frmDM->qryAll().select("select Code from Sort where Type = 'Goods' and length(Code) = 4"))
        types << r.value(0).toString();
    db.transaction();
    QSqlQuery q(db);
    q.prepare("insert into T_Goods (Type, Code, Name, Model, Spec, Units, InPrice, OutPrice) values (?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
        const QString type = types[(i / 20) % types.size()];
        q.addBindValue(type);
        q.addBindValue(type + QString::number(i).rightJustified(7, '0'));
        q.addBindValue(i % 100 == 0 ? QStringLiteral("稀有元件%1").arg(i) : QStringLiteral("元件%1").arg(i));
        q.addBindValue(QStringLiteral("M-%1").arg(i % 997));
        q.addBindValue(QStringLiteral("规格 %1A %2P").arg(i % 630).arg(i % 4 + 1));
        q.addBindValue(QStringLiteral("只"));
        q.addBindValue(i % 1000 + 0.5);
        q.addBindValue(i % 1000 + 1.5);
        if (!q.exec())
            qFatal("insert failed");
    }
    db.commit();
}

QTreeWidgetItem *node(QTreeWidget *tree, const QString &code)
{
    const auto found = tree->findItems(code + "-", Qt::MatchStartsWith | Qt::MatchRecursive);
    if (found.isEmpty())
        qFatal("no category %s", qPrintable(code));
    return found.first();
}

void benchList(int runs)
{
    frmGoods = new TfrmGoods;
    TfrmList *list = ListWindow();
    const int goods = frmDM->qryAll().select("select count(*) from T_Goods").first().value(0).toInt();
    const auto openList = [&] {
        ModalHandler shown([&](QWidget *window) {
            window->grab();
            window->close();
        });
        list->OpenList("Goods");
    };
    // Cold: the goods not read yet, as at the first showing after start-up.
    const double first = timeMs(runs, [&] {
        frmDM->tblT_Goods->close();
        openList();
    });
    const double open = timeMs(runs, openList);

    double tree = 0;
    double search = 0;
    ModalHandler filters([&](QWidget *window) {
        auto *tv = window->findChild<QTreeWidget *>("tvList");
        DataSet *ds = list->grid()->dataSet();
        tree = timeMs(runs, [&] {
            tv->setCurrentItem(tv->topLevelItem(0));
            tv->setCurrentItem(node(tv, "0102"));
        });
        if (ds->recordCount() == 0 || ds->recordCount() >= goods)
            qFatal("tree filter did nothing");
        tv->setCurrentItem(tv->topLevelItem(0));
        window->findChild<QLineEdit *>("edtKeyWords")->setText(QStringLiteral("稀有"));
        search = timeMs(runs, [&] {
            window->findChild<QPushButton *>("btnAll")->click();
            window->findChild<QPushButton *>("btnQuery")->click();
        });
        if (ds->recordCount() == 0 || ds->recordCount() >= goods)
            qFatal("search found nothing");
        window->close();
    });
    list->OpenList("Goods");

    // The contact picker: the contact copied into the current bill.
    frmDM->tblT_Proj->open();
    frmDM->tblT_Bill->open();
    frmDM->tblT_Bill->first();
    double pick = 0;
    const double pickerOpen = timeMs(1, [&] {
        ModalHandler picker([&](QWidget *window) {
            frmDM->tblT_Cout->last();
            QElapsedTimer t;
            t.start();
            window->findChild<QToolButton *>("btnSelect")->click();
            pick = t.nsecsElapsed() / 1e6;
        });
        list->OpenPicker(QStringLiteral("项目报价"));
    });
    frmDM->tblT_Bill->cancel();

    std::printf("list_open_first_200k_ms: %.1f ms\n", first);
    std::printf("list_open_200k_ms: %.1f ms\n", open);
    std::printf("list_tree_filter_200k_ms: %.1f ms\n", tree);
    std::printf("list_search_200k_ms: %.1f ms\n", search);
    std::printf("contact_picker_open_ms: %.1f ms\n", pickerOpen);
    std::printf("contact_pick_ms: %.1f ms\n", pick);
    delete frmList;
    delete frmGoods;
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int rows = BenchOption(app.arguments(), "--rows", 100000);
    const int areas = BenchOption(app.arguments(), "--areas", 10000);
    const int goods = BenchOption(app.arguments(), "--goods", 200000);
    const int runs = qMax(1, BenchOption(app.arguments(), "--runs", 9));

    TestFolder folder;
    folder.openDataModule();
    fillContacts(rows);
    fillAreas(areas);
    fillGoods(goods);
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
    benchList(runs);
    delete frmCout;
    delete frmDM;
    return 0;
}
