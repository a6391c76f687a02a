// The goods grid on a large catalogue: opening it, sorting by a title click,
// the keyword search and the category filter, each measured until the grid
// has painted the result.
//
//   bench_grid [--rows N] [--runs K]
//
// The grid is laid out by the delivered FieldShow rows of T_Goods over a
// data set on T_Goods, in a database of its own with N goods rows.
// Sorting is shown twice: the first click on a column after the rows were
// read (the data set ranks the column's values then), and further clicks.
// References measured in the same run:
//   bare_query_ms      a forward-only QSqlQuery reading every value of the
//                      same "select * from T_Goods order by ID";
//   sqlite3_search_ms  the sqlite3 command-line tool as a process, from start
//                      to end, running "select * from T_Goods where Name like
//                      '%<keyword>%'" with its rows written to /dev/null: the
//                      same search done by the database itself.
#include "BenchSupport.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "GridLayout.h"
#include "Schema.h"
#include "ScratchQuery.h"
#include "SortTree.h"
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QString Keyword = QStringLiteral("漏电断路器");

// Forty kinds of goods in five groups of eight categories; names repeat with
// a rating, as in a real catalogue.
const char *const Kinds[] = {
    "框架断路器", "塑壳断路器", "微型断路器", "漏电断路器", "隔离开关", "负荷开关", "熔断器", "刀开关",
    "交流接触器", "直流接触器", "热继电器", "中间继电器", "时间继电器", "固态继电器", "软启动器", "变频器",
    "电流互感器", "电压互感器", "电流表", "电压表", "电度表", "多功能仪表", "指示灯", "按钮",
    "电力电缆", "控制电缆", "铜排", "母线槽", "绝缘子", "接线端子", "线槽", "导轨",
    "电容器", "电抗器", "浪涌保护器", "避雷器", "转换开关", "万能转换开关", "双电源开关", "电源模块",
};

void makeDatabase(const QString &path, int rows)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
    db.setDatabaseName(path);
    if (!db.open())
        qFatal("cannot open the bench database");
    InstallDatabase(db);
    db.transaction();
    QSqlQuery q(db);
    q.exec("delete from T_Goods");
    q.exec("delete from Sort where Type = 'Goods'");
    q.prepare("insert into Sort (Type, Code, Name) values ('Goods', ?, ?)");
    for (int group = 1; group <= 5; ++group) {
        const QString top = QString::number(group).rightJustified(2, '0');
        q.addBindValue(top);
        q.addBindValue(QStringLiteral("第%1类").arg(group));
        q.exec();
        for (int k = 0; k < 8; ++k) {
            q.addBindValue(top + QString::number(k + 1).rightJustified(2, '0'));
            q.addBindValue(QString::fromUtf8(Kinds[(group - 1) * 8 + k]));
            q.exec();
        }
    }
    q.prepare("insert into T_Goods (Type, Code, Name, Model, Spec, Units, InPrice, OutPrice, Product)"
              " values (?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < rows; ++i) {
        const int kind = i % 40;
        const int rating = 6 + (i / 40) % 250;
        q.addBindValue(QString::number(kind / 8 + 1).rightJustified(2, '0') + QString::number(kind % 8 + 1).rightJustified(2, '0'));
        q.addBindValue(QStringLiteral("WL-%1").arg(i + 1, 7, 10, QChar('0')));
        q.addBindValue(QString::fromUtf8(Kinds[kind]) + QStringLiteral(" %1A").arg(rating));
        q.addBindValue(QStringLiteral("NM%1-%2").arg(kind).arg(rating));
        q.addBindValue(QStringLiteral("%1P %2A 分断%3kA").arg(1 + i % 4).arg(rating).arg(10 + i % 7 * 5));
        q.addBindValue(i % 3 ? QStringLiteral("台") : QStringLiteral("只"));
        q.addBindValue(10.0 + (i * 37) % 9000 / 10.0);
        q.addBindValue(13.0 + (i * 37) % 9000 / 8.0);
        q.addBindValue(i % 5 ? QStringLiteral("国产") : QStringLiteral("进口"));
        if (!q.exec())
            qFatal("insert: %s", qPrintable(q.lastError().text()));
    }
    db.commit();
    db.close();
}

double timed(const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    return t.nsecsElapsed() / 1e6;
}

// Until the grid has painted what the step left.
void settle(DataGrid *grid)
{
    QApplication::processEvents();
    grid->viewport()->repaint();
}

double bareQuery(const QSqlDatabase &db)
{
    return timed([&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec("select * from T_Goods order by ID");
        const int n = q.record().count();
        while (q.next())
            for (int c = 0; c < n; ++c)
                q.value(c);
    });
}

