/*
 * Tests the report designer, which OpenReportDesigner opens modally on the template the last print
 * command loaded. Each test builds a DemoBill, delivers a template, previews it through Print so
 * it becomes the loaded report, and then passes the designer window to a lambda through Design.
 * Message boxes go to Messages::Recorder, and the designer's save question on exit gets whatever
 * answer the recorder is given. cleanup deletes the global frmRPDesigner after every test function
 * and every data row, so each of them meets a fresh designer.
 */
#include "DemoBill.h"
#include "Messages.h"
#include "Modal.h"
#include "ReportPreview.h"
#include "ReportTemplate.h"
#include "TfrmPreview.h"
#include "ReportTranslations.h"
#include "TfrmRPDesigner.h"
#include <KPropertyListData.h>
#include <KPropertySet>
#include <QFileDialog>
#include <QRegularExpression>
#include <QToolBar>
#include <KReportDesigner>
#include <QAction>
#include <QTabWidget>
#include <QtTest>

namespace {

// Whole-file bytes for exact comparison; an unreadable file ends the run.
QByteArray Bytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// A command missing from the designer ends the run with its object name.
QAction *Command(QWidget *window, const char *name)
{
    auto *action = window->findChild<QAction *>(name);
    if (!action)
        qFatal("no %s", name);
    return action;
}

// A print command, previewed and closed at once: the template stays loaded.
void Print(const QString &templateName)
{
    // The handler closes the preview as soon as it appears, so ShowReport returns with nothing
    // left open.
    ModalHandler close([](QWidget *w) { w->findChild<QAction *>("btnClose")->trigger(); });
    ShowReport(templateName);
}

// "报表设计" with the operator's hand on the window.
void Design(const std::function<void(TfrmRPDesigner *)> &hand)
{
    // A QVERIFY failing inside this lambda only returns from the lambda; QTest still records the
    // failure against the running test.
    ModalHandler operatorHand([&](QWidget *w) {
        auto *designer = qobject_cast<TfrmRPDesigner *>(w);
        QVERIFY(designer);
        hand(designer);
    });
    OpenReportDesigner();
}

} // namespace

class TestRPDesigner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { LoadReportTranslations(); }
    void cleanup() { delete frmRPDesigner; }
    void opensOnPrintedTemplateAndSavesItUnchanged_data();
    void opensOnPrintedTemplateAndSavesItUnchanged();
    void previewAndSaveShowTheEditedTemplate();
    void speaksChinese();
};

void TestRPDesigner::opensOnPrintedTemplateAndSavesItUnchanged_data()
{
    QTest::addColumn<QString>("file");
    // One row per delivered .kreport in name order, taken from the Reports folder under
    // ZANTOR_PROGRAM_DIR.
    for (const QString &file : QDir(DemoBill::DeliveredReports()).entryList({"*.kreport"}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(file)) << file;
}

// Every delivered template is stored as the designer stores it: opened and
// saved without a change, its file stays byte for byte.
void TestRPDesigner::opensOnPrintedTemplateAndSavesItUnchanged()
{
    QFETCH(QString, file);
    DemoBill demo;
    demo.deliver(file);
    // Taken right after delivery, so the saved file is compared with the delivered bytes.
    const QByteArray before = Bytes(demo.reportFile(file));
    Print(file);
    Messages::Recorder boxes;
    Design([&](TfrmRPDesigner *w) {
        QVERIFY(w->windowState() & Qt::WindowMaximized);
        QVERIFY(w->windowTitle().contains(file));
        KReportDesigner *designer = w->designer();
        QVERIFY(designer);
        // The title shown must be the template file's own report:title element.
        QCOMPARE(designer->reportTitle(), LoadReportTemplate(demo.reportFile(file)).documentElement()
                                              .firstChildElement("report:title").text());
        // The field lists offer every named data set.
        const QStringList keys = designer->fieldKeys();
        for (const char *key : {"Bill.ProjName", "BillDetail.TMoney", "PlusCharge.PP11Money", "FJCaption.XM05",
                                "Company.Name", "Goods.Spec", "Cout.CFOTel"})
            QVERIFY2(keys.contains(key), key);
        // Unmodified right after opening, so the save writes back only what was read.
        QVERIFY(!designer->isModified());
        Command(w, "mniSave")->trigger();
        Command(w, "ExitMI")->trigger();
    });
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join('|')));
    QCOMPARE(Bytes(demo.reportFile(file)), before);
}

