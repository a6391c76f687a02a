#include "CnMoney.h"
#include "CostCalculation.h"
#include "DemoBill.h"
#include "Messages.h"
#include "Modal.h"
#include "PreparedReport.h"
#include "ReportData.h"
#include "ReportPreview.h"
#include "ReportTemplate.h"
#include "TfrmPreview.h"
#include <QAction>
#include <KReportRenderObjects>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QJSEngine>
#include <QtTest>

using Messages::Icon;

namespace {

// ShowReport as a print command runs it, with the operator exporting the
// preview to PDF through its toolbar and the file dialog, then closing it.
struct Printed {
    int pages = -1;
    QString text;
};

Printed PrintToPdf(const QString &templateName, const QString &pdf)
{
    Printed printed;
    ModalHandler operatorHand([&](QWidget *window) {
        if (auto *dialog = qobject_cast<QFileDialog *>(window)) {
            dialog->selectFile(pdf);
            static_cast<QDialog *>(dialog)->accept();
            return;
        }
        auto *preview = qobject_cast<TfrmPreview *>(window);
        QVERIFY(preview);
        printed.pages = preview->frxPreview()->pageCount();
        preview->findChild<QAction *>("btnExportPdf")->trigger();
        preview->findChild<QAction *>("btnClose")->trigger();
    });
    ShowReport(templateName);
    if (QFile::exists(pdf))
        printed.text = PdfText(pdf);
    return printed;
}

// Every word of every page with its box, without the document's dates: two
// exports a moment apart differ in their creation time.
QString PdfPages(const QString &pdf)
{
    return PdfText(pdf, {"-bbox"}).remove(QRegularExpression("<meta name=\"\\w*Date\" content=\"[^\"]*\"/>"));
}

// A template that prints one field per source side by side in its detail
// section, named fld0, fld1, …
void SaveFieldsTemplate(const QStringList &sources, const QString &path)
{
    QDomDocument doc = EmptyReportTemplate();
    QDomElement section = doc.documentElement().firstChildElement("report:body").firstChildElement("report:detail")
                              .firstChildElement("report:section");
    section.setAttribute("svg:height", "40pt");
    for (int i = 0; i < sources.size(); ++i) {
        QDomElement field = doc.createElement("report:field");
        field.setAttribute("report:name", QString("fld%1").arg(i));
        field.setAttribute("report:item-data-source", sources[i]);
        field.setAttribute("svg:x", QString("%1pt").arg(i * 130));
        field.setAttribute("svg:y", "0pt");
        field.setAttribute("svg:width", "125pt");
        field.setAttribute("svg:height", "20pt");
        section.appendChild(field);
    }
    SaveReportTemplate(doc.documentElement(), path);
}

QString Money(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

class TestShowReport : public QObject {
    Q_OBJECT
private slots:
    void billPrintsLinesPriceAndCapitals();
    void printsTheDataSetsAsTheyStand();
    void missingTemplatePreviewsEmptyReport();
    void failingExpressionIsReportedNotFatal();
    void endlessExpressionIsStopped();
    void exportProposesCodeAndCaptionInLastFolder();
    void exportsTheSamePagesEachTime();
    void copiedTextIsThePrintedText();
    void landscapeListKeepsEveryRowOnTheSheet();
    void deliveredTemplates_data();
    void deliveredTemplates();
    void numbersFitTheirFields_data();
    void numbersFitTheirFields();
};

void TestShowReport::billPrintsLinesPriceAndCapitals()
{
    DemoBill demo;
    demo.deliver("Rpt_01.kreport");
    Messages::Recorder boxes;
    const Printed printed = PrintToPdf("Rpt_01.kreport", demo.folder().file("bill.pdf"));
    QCOMPARE(printed.pages, 1);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join('|')));
    for (const char *line : {"框架断路器", "DW45-2000/3P1600A抽屉式智能型", "12800.00", "电流互感器", "660.00", "铜排", "6375.00"})
        QVERIFY2(printed.text.contains(QString::fromUtf8(line)), line);
    QVERIFY(printed.text.contains("20714.00"));                    // the line total
    QVERIFY(printed.text.contains("¥36777.69元"));                 // the price in figures
    QVERIFY(printed.text.contains("叁万陆仟柒佰柒拾柒元陆角玖分")); // and in capitals
    QVERIFY(printed.text.contains("示例置业发展有限公司"));        // the customer
    QVERIFY(printed.text.contains("示例电气成套设备有限公司"));    // the company heading
    QCOMPARE(frxReport1().fileName(), demo.reportFile("Rpt_01.kreport"));
}

