/*
 * Tests the category tree against both an SQLite file and a PostgreSQL database, each created once
 * in initTestCase. Every test first rewrites the Sort table through setRows and builds a
 * QTreeWidget with LoadSortTree. It then selects nodes by code prefix and calls the tree
 * functions: reading the selection, proposing a new code, saving and deleting. Results are checked
 * through the stored rows, a one-line outline of the tree, and the boxes a Messages::Recorder
 * captured. The data rows show that codes grow by two characters per level, and that rows whose
 * parent is missing still find a place in the tree.
 */
#include "AppError.h"
#include "Messages.h"
#include "Schema.h"
#include "SortTree.h"
#include "TestEnv.h"
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using Messages::Icon;

namespace {

// The data-driven tests repeat their rows for each of these names. The names are also the
// QSqlDatabase connection names that initTestCase opens.
const char *const Backends[] = {"sqlite", "postgres"};
const QString Root = QStringLiteral("货物类别");
const QString LevelFull = QStringLiteral("本节点的下级最高节点已经存在！请检查您的分类表。");

// Each call builds a fresh ScratchQuery on the named connection, so every helper and test step
// works with its own query object.
ScratchQuery query(const QString &backend)
{
    return ScratchQuery(QSqlDatabase::database(backend));
}

// Rows as "code=name" of the type Goods, or "Type:code=name".
void setRows(const QString &backend, const QStringList &rows)
{
    // Rows of every type are deleted first, so each test starts from exactly the listed rows.
    const ScratchQuery q = query(backend);
    q.exec("delete from Sort");
    for (const QString &row : rows) {
        // For example, "Cout:01=往来" gives type Cout, code 01 and the name after the '='. Without a
        // colon the type is Goods. section('=', 1) runs to the end of the string, so a name
        // containing '=' stays whole.
        const QString type = row.contains(':') ? row.section(':', 0, 0) : QStringLiteral("Goods");
        const QString rest = row.section(':', -1);
        q.exec("insert into Sort (Type, Code, Name) values (?, ?, ?)",
               {type, rest.section('=', 0, 0), rest.section('=', 1)});
    }
}

// Every row of Sort as "Type:code=name", in a stable order.
QStringList storedRows(const QString &backend)
{
    QStringList out;
    // Ordering by all three columns gives the same list on both backends, so QCOMPARE can compare
    // them directly.
    for (const QSqlRecord &r : query(backend).select("select Type, Code, Name from Sort order by Type, Code, Name"))
        out << r.value(0).toString() + ':' + r.value(1).toString() + '=' + r.value(2).toString();
    return out;
}

// Recursive. A leaf yields just its text. A parent yields its text followed by its children's
// outlines in brackets, joined by commas, for example "01-A[0101-B]".
QString outline(const QTreeWidgetItem *node)
{
    QString text = node->text(0);
    if (node->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children << outline(node->child(i));
    return text + '[' + children.join(',') + ']';
}

// The whole tree on one line: "root[01-A[0101-B]],0301-orphan".
QString outline(const QTreeWidget &tree)
{
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        top << outline(tree.topLevelItem(i));
    return top.join(',');
}

// "" selects the root.
void selectCode(QTreeWidget &tree, const QString &code)
{
    // The root is taken to be the first top-level item.
    if (code.isEmpty()) {
        tree.setCurrentItem(tree.topLevelItem(0));
        return;
    }
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        // Node text is "code-name", so matching code plus '-' stops "01" from matching "0101-…".
        // If no node matches, qFatal aborts the whole run, so a mistyped code in the test data
        // cannot quietly leave the selection unchanged.
        if ((*it)->text(0).startsWith(code + '-')) {
            tree.setCurrentItem(*it);
            return;
        }
    }
    qFatal("no category %s", qPrintable(code));
}

void addBackendColumn()
{
    QTest::addColumn<QString>("backend");
}

} // namespace

