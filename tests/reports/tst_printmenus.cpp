/*
 * Tests the editor for print-menu captions and the menu entries built from those captions. Each
 * test works in a fresh TestFolder whose config.ini the editor reads and writes. A ModalHandler
 * plays the operator on the editor window that OpenPrintMenuEditor shows, and Messages::Recorder
 * collects message boxes instead of showing them. The round trip checks ReadBillMenu,
 * ReadPrintMenu and the file's text before and after a save, cancelling must leave the file
 * untouched, and the last test drives AddPrintEntries directly on a QMenu.
 */
#include "Messages.h"
#include "Modal.h"
#include "PrintMenus.h"
#include "TestEnv.h"
#include "TfrmMenu.h"
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using Messages::Icon;

namespace {

// A missing line edit ends the run with its name, so a renamed field fails loudly instead of as a
// null dereference.
QLineEdit *Edit(QWidget *window, const QString &name)
{
    auto *edit = window->findChild<QLineEdit *>(name);
    if (!edit)
        qFatal("no %s", qPrintable(name));
    return edit;
}

void Click(QWidget *window, const char *name)
{
    window->findChild<QPushButton *>(name)->click();
}

// Expected reading of a menu whose captions config.ini does not set: Captions(8) for the bill
// menu, Captions(20) for the print menu.
QStringList Captions(int count)
{
    QStringList captions;
    for (int i = 0; i < count; ++i)
        captions << QString();
    return captions;
}

// The raw UTF-8 text lets the tests check the Chinese captions and the untouched leading section
// as written.
QString ConfigText(const TestFolder &folder)
{
    QFile f(folder.file("config.ini"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TestPrintMenus : public QObject {
    Q_OBJECT
private slots:
    void editorRoundTripsThroughConfigIni();
    void cancelWritesNothing();
    void entriesPrintTheirOwnNumber();
};

void TestPrintMenus::editorRoundTripsThroughConfigIni()
{
    TestFolder folder;
    // A section the editor does not own; the save must keep it at the head of the file.
    folder.writeConfig("[ConnectMode]\nConnectMode=Access\n");
    QCOMPARE(ReadBillMenu(), Captions(8));
    QCOMPARE(ReadPrintMenu(), Captions(20));

    Messages::Recorder boxes;
    {
        // The enclosing block ends this handler before the second one below is created, so each
        // showing of the editor meets its own hand.
        ModalHandler operatorHand([](QWidget *w) {
            QCOMPARE(w->windowTitle(), QString("自定义打印菜单"));
            QVERIFY(Edit(w, "edtQ01")->text().isEmpty());
            Edit(w, "edtQ01")->setText("报价单");
            // "-" is stored as is (Bill02=-) and becomes a separator once AddPrintEntries builds
            // the menu.
            Edit(w, "edtQ02")->setText("-");
            Edit(w, "edtYeWu10")->setText("业务十");
            Edit(w, "edtCaiWu01")->setText("财务 一");
            Click(w, "btnSave");
            QVERIFY(w->isVisible()); // the editor stays open after saving
        });
        OpenPrintMenuEditor();
    }
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].icon, Icon::Information);
    QCOMPARE(boxes.shown()[0].caption, QString("提示"));
    QCOMPARE(boxes.shown()[0].text, QString("所有菜单项目已经保存！重启程序后更改才能生效。"));

    // edtQ01 and edtQ02 land at bill entries 0 and 1, while edtYeWu10 lands at print index 9 and
    // edtCaiWu01 at index 10, so business captions come before finance ones.
    QStringList bill = Captions(8);
    bill[0] = "报价单";
    bill[1] = "-";
    QCOMPARE(ReadBillMenu(), bill);
    const QStringList print = ReadPrintMenu();
    QCOMPARE(print[9], QString("业务十"));
    QCOMPARE(print[10], QString("财务 一"));
    const QString ini = ConfigText(folder);
    QVERIFY(ini.startsWith("[ConnectMode]\nConnectMode=Access\n"));
    QVERIFY(ini.contains("[PBillMenu]"));
    QVERIFY(ini.contains("Bill02=-"));
    QVERIFY(ini.contains("[PrintMenu]"));
    QVERIFY(ini.contains("YeWu10=业务十"));
    QVERIFY(ini.contains("CaiWu01=财务 一"));

    // Shown again, the editor reads the file anew.
    ModalHandler again([](QWidget *w) {
        QCOMPARE(Edit(w, "edtQ02")->text(), QString("-"));
        QCOMPARE(Edit(w, "edtYeWu10")->text(), QString("业务十"));
        QCOMPARE(Edit(w, "edtCaiWu01")->text(), QString("财务 一"));
        QVERIFY(Edit(w, "edtCaiWu10")->text().isEmpty());
    });
    OpenPrintMenuEditor();
    delete frmMenu;
}

void TestPrintMenus::cancelWritesNothing()
{
    TestFolder folder;
    // A caption already in the file fills edtQ05; clearing it and cancelling must leave every byte
    // as written.
    folder.writeConfig("[PBillMenu]\nBill05=原样\n");
    Messages::Recorder boxes;
    ModalHandler operatorHand([](QWidget *w) {
        QCOMPARE(Edit(w, "edtQ05")->text(), QString("原样"));
        Edit(w, "edtQ05")->clear();
        Click(w, "btnCancel");
        QVERIFY(!w->isVisible());
    });
    OpenPrintMenuEditor();
    delete frmMenu;
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(ConfigText(folder), QString("[PBillMenu]\nBill05=原样\n"));
}

// Entry n prints template n whatever its caption: an entry without a caption
// keeps its number but is not shown, "-" is a separator line that stays in
// its place.
void TestPrintMenus::entriesPrintTheirOwnNumber()
{
    QMenu menu;
    QList<int> chosen;
    const QList<QAction *> entries =
        AddPrintEntries(&menu, "mniBill", {"报价单", "-", "", "材料清单", " "}, [&](int n) { chosen << n; });
    QCOMPARE(entries.size(), 5);
    QCOMPARE(menu.actions(), entries);
    QCOMPARE(entries[1]->objectName(), QString("mniBill02"));
    QVERIFY(entries[1]->isSeparator());
    QVERIFY(!entries[2]->isSeparator());
    QCOMPARE(entries[2]->text(), QString());
    QCOMPARE(entries[3]->objectName(), QString("mniBill04"));
    // Only the empty caption and the blank " " are hidden, so a caption of white space counts as
    // none.
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(entries[i]->isVisible(), i != 2 && i != 4);
    entries[2]->trigger();
    entries[3]->trigger();
    QCOMPARE(chosen, QList<int>({3, 4}));
}

QTEST_MAIN(TestPrintMenus)
#include "tst_printmenus.moc"