// A bill entry runs the calculation and prints at once: the changed line and
// the new price are pending edits, not yet stored, and print all the same.
void TestShowReport::printsTheDataSetsAsTheyStand()
{
    DemoBill demo;
    demo.deliver("Rpt_01.kreport");
    DataSet &lines = *frmDM->tblT_BillDetail;
    lines.first();
    lines.setValue("Amount", 2);
    QJSEngine engine;
    CalculateCost(engine, *frmDM->tblT_Bill, *frmDM->tblT_PlusCharge, lines, *frmDM->tblFJCaption);
    const double cost = frmDM->tblT_Bill->number("Cost");
    QVERIFY(qAbs(cost - 36777.69375) > 1);

    const Printed printed = PrintToPdf("Rpt_01.kreport", demo.folder().file("bill.pdf"));
    QVERIFY(printed.text.contains("25600.00"));
    QVERIFY(printed.text.contains(Money(20714 + 12800)));
    QVERIFY(printed.text.contains("¥" + Money(cost) + "元"));
    QVERIFY(printed.text.contains(FloatToCnMoney(cost)));
    QVERIFY(!printed.text.contains("叁万陆仟柒佰柒拾柒元陆角玖分"));
}

void TestShowReport::missingTemplatePreviewsEmptyReport()
{
    DemoBill demo;
    demo.deliver("Rpt_01.kreport");
    Messages::Recorder boxes;
    const Printed printed = PrintToPdf("Rpt_03.kreport", demo.folder().file("empty.pdf"));
    QCOMPARE(printed.pages, 1);
    QVERIFY(printed.text.isEmpty());
    QVERIFY(boxes.shown().isEmpty());
    // The designer opens on it and would save it under its own name.
    QCOMPARE(frxReport1().fileName(), demo.reportFile("Rpt_03.kreport"));
    QVERIFY(!QFile::exists(demo.reportFile("Rpt_03.kreport")));
    // The other entries are unaffected.
    QVERIFY(PrintToPdf("Rpt_01.kreport", demo.folder().file("bill.pdf")).text.contains("框架断路器"));
}

// The engine would stop the operator (and an offscreen test) with a message
// box of its own; the failure is ours to report, once, and the rest prints.
void TestShowReport::failingExpressionIsReportedNotFatal()
{
    DemoBill demo;
    SaveFieldsTemplate({"=nosuch.value + 1", "Bill.BillCode", "=floattocnmoney(Bill.Cost)", "=Q.fixed(PlusCharge.PP2, 3)"},
                       demo.reportFile("Rpt_04.kreport"));

    Messages::Recorder boxes;
    const Printed printed = PrintToPdf("Rpt_04.kreport", demo.folder().file("bad.pdf"));
    QCOMPARE(printed.pages, 1);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].icon, Icon::Error);
    QVERIFY(boxes.shown()[0].text.contains("fld0"));
    QVERIFY(boxes.shown()[0].text.contains("ReferenceError"));
    QVERIFY(printed.text.contains(DemoBillCode()));
    QVERIFY(printed.text.contains("叁万陆仟柒佰柒拾柒元陆角玖分")); // the function under any case
    QVERIFY(printed.text.contains("0.050"));
}