double sqlite3Search(const QString &sqlite3, const QString &file)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    return timed([&] {
        p.start(sqlite3, {file, QStringLiteral("select * from T_Goods where Name like '%%1%'").arg(Keyword)});
        p.waitForFinished(-1);
    });
}

void print(const char *name, double value, const char *unit)
{
    std::printf("%s: %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int rows = BenchOption(app.arguments(), "--rows", 200000);
    const int runs = qMax(1, BenchOption(app.arguments(), "--runs", 5));
    QTemporaryDir dir;
    const QString file = dir.filePath("Quotation.db");
    makeDatabase(file, rows);
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
    db.setDatabaseName(file);
    if (!db.open())
        qFatal("cannot open the bench database");
    const ScratchQuery qry(db);

    // Opening: a fresh data set laid out and shown each time.
    QVector<double> open, bare;
    for (int r = 0; r < runs; ++r) {
        bare << bareQuery(db);
        DataSet ds(db, "T_Goods");
        DataGrid grid;
        grid.resize(1200, 700);
        open << timed([&] {
            LoadGridColumns(qry, &grid, "T_Goods", &ds, true);
            grid.show();
            settle(&grid);
        });
    }
    print("grid_open_ms", Median(open), "ms");
    print("bare_query_ms", Median(bare), "ms");
    print("grid_open_vs_bare_query", Median(open) / Median(bare), "x");

    DataSet ds(db, "T_Goods");
    DataGrid grid;
    grid.resize(1200, 700);
    LoadGridColumns(qry, &grid, "T_Goods", &ds, true);
    grid.show();
    settle(&grid);

    // Sorting: the first click on a column after the rows were read, then
    // further clicks (each turns the order round).
    const auto sortFigures = [&](int column, const char *first, const char *again) {
        QVector<double> firstClicks, clicks;
        for (int r = 0; r < runs; ++r) {
            ds.refresh();
            settle(&grid);
            firstClicks << timed([&] { grid.clickTitle(column); settle(&grid); });
            clicks << timed([&] { grid.clickTitle(column); settle(&grid); });
        }
        print(again, Median(clicks), "ms");
        print(first, Median(firstClicks), "ms");
    };
    sortFigures(2, "grid_sort_first_ms", "grid_sort_ms");                 // 名称
    sortFigures(7, "grid_sort_number_first_ms", "grid_sort_number_ms");   // 售价
    sortFigures(1, "grid_sort_unique_first_ms", "grid_sort_unique_ms");   // 编号: no two alike
    grid.clickTitle(0);

    // Keyword search on 名称.
    QComboBox box;
    box.setEditable(true);
    LoadSearchFields(&box, qry, "T_Goods", QStringLiteral("名称"));
    QLineEdit keyword(Keyword);
    QVector<double> search;
    for (int r = 0; r < runs; ++r) {
        ds.setFiltered(false);
        settle(&grid);
        search << timed([&] { SearchGrid(&box, &grid, qry, &keyword, "T_Goods"); settle(&grid); });
    }
    const int found = ds.recordCount();
    ds.setFiltered(false);
    print("grid_search_ms", Median(search), "ms");

    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (!sqlite3.isEmpty()) {
        QVector<double> reference;
        for (int r = 0; r < runs; ++r)
            reference << sqlite3Search(sqlite3, file);
        QProcess check;
        check.start(sqlite3, {file, QStringLiteral("select count(*) from T_Goods where Name like '%%1%'").arg(Keyword)});
        check.waitForFinished(-1);
        if (check.readAllStandardOutput().trimmed().toInt() != found)
            qFatal("sqlite3 found another number of rows");
        print("sqlite3_search_ms", Median(reference), "ms");
        print("search_vs_sqlite3", Median(search) / Median(reference), "x");
    }

    // Category filter: a first-level category and one of its children in turn.
    QTreeWidget tree;
    LoadSortTree(qry, &tree, "Goods", QStringLiteral("货物类别"));
    QVector<double> treeFilter;
    for (int r = 0; r < runs; ++r) {
        const QString code = r % 2 ? QStringLiteral("0203-") : QStringLiteral("01-");
        tree.setCurrentItem(tree.findItems(code, Qt::MatchStartsWith | Qt::MatchRecursive).value(0));
        treeFilter << timed([&] { FilterByTreeNode(&tree, &grid, "Type"); settle(&grid); });
    }
    print("grid_tree_filter_ms", Median(treeFilter), "ms");
    std::printf("# %d goods rows, %d found by the search, median of %d runs\n", rows, found, runs);
    return 0;
}