class TstSortTree : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Both backends get the same schema. The SQLite file lives in m_dir, which is removed
        // together with the test object.
        CreateTables(OpenSqlite(m_dir.filePath("sort.db"), "sqlite", false));
        CreateTables(CreatePgDatabase("postgres"));
    }

    void loadsInCodeOrder_data()
    {
        addBackendColumn();
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("tree");
        for (const char *b : Backends) {
            // Only a row of another type exists, so the Goods tree is the bare root.
            QTest::addRow("%s: empty type", b) << QString(b) << QStringList{"Cout:01=往来"} << Root;
            // The rows are inserted out of order but come back sorted by code. Each code nests
            // under the code two characters shorter.
            QTest::addRow("%s: order and depth", b)
                << QString(b) << QStringList{"02=接触器", "010101=抽屉式", "0101=框架", "01=断路器", "0102=塑壳"}
                << Root + "[01-断路器[0101-框架[010101-抽屉式],0102-塑壳],02-接触器]";
            // Dashes inside a name stay in the node text.
            QTest::addRow("%s: name with dashes", b)
                << QString(b) << QStringList{"01=NSX-100-3P"} << Root + "[01-NSX-100-3P]";
            // 010301 has no 0103 parent, so it is placed under 0101, the last node on the level
            // above its missing parent.
            QTest::addRow("%s: orphan under last node one level up", b)
                << QString(b) << QStringList{"01=A", "0101=B", "010301=C", "02=D"}
                << Root + "[01-A[0101-B[010301-C]],02-D]";
            // With no 01 row, 0101 and its child become a second top-level branch after the root.
            QTest::addRow("%s: orphan beside the root", b)
                << QString(b) << QStringList{"0101=B", "010101=C", "02=D"}
                << Root + "[02-D],0101-B[010101-C]";
            QTest::addRow("%s: other types left out", b)
                << QString(b) << QStringList{"Cout:01=往来", "01=货物", "KeTi:0101=壳体"} << Root + "[01-货物]";
        }
    }

    void loadsInCodeOrder()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, rows);
        QFETCH(QString, tree);
        setRows(backend, rows);
        QTreeWidget view;
        // A stale item is placed and selected first, so the test shows that LoadSortTree replaces
        // the widget's contents and leaves nothing selected.
        view.addTopLevelItem(new QTreeWidgetItem(QStringList("旧的")));
        selectCode(view, QString());

        LoadSortTree(query(backend), &view, "Goods", Root);

        QCOMPARE(outline(view), tree);
        QVERIFY(view.topLevelItem(0)->isExpanded());
        QVERIFY(!SelectedSortNode(&view)); // nothing selected until the operator selects
        QVERIFY(!view.topLevelItem(0)->icon(0).isNull());
    }

    void readsSelectedNode_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("detailName");
        // Here the name itself contains a dash, and both name readers return it whole.
        QTest::newRow("category") << "0201" << "0201" << "交流-直流" << "交流-直流";
        QTest::newRow("orphan beside the root") << "0101" << "0101" << "框架" << "框架";
        // With the root selected or nothing selected, the code reads as a fixed placeholder and
        // the detail name as a prompt. The name is the root caption only when the root itself is
        // selected; with no selection it is empty.
        QTest::newRow("root") << "root" << "根节点无编号" << Root << "请选择明细分类";
        QTest::newRow("nothing selected") << "none" << "根节点无编号" << "" << "请选择明细分类";
    }

    void readsSelectedNode()
    {
        QFETCH(QString, select);
        setRows("sqlite", {"0101=框架", "02=接触器", "0201=交流-直流"});
        QTreeWidget view;
        LoadSortTree(query("sqlite"), &view, "Goods", Root);
        if (select == "root")
            selectCode(view, QString());
        else if (select != "none")
            selectCode(view, select);
        QTEST(GetSortCode(&view), "code");
        QTEST(GetSortName(&view), "name");
        QTEST(GetDetailSortName(&view), "detailName");
    }

    void proposesNewCode_data()
    {
        addBackendColumn();
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("select"); // "" = root
        QTest::addColumn<QString>("code");   // "" = refused with the box
        for (const char *b : Backends) {
            const QString s(b);
            // The proposed code is the largest sibling code at the selected level plus one, padded
            // to two digits. For example, 01…09 gives 10, and 0101 and 0109 under 01 give 0110. A
            // gap is not refilled: 0103 alone gives 0104. Under a leaf, the first child appends
            // 01. Rows of other types and deeper descendants do not count. When a sibling is
            // already 99 the call refuses with LevelFull and returns an empty string.
            QTest::addRow("%s: empty type", b) << s << QStringList() << "" << "01";
            QTest::addRow("%s: 09 -> 10", b)
                << s << QStringList{"01=a", "02=a", "03=a", "04=a", "05=a", "06=a", "07=a", "08=a", "09=a"} << ""
                << "10";
            QTest::addRow("%s: 0109 -> 0110", b) << s << QStringList{"01=a", "0101=b", "0109=c"} << "01" << "0110";
            QTest::addRow("%s: first child", b) << s << QStringList{"01=a", "0101=b"} << "0101" << "010101";
            QTest::addRow("%s: gap not reused", b) << s << QStringList{"01=a", "0103=b"} << "01" << "0104";
            QTest::addRow("%s: other type ignored", b)
                << s << QStringList{"01=a", "0101=b", "Cout:0107=c"} << "01" << "0102";
            QTest::addRow("%s: grandchildren ignored", b)
                << s << QStringList{"01=a", "0101=b", "010199=c"} << "01" << "0102";
            QTest::addRow("%s: child 99 refused", b) << s << QStringList{"01=a", "0102=b", "0199=c"} << "01" << "";
            QTest::addRow("%s: first level 99 refused", b) << s << QStringList{"01=a", "99=z"} << "" << "";
        }
    }

    void proposesNewCode()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, rows);
        QFETCH(QString, select);
        QFETCH(QString, code);
        setRows(backend, rows);
        QTreeWidget view;
        LoadSortTree(query(backend), &view, "Goods", Root);
        selectCode(view, select);
        Messages::Recorder boxes;

        // The Recorder is created before this call, so a refusal box is captured rather than
        // shown.
        QCOMPARE(NewSortCode(&view, query(backend), Root, "Goods"), code);

        if (code.isEmpty())
            QCOMPARE(boxes.texts(), QStringList{LevelFull});
        else
            QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(storedRows(backend).size(), rows.size()); // only proposes
    }

    void savesOneCategoryOfItsType_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("stored");
        // Rows of another type that use the same codes must survive every save unchanged. The
        // apostrophes in names check that values reach the SQL intact.
        const QStringList others{"Cout:01=往来", "Cout:0101=O'Neil"};
        for (const char *b : Backends) {
            // Saving an existing code of the type renames that row. A new code inserts a row, and
            // surrounding spaces in a typed code are trimmed. Each save records exactly one
            // information box.
            QTest::addRow("%s: rename", b) << QString(b) << "01" << "新名-1"
                                           << others + QStringList{"Goods:01=新名-1", "Goods:0101=框架"};
            QTest::addRow("%s: insert with quote", b) << QString(b) << "0102" << "O'Brien 柜"
                                                      << others + QStringList{"Goods:01=断路器", "Goods:0101=框架",
                                                                              "Goods:0102=O'Brien 柜"};
            QTest::addRow("%s: code typed with spaces", b)
                << QString(b) << " 02 " << "接触器"
                << others + QStringList{"Goods:01=断路器", "Goods:0101=框架", "Goods:02=接触器"};
        }
    }

    void savesOneCategoryOfItsType()
    {
        QFETCH(QString, backend);
        QFETCH(QString, code);
        QFETCH(QString, name);
        setRows(backend, {"01=断路器", "0101=框架", "Cout:01=往来", "Cout:0101=O'Neil"});
        Messages::Recorder boxes;

        QVERIFY(SaveSortNode(query(backend), code, name, "Goods"));

        QTEST(storedRows(backend), "stored");
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].icon, Icon::Information);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("提示"));
        QCOMPARE(boxes.shown()[0].text,
                 QStringLiteral("保存节点成功！重启程序才能刷新被其他单元引用的树结构显示。"));
    }

    void refusesSaveWithoutNameOrCode_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("nameBox"); // false: refused by an error thrown
        for (const char *b : Backends) {
            // A blank name is refused with an error box and a false return. An empty, placeholder
            // or odd-length code throws AppError instead and records no box.
            QTest::addRow("%s: blank name", b) << QString(b) << "0102" << "   " << true;
            QTest::addRow("%s: empty code", b) << QString(b) << "" << "名称" << false;
            QTest::addRow("%s: placeholder code", b) << QString(b) << "根节点无编码" << "名称" << false;
            QTest::addRow("%s: odd length", b) << QString(b) << "011" << "名称" << false;
        }
    }

    void refusesSaveWithoutNameOrCode()
    {
        QFETCH(QString, backend);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, nameBox);
        setRows(backend, {"01=断路器"});
        Messages::Recorder boxes;
        if (nameBox) {
            QVERIFY(!SaveSortNode(query(backend), code, name, "Goods"));
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("请填写节点的名称后再保存！")});
            QCOMPARE(boxes.shown()[0].caption, QStringLiteral("错误"));
        } else {
            QVERIFY_EXCEPTION_THROWN(SaveSortNode(query(backend), code, name, "Goods"), AppError);
            QVERIFY(boxes.shown().isEmpty());
        }
        // Either form of refusal leaves the table exactly as it was set up.
        QCOMPARE(storedRows(backend), QStringList{"Goods:01=断路器"});
    }

    void deletesOnlyTheCategory_data()
    {
        addBackendColumn();
        for (const char *b : Backends)
            QTest::newRow(b) << QString(b);
    }

    void deletesOnlyTheCategory()
    {
        QFETCH(QString, backend);
        setRows(backend, {"01=断路器", "0101=框架", "010101=抽屉", "02=接触器", "Cout:01=往来"});
        QTreeWidget view;
        LoadSortTree(query(backend), &view, "Goods", Root);
        selectCode(view, "01");
        Messages::Recorder boxes;

        // With Cancel at the warning, all five rows remain. After clear and Ok, only the selected
        // code's Goods row goes. Its descendants 0101 and 010101, and the Cout row with the same
        // code, all stay.
        boxes.answer(Messages::Cancel);
        QVERIFY(!DeleteSortNode(query(backend), &view, "Goods"));
        QCOMPARE(storedRows(backend).size(), 5);
        QCOMPARE(boxes.shown()[0].icon, Icon::Warning);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("警告"));
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("此操作不可恢复！您确定要删除所选的节点吗？"));

        boxes.clear();
        boxes.answer(Messages::Ok);
        QVERIFY(DeleteSortNode(query(backend), &view, "Goods"));
        QCOMPARE(boxes.texts().last(), QStringLiteral("删除节点成功！重启程序才能刷新被其他单元引用的树结构显示。"));
        QCOMPARE(storedRows(backend),
                 (QStringList{"Cout:01=往来", "Goods:0101=框架", "Goods:010101=抽屉", "Goods:02=接触器"}));

        // The sub-categories stay and show up beside the root on the next load.
        LoadSortTree(query(backend), &view, "Goods", Root);
        // On reload, the surviving children form a top-level branch beside the root.
        QCOMPARE(outline(view), Root + "[02-接触器],0101-框架[010101-抽屉]");
    }

    void refusesToDeleteTheRoot_data()
    {
        QTest::addColumn<bool>("rootSelected");
        QTest::newRow("root selected") << true;
        QTest::newRow("nothing selected") << false;
    }

    // Deletion is refused the same way whether the root is selected or nothing is: one error box,
    // and the row is kept.
    void refusesToDeleteTheRoot()
    {
        QFETCH(bool, rootSelected);
        setRows("sqlite", {"01=断路器"});
        QTreeWidget view;
        LoadSortTree(query("sqlite"), &view, "Goods", Root);
        if (rootSelected)
            selectCode(view, QString());
        Messages::Recorder boxes;
        QVERIFY(!DeleteSortNode(query("sqlite"), &view, "Goods"));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("根节点不允许删除")});
        QCOMPARE(boxes.shown()[0].icon, Icon::Error);
        QCOMPARE(storedRows("sqlite").size(), 1);
    }

    void imagesFollowSelection()
    {
        QTreeWidget view;
        view.addTopLevelItem(new QTreeWidgetItem(QStringList("01-a")));
        // With 1, the item gets an icon whose Selected pixmap differs from its Normal one. With 0,
        // both modes render the same image.
        SetSortImages(&view, 1);
        const QIcon icon = view.topLevelItem(0)->icon(0);
        const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
        QVERIFY(!normal.isNull());
        QVERIFY(normal != icon.pixmap(16, QIcon::Selected).toImage());
        SetSortImages(&view, 0);
        const QIcon same = view.topLevelItem(0)->icon(0);
        QCOMPARE(same.pixmap(16, QIcon::Selected).toImage(), same.pixmap(16, QIcon::Normal).toImage());
    }
};

QTEST_MAIN(TstSortTree)
#include "tst_sorttree.moc"