// An expression that never ends is stopped by the watchdog: the operator is
// told which template and which field, the rest of the report prints, and
// the program goes on (the detail has several rows, each would hang again).
void TestShowReport::endlessExpressionIsStopped()
{
    DemoBill demo;
    SaveFieldsTemplate({"BillDetail.GoodsName", "=(function(){while(true){}})()", "=Q.fixed(BillDetail.Amount, 1)"},
                       demo.reportFile("Rpt_05.kreport"));
    Messages::Recorder boxes;
    const Printed printed = PrintToPdf("Rpt_05.kreport", demo.folder().file("endless.pdf"));
    QCOMPARE(printed.pages, 1);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].icon, Icon::Error);
    QVERIFY2(boxes.shown()[0].text.contains("报表“Rpt_05.kreport”中“fld1”的表达式计算超过3秒仍未结束，已中止。"),
             qPrintable(boxes.shown()[0].text));
    QVERIFY(printed.text.contains("框架断路器"));
    QVERIFY(printed.text.contains("铜排"));

    // The next report's expressions run as before.
    SaveFieldsTemplate({"=Q.fixed(Bill.Cost, 2)"}, demo.reportFile("Rpt_06.kreport"));
    QVERIFY(PrintToPdf("Rpt_06.kreport", demo.folder().file("next.pdf")).text.contains("36777.69"));
    QCOMPARE(boxes.shown().size(), 1);
}

// The PDF export proposes the bill's code and the report's caption, in the
// folder the operator exported to last.
void TestShowReport::exportProposesCodeAndCaptionInLastFolder()
{
    DemoBill demo;
    demo.deliver("Rpt_01.kreport");
    demo.deliver("Goods_List.kreport");
    QDir(demo.folder().path()).mkpath("quotes");
    QStringList proposed;
    ModalHandler operatorHand([&](QWidget *window) {
        if (auto *dialog = qobject_cast<QFileDialog *>(window)) {
            proposed << dialog->selectedFiles().value(0);
            dialog->selectFile(demo.folder().file(QString("quotes/%1.pdf").arg(proposed.size())));
            static_cast<QDialog *>(dialog)->accept();
            return;
        }
        window->findChild<QAction *>("btnExportPdf")->trigger();
        window->findChild<QAction *>("btnClose")->trigger();
    });
    ShowReport("Rpt_01.kreport");
    ShowReport("Goods_List.kreport");
    QCOMPARE(proposed.size(), 2);
    QCOMPARE(QFileInfo(proposed[0]).fileName(), QString("PQ-2026-12-01-0001报价单.pdf"));
    QCOMPARE(proposed[1], demo.folder().file("quotes/货物资料清单.pdf"));
    QVERIFY(QFile::exists(demo.folder().file("quotes/2.pdf")));

    ReportPreview preview;
    preview.setPdfName("A/B:C*?报价单.pdf");
    QCOMPARE(preview.pdfName(), QString("A_B_C__报价单.pdf"));
}

// The print renderer scales the pages it draws in place; print and export
// prepare the report anew each time, so the second PDF is the first again.
void TestShowReport::exportsTheSamePagesEachTime()
{
    DemoBill demo;
    demo.deliver("Rpt_01.kreport");
    frxReport1().loadFromFile(demo.reportFile("Rpt_01.kreport"));
    ReportPreview preview;
    preview.setReport(frxReport1().content().documentElement());
    QVERIFY(preview.exportPdf(demo.folder().file("first.pdf")));
    QVERIFY(preview.exportPdf(demo.folder().file("second.pdf")));
    const QString first = PdfPages(demo.folder().file("first.pdf"));
    QVERIFY(first.contains("框架断路器"));
    QVERIFY(PdfText(demo.folder().file("first.pdf"), {"-bbox"}).contains("CreationDate"));
    QVERIFY(!first.contains("CreationDate"));
    QCOMPARE(PdfPages(demo.folder().file("second.pdf")), first);
}

