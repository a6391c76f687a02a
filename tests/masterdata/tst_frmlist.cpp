/*
 * Tests the shared list window for goods and contacts: each kind's caption, tree, search field and
 * count label, opening record windows in their modes, delete confirmation, permission checks,
 * printing a template to PDF, and the contact picker that fills the current bill. Cases work on
 * the rows the test database is delivered with; deleteConfirms empties a table and rebuilds the
 * database and windows through freshDatabase. A ModalHandler lambda plays the operator in each
 * modal window a case opens.
 */
#include "../reports/DemoBill.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "Messages.h"
#include "Modal.h"
#include "ShowReport.h"
#include "TestEnv.h"
#include "TfrmCout.h"
#include "TfrmDM.h"
#include "TfrmGoods.h"
#include "TfrmKeTi.h"
#include "TfrmList.h"
#include "TfrmPreview.h"
#include "TfrmSort.h"
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString Refused = QStringLiteral("您没有此权限，请与管理员系统！");

// Returns the first column of the first row, so the query has to yield at least one row.
int count(const QString &sql, const QVariantList &values = {})
{
    return frmDM->qryAll().select(sql, values).first().value(0).toInt();
}

// A toolbar entry shows when its action does.
bool shownInToolBar(QWidget *window, const char *toolBar, const char *name)
{
    // The toolbar widget is found by object name, but the visibility reported is that of its
    // action.
    auto *bar = Find<QToolBar>(window, toolBar);
    for (QAction *action : bar->actions())
        if (bar->widgetForAction(action) && bar->widgetForAction(action)->objectName() == QLatin1String(name))
            return action->isVisible();
    // qFatal ends the whole test program, not only the case, when the widget is missing.
    qFatal("no %s in %s", name, toolBar);
}

// Selects the first node in tree order whose text starts with the prefix and a dash, so "01"
// matches "01-…" but not "0103-…"; an unknown prefix ends the program.
void selectNode(QTreeWidget *tree, const QString &codePrefix)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(codePrefix + "-")) {
            tree->setCurrentItem(*it);
            return;
        }
    qFatal("no node %s", qPrintable(codePrefix));
}

// Reads the status label holding the record count, such as "当前共有12个货物记录".
QString count(const TfrmList *list)
{
    return Find<QLabel>(const_cast<TfrmList *>(list), "rzstspnNumber")->text();
}

} // namespace

class TstFrmList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    // A fresh recorder per case, so shown() holds only that case's boxes.
    std::unique_ptr<Messages::Recorder> m_boxes;

    // Shows the list of a kind as the main window does, without a nested loop.
    TfrmList *show(const QString &type)
    {
        // The do-nothing handler lives only while OpenList runs; show() then displays the list, so
        // the case goes on while it is open.
        ModalHandler none([](QWidget *) {});
        ListWindow()->OpenList(type);
        frmList->show();
        return frmList;
    }

    void makeWindows()
    {
        frmSort = new TfrmSort;
        frmGoods = new TfrmGoods;
        frmCout = new TfrmCout;
    }

    void deleteWindows()
    {
        // The pointers are nulled after deleting, so cleanup and later cases see no stale window.
        delete frmList;
        delete frmKeTi;
        delete frmCout;
        delete frmGoods;
        delete frmSort;
        frmList = nullptr;
        frmKeTi = nullptr;
        frmCout = nullptr;
        frmGoods = nullptr;
        frmSort = nullptr;
    }

    // The delivered rows again, after a case that deleted them.
    void freshDatabase()
    {
        // The windows go before the data module. The old test folder is released before a new one
        // is made and the data module and windows are built again.
        deleteWindows();
        delete frmDM;
        frmDM = nullptr;
        m_folder.reset();
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
        makeWindows();
    }

