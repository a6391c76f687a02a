// Loading a category tree into a shown tree view: the load itself and the
// load up to the first painted picture, for 5,000 and 50,000 categories (or
// --rows N), against a bare query loop over the same rows. The window must
// not freeze, so the painted figure should stay well under a second.
//
//   bench_sorttree [--rows N] [--runs K]
#include "BenchSupport.h"
#include "Schema.h"
#include "SortTree.h"
#include "TestEnv.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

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

// Three levels, 50 first-level categories of 40 children of 24 each, in code
// order until there are enough.
void fillSort(QSqlDatabase db, int rows)
{
    db.transaction();
    QSqlQuery q(db);
    q.prepare("insert into Sort (Type, Code, Name) values ('Goods', ?, ?)");
    int made = 0;
    const auto add = [&](const QString &code) {
        if (made++ >= rows)
            return false;
        q.addBindValue(code);
        q.addBindValue(QStringLiteral("类别名称-%1").arg(code));
        q.exec();
        return true;
    };
    const auto two = [](int n) { return QString::number(n).rightJustified(2, '0'); };
    for (int a = 1; a <= 99; ++a) {
        if (!add(two(a)))
            break;
        for (int b = 1; b <= 40; ++b) {
            if (!add(two(a) + two(b)))
                break;
            for (int c = 1; c <= 24; ++c)
                if (!add(two(a) + two(b) + two(c)))
                    break;
        }
    }
    db.commit();
}

void measure(const QString &folder, int rows, int runs)
{
    const QString connection = QStringLiteral("bench%1").arg(rows);
    QSqlDatabase db = OpenSqlite(folder + QStringLiteral("/sort%1.db").arg(rows), connection, false);
    CreateTables(db);
    fillSort(db, rows);
    const ScratchQuery qry(db);

    QTreeWidget tree;
    tree.resize(320, 480);
    tree.show();
    const double load = timeMs(runs, [&] { LoadSortTree(qry, &tree, "Goods", "货物类别"); });
    const double painted = timeMs(runs, [&] {
        LoadSortTree(qry, &tree, "Goods", "货物类别");
        tree.grab();
    });
    const double bare = timeMs(runs, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec("select Code,Name from Sort where Type = 'Goods' order by Code");
        int n = 0;
        while (q.next())
            n += q.value(0).toString().size() + q.value(1).toString().size();
        if (n == 0)
            qFatal("no rows");
    });
    const int k = rows / 1000;
    std::printf("sorttree_load_%dk_ms: %.1f ms\n", k, load);
    std::printf("sorttree_load_painted_%dk_ms: %.1f ms\n", k, painted);
    std::printf("sorttree_bare_query_%dk_ms: %.1f ms\n", k, bare);
    std::printf("sorttree_load_vs_bare_query_%dk: %.1f x\n", k, load / bare);
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int rowsTold = BenchOption(app.arguments(), "--rows", 0);
    const QList<int> sizes = rowsTold > 0 ? QList<int>{rowsTold} : QList<int>{5000, 50000};
    const int runs = qMax(1, BenchOption(app.arguments(), "--runs", 7));
    QTemporaryDir folder;
    for (int rows : sizes)
        measure(folder.path(), rows, runs);
    return 0;
}
