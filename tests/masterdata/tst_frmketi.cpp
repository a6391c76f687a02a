/*
 * Tests the frmKeTi window over T_KeTi: the select menu entries that hand text to a callback, the
 * delete confirmation, a category tree reread at each showing, the category a save requires, and
 * filtering by tree and keyword. Two rows are added once in initTestCase and stay for every case;
 * deleteConfirms adds and removes its own row, while saveNeedsCategory leaves its new row behind.
 */
#include "DataGrid.h"
#include "DataSet.h"
#include "Messages.h"
#include "Modal.h"
#include "TestEnv.h"
#include "TfrmDM.h"
#include "TfrmKeTi.h"
#include "TfrmSort.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

DataSet *enclosures() { return frmDM->tblT_KeTi; }
QToolButton *button(const char *name) { return Find<QToolButton>(frmKeTi, name); }

// Returns the first column of the first row, so the query has to yield at least one row.
int count(const QString &sql, const QVariantList &values = {})
{
    return frmDM->qryAll().select(sql, values).first().value(0).toInt();
}

// Every row added here has type 0101, so these rows fall outside the 0102 filter case.
void addEnclosure(const QString &code, const QString &name, const QString &spec)
{
    frmDM->qryAll().exec("insert into T_KeTi (KT_Code, KT_Name, KT_Spec, KT_Type) values (?, ?, ?, '0101')",
                         {code, name, spec});
}

} // namespace

class TstFrmKeTi : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<Messages::Recorder> m_boxes;