// Noto CJK draws a radical and its ideograph with one glyph; the PDF must
// give back the ideograph that was printed (示, not the radical ⽰), and a
// space as a space.
void TestShowReport::copiedTextIsThePrintedText()
{
    DemoBill demo;
    const QStringList printed = {"示气金工日人面米角页", "行业 电气 第1页", "Bill.CoutName"};
    SaveFieldsTemplate({"=\"" + printed[0] + "\"", "=\"" + printed[1] + "\"", printed[2]}, demo.reportFile("Rpt_07.kreport"));
    QDomDocument content = LoadReportTemplate(demo.reportFile("Rpt_07.kreport"));
    // The second field in the delivered templates' font, bold.
    QDomElement field = content.documentElement().firstChildElement("report:body").firstChildElement("report:detail")
                            .firstChildElement("report:section").firstChildElement("report:field").nextSiblingElement();
    QDomElement style = content.createElement("report:text-style");
    style.setAttribute("fo:font-family", "Noto Sans CJK SC");
    style.setAttribute("fo:font-size", "9");
    style.setAttribute("fo:font-weight", "bold");
    field.appendChild(style);
    const QString pdf = demo.folder().file("text.pdf");
    QVERIFY(ExportReportPdf(content.documentElement(), ReportSnapshot::take(content.documentElement()), pdf));
    const QString text = PdfText(pdf, {"-raw"});
    QCOMPARE(text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts),
             QStringList({"示气金工日人面米角页", "行业", "电气", "第1页", "示例置业发展有限公司"}));
    QVERIFY(!text.contains('\t'));
}

// KReport measures a landscape page as if upright; the rows past the foot
// of the sheet must go to the next page instead of off the paper.
void TestShowReport::landscapeListKeepsEveryRowOnTheSheet()
{
    DemoBill demo;
    demo.deliver("Goods_List.kreport");
    const QDomDocument content = LoadReportTemplate(demo.reportFile("Goods_List.kreport"));
    QCOMPARE(content.documentElement().firstChildElement("report:page-style").attribute("report:print-orientation"),
             QString("landscape"));
    const QString pdf = demo.folder().file("goods.pdf");
    QVERIFY(ExportReportPdf(content.documentElement(), ReportSnapshot::take(content.documentElement()), pdf));
    const QString text = PdfText(pdf);
    const DataSet &goods = *frmDM->tblT_Goods;
    QVERIFY(goods.recordCount() > 30);
    for (int row = 0; row < goods.recordCount(); ++row)
        QVERIFY2(text.contains(goods.value(row, "Code").toString()), qPrintable(goods.value(row, "Code").toString()));
    QVERIFY(text.contains(QString("第2页/共2页")));
}

void TestShowReport::deliveredTemplates_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("shows");
    QTest::addColumn<QStringList>("hides");
    QTest::newRow("quotation") << "Rpt_01.kreport" << QStringList{"报价单", "PQ-2026-12-01-0001", "编制：王芳"} << QStringList{};
    QTest::newRow("cost sheet") << "Rpt_02.kreport"
                                << QStringList{"成本核算单", "(2).辅助材料费", "(1)X", "5.0%", "1035.70", "(10).税费",
                                               "17.0%", "5001.77", "GCS低压抽出式开关柜柜体", "36777.69"}
                                << QStringList{};
    QTest::newRow("material list") << "Rpt_03.kreport" << QStringList{"材料清单", "9600.00", "15724.00", "4990.00", "24.09%"}
                                   << QStringList{};
    // The goods list prints the goods as the list browser has filtered them.
    QTest::newRow("goods list") << "Goods_List.kreport" << QStringList{"货物资料清单", "框架断路器", "NM1-630S/3300500A", "共10项"}
                                << QStringList{"交流接触器"};
    QTest::newRow("contact list") << "Cout_List.kreport"
                                  << QStringList{"往来单位清单", "示例机械制造有限公司", "0577-62780001", "共3项"}
                                  << QStringList{};
    QTest::newRow("courier, business") << "YeWu_01.kreport"
                                       << QStringList{"快递寄件单", "张伟", "江苏省南京市江宁区示例路88号", "赵明",
                                                      "021-58880001/13800000001", "上海市浦东新区示例路100号", "200120"}
                                       << QStringList{};
    QTest::newRow("courier, finance") << "CaiWu_01.kreport" << QStringList{"快递寄件单", "财务部", "示例置业发展有限公司"}
                                      << QStringList{"赵明"};
}