void TestRPDesigner::previewAndSaveShowTheEditedTemplate()
{
    DemoBill demo;
    demo.deliver("Rpt_02.kreport");
    Print("Rpt_02.kreport");
    Messages::Recorder boxes;
    // The answer to the save question that ExitMI asks below.
    boxes.answer(Messages::No);
    Design([&](TfrmRPDesigner *w) {
        QVERIFY(!Command(w, "mniCut")->objectName().isEmpty());
        QVERIFY(Command(w, "mniCut")->isEnabled());
        w->designer()->setReportTitle("核算单（修改）");
        auto *tabs = w->findChild<QTabWidget *>("PageControl1");
        // Tab 1 shows the edited template rendered, one page for the demo bill.
        tabs->setCurrentIndex(1);
        QCOMPARE(w->frxPreview1()->pageCount(), 1);
        tabs->setCurrentIndex(0);
        Command(w, "ExitMI")->trigger(); // asks, and the operator answers No
        QVERIFY(!w->isVisible());
    });
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].text, QString("报表模板已经修改，是否保存？"));
    // Answering No drops the edit, so the file keeps the delivered title.
    QVERIFY(!Bytes(demo.reportFile("Rpt_02.kreport")).contains("核算单（修改）"));

    Design([&](TfrmRPDesigner *w) {
        QCOMPARE(w->designer()->reportTitle(), QString("成本核算单")); // the edit was dropped
        w->designer()->setReportTitle("核算单（修改）");
        Command(w, "mniSave")->trigger();
        QVERIFY(!w->designer()->isModified());
    });
    QVERIFY(Bytes(demo.reportFile("Rpt_02.kreport")).contains("<report:title>核算单（修改）</report:title>"));
    // After the save, the loaded report carries the new title, so the next print uses it.
    QCOMPARE(frxReport1().content().documentElement().firstChildElement("report:title").text(), QString("核算单（修改）"));
}

// The toolbox, the toolbar, the page's properties and the open dialog read
// in Chinese: KReport names its items by their plugins' English names and
// its catalogue calls a portrait page "肖像".
void TestRPDesigner::speaksChinese()
{
    DemoBill demo;
    demo.deliver("Rpt_01.kreport");
    Print("Rpt_01.kreport");
    // Two or more Latin letters in a row count as English, so a single accelerator letter such as
    // the D in "删除(&D)" passes.
    const QRegularExpression english("[A-Za-z]{2,}");
    QString openTitle;
    Design([&](TfrmRPDesigner *w) {
        QStringList texts;
        for (const char *bar : {"tbrItems", "tbrStandard"})
            for (QAction *action : w->findChild<QToolBar *>(bar)->actions())
                if (!action->isSeparator())
                    texts << action->text();
        // More than eight non-separator actions across both toolbars keep the check from passing
        // on near-empty bars.
        QVERIFY(texts.size() > 8);
        for (const QString &text : texts)
            QVERIFY2(!text.contains(english), qPrintable(texts.join('|')));
        for (const char *item : {"文本", "图片", "标签", "字段", "复选框"})
            QVERIFY2(texts.contains(item), item);
        QVERIFY(texts.contains("删除(&D)"));
        KProperty &orientation = w->designer()->propertySet()->property("print-orientation");
        // Portrait reads "纵向", not the catalogue's "肖像".
        QCOMPARE(orientation.listData()->namesAsStringList(), QStringList({"纵向", "横向"}));
        // Created inside the designer's handler, it takes the open dialog, records its title and
        // rejects it, so no file is loaded.
        ModalHandler dialogHand([&](QWidget *dialog) {
            openTitle = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        });
        Command(w, "mniOpen")->trigger();
        Command(w, "ExitMI")->trigger();
    });
    QCOMPARE(openTitle, QString("打开报表模板"));
}

QTEST_MAIN(TestRPDesigner)
#include "tst_rpdesigner.moc"