private slots:
    void initTestCase()
    {
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
        frmSort = new TfrmSort;
        frmKeTi = new TfrmKeTi;
        // KT-9 has a full spec and KT-0 an empty one, for the separator cases.
        addEnclosure("KT-9", QStringLiteral("示例柜体"), "800×600×2200");
        addEnclosure("KT-0", QStringLiteral("无规格柜体"), "");
    }

    // A fresh recorder per case, so shown() holds only that case's boxes.
    void init() { m_boxes.reset(new Messages::Recorder); }

    void cleanup()
    {
        frmKeTi->hide();
        m_boxes.reset();
    }

    void cleanupTestCase()
    {
        delete frmKeTi;
        delete frmSort;
        delete frmDM;
        m_folder.reset();
    }

    // Each entry of "选择&S" writes its text and closes the window; the
    // separator is a space, a slash and a space, also around an empty field.
    void selectWritesItsText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        const QString name = QStringLiteral("示例柜体");
        QTest::newRow("spec") << "KT-9" << "mniSpec" << "800×600×2200";
        QTest::newRow("code") << "KT-9" << "mniCode" << "KT-9";
        QTest::newRow("name") << "KT-9" << "mniName" << name;
        QTest::newRow("name and spec") << "KT-9" << "mniNandS" << name + " / 800×600×2200";
        QTest::newRow("name and code") << "KT-9" << "mniNandC" << name + " / KT-9";
        QTest::newRow("all") << "KT-9" << "mniAll" << name + " / KT-9 / 800×600×2200";
        // With an empty spec the separator still follows the name, leaving a trailing " / ".
        QTest::newRow("empty spec") << "KT-0" << "mniNandS" << QStringLiteral("无规格柜体 / ");
    }

    void selectWritesItsText()
    {
        QFETCH(QString, code);
        QFETCH(QString, entry);
        QFETCH(QString, text);
        // A marker that fails the compare if the callback is never called.
        QString written = "(nothing)";
        bool selectShown = false;
        // While the window is open, the handler checks that the select action is on the toolbar
        // and visible, moves to the row by code and triggers the entry.
        ModalHandler operatorPlays([&](QWidget *window) {
            auto *bar = Find<QToolBar>(window, "tbrKeTi");
            selectShown = bar->actions().contains(Find<QAction>(window, "rzspcrSelect"))
                          && Find<QAction>(window, "rzspcrSelect")->isVisible();
            QVERIFY(enclosures()->locate("KT_Code", code));
            Find<QAction>(window, qPrintable(entry))->trigger();
        });
        // The callback stores the text the entry writes.
        frmKeTi->OpenSelect([&](const QString &t) { written = t; });
        QVERIFY(selectShown);
        QCOMPARE(written, text);
        // Afterwards the window is hidden and the select action too, so a normal showing later
        // offers no select entry.
        QVERIFY(!frmKeTi->isVisible());
        QVERIFY(!Find<QAction>(frmKeTi, "rzspcrSelect")->isVisible());
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // Deleting asks under "警告" with OK and Cancel; only OK deletes.
    void deleteConfirms_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("cancel") << int(Messages::Cancel) << 1;
        QTest::newRow("ok") << int(Messages::Ok) << 0;
    }

    void deleteConfirms()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        addEnclosure("KT-DEL", QStringLiteral("待删柜体"), "1");
        frmKeTi->SetMode(RecordWindow::Browse);
        frmKeTi->show();
        QVERIFY(enclosures()->locate("KT_Code", "KT-DEL"));
        // The answer is set before the click; only Ok leaves 0 rows with that code.
        m_boxes->answer(answer);
        button("btnDel")->click();
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().first().caption, QStringLiteral("警告"));
        QCOMPARE(m_boxes->shown().first().text, QStringLiteral("此操作不可恢复！您确定要删除所选的壳体记录吗？"));
        QCOMPARE(m_boxes->shown().first().buttons, int(Messages::Ok | Messages::Cancel));
        QCOMPARE(count("select count(*) from T_KeTi where KT_Code = 'KT-DEL'"), left);
        // Removed directly, whatever the answer, so the next data row can add it again.
        frmDM->qryAll().exec("delete from T_KeTi where KT_Code = 'KT-DEL'");
    }

    // A category added while the window was closed shows at the next showing.
    void treeReadAtEachShowing()
    {
        frmKeTi->SetMode(RecordWindow::Browse);
        frmKeTi->show();
        frmKeTi->hide();
        // Added while the window is hidden; the node "09-新类别" shows only if show() reads the tree
        // again.
        frmDM->qryAll().exec("insert into Sort (Type, Code, Name) values ('KeTi', '09', ?)", {QStringLiteral("新类别")});
        frmKeTi->show();
        auto *tree = Find<QTreeWidget>(frmKeTi, "tvKeTi");
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("壳体类别(全部)"));
        QVERIFY(!tree->findItems(QStringLiteral("09-新类别"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    }

    // Saving without a category keeps the record in edit, silently; with
    // one it is stored. The category picker acts in edit state only.
    void saveNeedsCategory()
    {
        frmKeTi->SetMode(RecordWindow::Browse);
        frmKeTi->show();
        int pickers = 0;
        // Counts picker windows; triggered in browse, the action opens none.
        ModalHandler operatorPlays([&](QWidget *) { ++pickers; });
        Find<QAction>(frmKeTi, "edtKT_TypeEditButton")->trigger();
        QCOMPARE(pickers, 0);

        button("btnNew")->click();
        QCOMPARE(frmKeTi->windowTitle(), QStringLiteral("新增壳体资料"));
        // Quit is disabled while a new record is being edited.
        QVERIFY(!button("btnQuit")->isEnabled());
        enclosures()->setValue("KT_Name", QStringLiteral("新柜体"));
        // Without KT_Type the save is refused silently: still in edit and no box.
        button("btnSave")->click();
        QVERIFY(frmKeTi->IsEditState());
        QVERIFY(m_boxes->shown().isEmpty());
        Find<QAction>(frmKeTi, "edtKT_TypeEditButton")->trigger();
        QCOMPARE(pickers, 1);
        // Setting the type on the data set is enough for the next save to store the row and return
        // to browse.
        enclosures()->setValue("KT_Type", "0102");
        button("btnSave")->click();
        QVERIFY(!frmKeTi->IsEditState());
        QCOMPARE(frmKeTi->windowTitle(), QStringLiteral("壳体资料管理"));
        QCOMPARE(count("select count(*) from T_KeTi where KT_Name = ?", {QStringLiteral("新柜体")}), 1);
    }

    // The tree narrows the grid by category; the search by keyword.
    void filtersByTreeAndSearch()
    {
        frmKeTi->SetMode(RecordWindow::Browse);
        frmKeTi->show();
        auto *tree = Find<QTreeWidget>(frmKeTi, "tvKeTi");
        // Nodes whose text starts with "0102-" belong to category 0102.
        const auto hits = tree->findItems(QStringLiteral("0102-"), Qt::MatchStartsWith | Qt::MatchRecursive);
        QVERIFY(!hits.isEmpty());
        tree->setCurrentItem(hits.first());
        // The tree narrows the rows to types starting with 0102, counted in the database with
        // like.
        QCOMPARE(enclosures()->recordCount(), count("select count(*) from T_KeTi where KT_Type like '0102%'"));
        Find<QLineEdit>(frmKeTi, "edtKeyWords")->setText(QStringLiteral("示例"));
        Find<QPushButton>(frmKeTi, "btnQuery")->click();
        // The keyword search narrows to the single row whose name holds the keyword.
        QCOMPARE(enclosures()->recordCount(), 1);
        Find<QPushButton>(frmKeTi, "btnAll")->click();
        // All shows every row of T_KeTi again.
        QCOMPARE(enclosures()->recordCount(), count("select count(*) from T_KeTi"));
    }
};

// Builds the program's main function, which creates the application object the widgets need and
// runs the slots.
QTEST_MAIN(TstFrmKeTi)
#include "tst_frmketi.moc"