private slots:
    void initTestCase()
    {
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
        makeWindows();
    }

    void init()
    {
        // An empty authority string, as every case except permissions expects.
        frmDM->CurAuthority.clear();
        m_boxes.reset(new Messages::Recorder);
    }

    void cleanup()
    {
        // The windows may be null, for instance right after freshDatabase, hence the checks.
        if (frmList)
            frmList->hide();
        if (frmKeTi)
            frmKeTi->hide();
        m_boxes.reset();
    }

    void cleanupTestCase()
    {
        deleteWindows();
        // The data module goes after the windows, and the test folder last.
        delete frmDM;
        m_folder.reset();
    }

    // Each kind names its caption, tree, search column and count after its
    // table; the tree narrows by category (sub-categories along), the root
    // and "全部 (&A)" show all again, and a keyword search narrows.
    void listOfEachKind_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("searchField");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("keywordField");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("goods") << "Goods" << "T_Goods" << QStringLiteral("货物资料管理") << QStringLiteral("货物")
                               << QStringLiteral("名称") << "01" << "Name" << QStringLiteral("断路器");
        QTest::newRow("contacts") << "Cout" << "T_Cout" << QStringLiteral("往来资料管理") << QStringLiteral("往来")
                                  << QStringLiteral("往来名称") << "01" << "Name" << QStringLiteral("机械");
    }

    void listOfEachKind()
    {
        QFETCH(QString, type);
        QFETCH(QString, table);
        QFETCH(QString, caption);
        QFETCH(QString, noun);
        QFETCH(QString, searchField);
        QFETCH(QString, category);
        QFETCH(QString, keywordField);
        QFETCH(QString, keyword);
        TfrmList *list = show(type);
        // Expected counts come from the database, so the case holds for whatever rows were
        // delivered.
        const int all = count("select count(*) from " + table);
        // Builds the label text for n records, for example 12 goods.
        const auto counted = [&](int n) { return QStringLiteral("当前共有%1个%2记录").arg(n).arg(noun); };
        QCOMPARE(list->windowTitle(), caption);
        QCOMPARE(count(list), counted(all));
        auto *tree = Find<QTreeWidget>(list, "tvList");
        QCOMPARE(tree->topLevelItem(0)->text(0), noun + QStringLiteral("类别(全部)"));
        QCOMPARE(Find<QComboBox>(list, "cbbFields")->currentText(), searchField);
        // The list is read-only and shows its filter row.
        QVERIFY(list->grid()->isReadOnly());
        QVERIFY(list->grid()->isFilterRowVisible());

        selectNode(tree, category);
        // Like '01%' counts sub-categories too; the count has to lie strictly between 0 and all
        // for the narrowing to show.
        const int inCategory = count("select count(*) from " + table + " where Type like ?", {category + "%"});
        QVERIFY(inCategory > 0 && inCategory < all);
        QCOMPARE(count(list), counted(inCategory));
        // Selecting the root shows all rows again.
        tree->setCurrentItem(tree->topLevelItem(0));
        QCOMPARE(count(list), counted(all));

        Find<QLineEdit>(list, "edtKeyWords")->setText(keyword);
        QTest::keyClick(Find<QLineEdit>(list, "edtKeyWords"), Qt::Key_Return);
        // The keyword matches anywhere in the field, as like '%keyword%' does.
        const int hits = count("select count(*) from " + table + " where " + keywordField + " like ?", {"%" + keyword + "%"});
        QVERIFY(hits > 0 && hits < all);
        QCOMPARE(count(list), counted(hits));
        Find<QPushButton>(list, "btnAll")->click();
        QCOMPARE(count(list), counted(all));
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // "新增" and "编辑" open the record window of the kind in their mode on
    // the whole table, with the row selected in the (filtered) list current;
    // a double-click opens it for browsing.
    void recordWindowsInTheirModes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("goods new") << "Goods" << "btnNew" << QStringLiteral("新增货物资料");
        QTest::newRow("goods edit") << "Goods" << "btnEdit" << QStringLiteral("编辑货物资料");
        QTest::newRow("goods browse") << "Goods" << "" << QStringLiteral("浏览货物资料");
        QTest::newRow("contact new") << "Cout" << "btnNew" << QStringLiteral("新增往来资料");
        QTest::newRow("contact edit") << "Cout" << "btnEdit" << QStringLiteral("编辑往来资料");
        QTest::newRow("contact browse") << "Cout" << "" << QStringLiteral("浏览往来资料");
    }

    void recordWindowsInTheirModes()
    {
        QFETCH(QString, type);
        QFETCH(QString, command);
        QFETCH(QString, caption);
        TfrmList *list = show(type);
        DataSet *ds = list->grid()->dataSet();
        // Narrows to category 01 and takes its last row, noting its id and the filtered count.
        selectNode(Find<QTreeWidget>(list, "tvList"), "01");
        ds->last();
        const qint64 selected = ds->currentId();
        const int filteredRows = ds->recordCount();

        QString shownCaption;
        qint64 shownId = 0;
        int shownRows = 0;
        // The handler notes what the record window shows, then closes it; Discard is set ahead for
        // the save question a pending new or edited record raises.
        ModalHandler operatorPlays([&](QWidget *window) {
            shownCaption = window->windowTitle();
            shownId = ds->currentId();
            shownRows = ds->recordCount();
            window->close(); // the question to save a new or edited record: 不保存
        });
        m_boxes->answer(Messages::Discard);
        if (command.isEmpty())
            emit list->grid()->doubleClicked(list->grid()->currentIndex());
        else
            Find<QToolButton>(list, qPrintable(command))->click();
        QCOMPARE(shownCaption, caption);
        // Edit opens the same record over the whole table, so more rows than in the filtered list.
        if (command == "btnEdit") {
            QCOMPARE(shownId, selected);
            QVERIFY(shownRows > filteredRows);
        } else if (command.isEmpty()) {
            QCOMPARE(shownId, selected);
            QCOMPARE(shownRows, filteredRows);
        }
        // Any box shown has to be a question, that is, only the save question.
        for (const Messages::Shown &box : m_boxes->shown())
            QCOMPARE(box.icon, Messages::Icon::Question);
    }

    // Deleting asks first (OK/Cancel under "警告"); the count follows, down to 0.
    void deleteConfirms_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::newRow("goods") << "Goods" << "T_Goods" << QStringLiteral("此操作不可恢复！您确定要删除所选的货物记录吗？");
        QTest::newRow("contacts") << "Cout" << "T_Cout" << QStringLiteral("此操作不可恢复！您确定要删除所选的往来记录吗？");
    }

    void deleteConfirms()
    {
        QFETCH(QString, type);
        QFETCH(QString, table);
        QFETCH(QString, text);
        TfrmList *list = show(type);
        const int before = count("select count(*) from " + table);
        // Cancel first: the question appears once and the count does not change.
        m_boxes->answer(Messages::Cancel);
        Find<QToolButton>(list, "btnDel")->click();
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().first().caption, QStringLiteral("警告"));
        QCOMPARE(m_boxes->shown().first().text, text);
        QCOMPARE(m_boxes->shown().first().buttons, int(Messages::Ok | Messages::Cancel));
        QCOMPARE(count("select count(*) from " + table), before);

        // Down to the last row, confirmed each time.
        for (int i = 0; i < before; ++i) {
            m_boxes->answer(Messages::Ok);
            Find<QToolButton>(list, "btnDel")->click();
        }
        QCOMPARE(count("select count(*) from " + table), 0);
        QVERIFY(count(list).startsWith(QStringLiteral("当前共有0个")));
        // Brings the deleted rows back for the cases that follow.
        freshDatabase();
    }

    // Goods commands are guarded in group 5; the contacts' export and print
    // are open to everyone, their record commands guarded in group 6.
    void permissions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("refused");
        // Positions count from 1: goods use 34 to 38, contacts 42 to 46, and contacts' print and
        // export are not refused.
        QTest::newRow("goods new") << "Goods" << "btnNew" << 34 << true;
        QTest::newRow("goods edit") << "Goods" << "btnEdit" << 35 << true;
        QTest::newRow("goods delete") << "Goods" << "btnDel" << 36 << true;
        QTest::newRow("goods print") << "Goods" << "btnPrint" << 37 << true;
        QTest::newRow("goods export") << "Goods" << "btnExp" << 38 << true;
        QTest::newRow("contacts new") << "Cout" << "btnNew" << 42 << true;
        QTest::newRow("contacts delete") << "Cout" << "btnDel" << 44 << true;
        QTest::newRow("contacts print") << "Cout" << "btnPrint" << 45 << false;
        QTest::newRow("contacts export") << "Cout" << "btnExp" << 46 << false;
    }

    void permissions()
    {
        QFETCH(QString, type);
        QFETCH(QString, command);
        QFETCH(int, position);
        QFETCH(bool, refused);
        TfrmList *list = show(type);
        // All 56 flags are granted, then one is revoked; position 34 clears index 33.
        frmDM->CurAuthority = QString(56, '1');
        frmDM->CurAuthority[position - 1] = '0';
        int windows = 0;
        // Any window that opens is counted and closed at once, and Cancel answers any question.
        ModalHandler operatorPlays([&](QWidget *window) {
            ++windows;
            window->close();
        });
        m_boxes->answer(Messages::Cancel);
        Find<QToolButton>(list, qPrintable(command))->click();
        const bool sawRefusal = m_boxes->texts().contains(Refused);
        QCOMPARE(sawRefusal, refused);
        // A refused command shows the refusal and opens no window; an allowed one opens at least
        // one window.
        if (refused)
            QCOMPARE(windows, 0);
        else
            QVERIFY(windows > 0);
    }

    // Printing shows the kind's list template over the rows in view.
    void printsTheList()
    {
        // Copies the goods list template into the test folder and points report lookup there; the
        // folder is reset to empty after the print.
        QDir(m_folder->path()).mkpath("Reports");
        QFile::copy(DemoBill::DeliveredReports() + "/Goods_List.kreport", m_folder->file("Reports/Goods_List.kreport"));
        SetReportsFolder(m_folder->file("Reports"));
        TfrmList *list = show("Goods");
        // Narrowing to category 0103 limits the print to the rows in view.
        selectNode(Find<QTreeWidget>(list, "tvList"), "0103");
        const QString pdf = m_folder->file("goods.pdf");
        int previews = 0;
        ModalHandler operatorPlays([&](QWidget *window) {
            // The file dialog gets the PDF path and is accepted; the preview exports to that PDF
            // and closes.
            if (auto *dialog = qobject_cast<QFileDialog *>(window)) {
                dialog->selectFile(pdf);
                static_cast<QDialog *>(dialog)->accept();
                return;
            }
            QVERIFY(qobject_cast<TfrmPreview *>(window));
            ++previews;
            window->findChild<QAction *>("btnExportPdf")->trigger();
            window->findChild<QAction *>("btnClose")->trigger();
        });
        Find<QToolButton>(list, "btnPrint")->click();
        SetReportsFolder(QString());
        QCOMPARE(previews, 1);
        QVERIFY(m_boxes->shown().isEmpty());
        // One model code has to be in the PDF and another not, which shows the print followed the
        // tree filter.
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains("DZ47-63C161P"), qPrintable(text));
        QVERIFY2(!text.contains("DW45-2000"), qPrintable(text));
    }

    // As picker the list offers "选择&S", which copies the contact into the
    // current bill and leaves the bill in edit; from the main window the
    // list shows no select button, also after picker use.
    void contactPickerHandsBack()
    {
        // Opens projects and bills and moves to the demo bill, the record the picker writes into.
        frmDM->tblT_Proj->open();
        frmDM->tblT_Bill->open();
        QVERIFY(frmDM->tblT_Bill->locate("BillCode", QString::fromLatin1(DemoBillCode())));
        int shown = 0;
        ModalHandler operatorPlays([&](QWidget *window) {
            ++shown;
            // Inside the picker the select button shows; the case moves to contact WL-00003 and
            // selects it.
            QVERIFY(shownInToolBar(window, "tbrList", "btnSelect"));
            QVERIFY(frmDM->tblT_Cout->locate("Code", "WL-00003"));
            Find<QToolButton>(window, "btnSelect")->click();
        });
        // As picker, the list runs modally and hides itself once Select is clicked.
        ListWindow()->OpenPicker(QStringLiteral("项目报价"));
        QCOMPARE(shown, 1);
        QVERIFY(!frmList->isVisible());
        DataSet *bill = frmDM->tblT_Bill;
        // The bill is left in Edit, with the contact's name, principal, telephone and fax copied
        // in.
        QCOMPARE(bill->state(), DataSet::Edit);
        QCOMPARE(bill->text("CoutName"), QStringLiteral("示例机械制造有限公司"));
        QCOMPARE(bill->text("CoutPrincipal"), QStringLiteral("孙丽"));
        QCOMPARE(bill->text("CoutTel"), QStringLiteral("0512-66660001"));
        QCOMPARE(bill->text("CoutFax"), QStringLiteral("0512-66660002"));
        // Cancel drops those copied values, leaving the bill table as it was.
        bill->cancel();

        // Opened from the main window afterwards, the list hides the select button and action and
        // has an empty Caller, so nothing of the picker use lingers.
        TfrmList *list = show("Cout");
        QVERIFY(!shownInToolBar(list, "tbrList", "btnSelect"));
        QVERIFY(!Find<QAction>(list, "rzspcrSelect")->isVisible());
        QVERIFY(list->Caller.isEmpty());
    }
};

// Builds the program's main function, which creates the application object the widgets need and
// runs the slots.
QTEST_MAIN(TstFrmList)
#include "tst_frmlist.moc"