// Every delivered template prints the demo data through the real renderer,
// with the company profile in its heading and no failing expression.
void TestShowReport::deliveredTemplates()
{
    QFETCH(QString, file);
    QFETCH(QStringList, shows);
    QFETCH(QStringList, hides);
    DemoBill demo;
    frmDM->tblT_Goods->setFilter("Name like '%断路器%'");
    frmDM->tblT_Goods->setFiltered(true);
    const QDomDocument content = LoadReportTemplate(DemoBill::DeliveredReports() + "/" + file);
    const auto data = ReportSnapshot::take(content.documentElement());
    PreparedReport report(content.documentElement(), data);
    QVERIFY2(report.errors().isEmpty(), qPrintable(report.errors().join('|')));
    const QString pdf = demo.folder().file("out.pdf");
    QVERIFY(ExportReportPdf(content.documentElement(), data, pdf));
    const QString text = PdfText(pdf);
    QVERIFY(text.contains("示例电气成套设备有限公司"));
    for (const QString &s : shows)
        QVERIFY2(text.contains(s), qPrintable(s));
    for (const QString &s : hides)
        QVERIFY2(!text.contains(s), qPrintable(s));
}

void TestShowReport::numbersFitTheirFields_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : QDir(DemoBill::DeliveredReports()).entryList({"*.kreport"}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(file)) << file;
}

// A field too narrow for its number prints part of it (0.33333 as
// ".33333"). Every delivered template, printing quantities of five decimals
// and amounts near 10^9, draws every one-line text with a digit in it
// inside its box (measured in the units the engine lays boxes out in).
void TestShowReport::numbersFitTheirFields()
{
    QFETCH(QString, file);
    DemoBill demo;
    DataSet &lines = *frmDM->tblT_BillDetail;
    lines.first();
    lines.setValue("Amount", 0.33333);
    lines.next();
    lines.setValue("Amount", 9999.33333);
    lines.setValue("InPrice", 98999.99);
    lines.setValue("OutPrice", 99999.99);
    lines.post();
    DataSet &goods = *frmDM->tblT_Goods;
    goods.first();
    goods.setValue("InPrice", 999999999.99);
    goods.setValue("OutPrice", 999999999.99);
    goods.post();
    QJSEngine engine;
    CalculateCost(engine, *frmDM->tblT_Bill, *frmDM->tblT_PlusCharge, lines, *frmDM->tblFJCaption);
    QVERIFY(frmDM->tblT_Bill->number("Cost") > 1e9);

    const QDomDocument content = LoadReportTemplate(DemoBill::DeliveredReports() + "/" + file);
    PreparedReport report(content.documentElement(), ReportSnapshot::take(content.documentElement()));
    QVERIFY2(report.errors().isEmpty(), qPrintable(report.errors().join('|')));
    QStringList cut;
    int numbers = 0;
    for (int p = 0; p < report.pageCount(); ++p) {
        OROPage *page = report.document()->page(p);
        for (int i = 0; i < page->primitiveCount(); ++i) {
            const auto *box = dynamic_cast<const OROTextBox *>(page->primitive(i));
            if (!box || (box->flags() & Qt::TextWordWrap) || !box->text().contains(QRegularExpression("\\d")))
                continue;
            ++numbers;
            const double width = QFontMetricsF(box->textStyle().font).horizontalAdvance(box->text());
            if (width > box->size().width())
                cut << QString("%1 (%2 > %3)").arg(box->text()).arg(width, 0, 'f', 1).arg(box->size().width(), 0, 'f', 1);
        }
    }
    QVERIFY(numbers > 0);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" | ")));
}

QTEST_MAIN(TestShowReport)
#include "tst_showreport.moc"
