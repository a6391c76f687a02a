// Lays out the delivered report templates (Rpt_01 … Rpt_03, Goods_List,
// Cout_List, YeWu_01, CaiWu_01) and writes them as the designer saves them:
// each layout goes through KReport's designer once and is stored in the
// canonical form, so opening a delivered template in "报表设计" and saving it
// leaves the file as it is. Not part of the build; run it by hand after
// changing a layout and keep the .kreport files it writes:
//
//   g++ -std=c++17 -fPIC make_templates.cpp ../../../src/reports/ReportTemplate.cpp \
//       -I../../../src/core -I../../../src/reports -I/usr/include/KReport3 -I/usr/include/KPropertyCore3 -o /tmp/make_templates \
//       $(pkg-config --cflags --libs Qt5Widgets Qt5Xml) -lKReport3
//   QT_QPA_PLATFORM=offscreen /tmp/make_templates ..
//
// Lengths below are millimetres on A4 with 10 mm margins (190 mm of width
// upright, 277 mm across). Number columns hold quantities of five decimals
// (9999.33333) and amounts near 10^9 (999999999.99) in their font. Section heights are whole steps of the designer's
// 2.5 mm grid, which it snaps them to.
#include "ReportTemplate.h"
#include <KReportDesigner>
#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <cmath>
#include <cstdio>

namespace {

// Font is written into every item's text style. Grey fills the column-title and info-table label
// cells, and Rule colours the thin row and footer rules.
const char *const Font = "Noto Sans CJK SC";
const char *const Grey = "#f0f0f0";
const char *const Rule = "#808080";

// Converts millimetres to points at 72 per inch and 25.4 mm per inch, rounded to two decimals so
// every run writes the same text: 10 mm gives 28.35pt and 7.5 mm gives 21.26pt.
QString pt(double mm)
{
    return QString::number(std::round(mm * 72.0 / 25.4 * 100) / 100, 'f', 2) + "pt";
}

// The text style of one label or field. The helpers below take and return copies, so they nest, as
// in top(grey(text(8.5))).
struct Text {
    double size = 9;
    bool bold = false;
    QString align = "left";
    QString valign = "center";
    QString colour = "#000000";
    QString fill; // empty: transparent
};

Text text(double size, const QString &align = "left", bool bold = false)
{
    Text t;
    t.size = size;
    t.align = align;
    t.bold = bold;
    return t;
}

Text filled(Text t, const QString &fill = Grey)
{
    t.fill = fill;
    return t;
}

Text top(Text t)
{
    t.valign = "top";
    return t;
}

Text grey(Text t)
{
    t.colour = "#505050";
    return t;
}

// Appends items to one report:section element. It holds references to the Report's document and
// name counter, so it must not outlive that Report. Because every section shares one counter,
// names are unique across the file (lbl1, fld2, line3 …).
class Section {
public:
    Section(QDomDocument &doc, QDomElement element, int &names) : m_doc(doc), m_e(element), m_names(names) {}

    void label(double x, double y, double w, double h, const QString &caption, const Text &t)
    {
        QDomElement e = item("report:label", "lbl", x, y, w, h, t);
        e.setAttribute("report:caption", caption);
    }

    // A field over "Set.Field", or an expression "=...". A growing field
    // wraps its text and makes its section taller (items below it in the
    // section stay where they are, so only the last row of a section
    // grows); a wrapping one breaks its text into the lines its box holds.
    void field(double x, double y, double w, double h, const QString &source, const Text &t, bool grow = false,
               bool wrap = false)
    {
        QDomElement e = item("report:field", "fld", x, y, w, h, t);
        e.setAttribute("report:item-data-source", source);
        e.setAttribute("report:value", "");
        e.setAttribute("report:can-grow", grow ? "1" : "0");
        // Growing implies wrapping: grow = true writes word-wrap "1" even when wrap is false.
        e.setAttribute("report:word-wrap", grow || wrap ? "1" : "0");
    }

    void line(double x1, double y1, double x2, double y2, double weight = 0.5, const QString &colour = "#000000",
              const QString &style = "solid")
    {
        // Lines get z-index 1 against 0 for labels and fields, placing them above filled cells in
        // the stacking order.
        QDomElement e = m_doc.createElement("report:line");
        e.setAttribute("report:name", QString("line%1").arg(++m_names));
        e.setAttribute("report:z-index", "1");
        e.setAttribute("svg:x1", pt(x1));
        e.setAttribute("svg:y1", pt(y1));
        e.setAttribute("svg:x2", pt(x2));
        e.setAttribute("svg:y2", pt(y2));
        e.appendChild(lineStyle(weight, colour, style));
        m_e.appendChild(e);
    }

    void hline(double x1, double x2, double y, double weight = 0.5, const QString &colour = "#000000")
    {
        line(x1, y, x2, y, weight, colour);
    }

    void vline(double x, double y1, double y2, double weight = 0.5)
    {
        line(x, y1, x, y2, weight);
    }

private:
    // The shared part of labels and fields: a name made of the prefix and the next counter value,
    // geometry converted from millimetres, a text style, and a no-pen line style so the item draws
    // no border.
    QDomElement item(const char *tag, const char *prefix, double x, double y, double w, double h, const Text &t)
    {
        QDomElement e = m_doc.createElement(tag);
        e.setAttribute("report:name", QString("%1%2").arg(prefix).arg(++m_names));
        e.setAttribute("report:horizontal-align", t.align);
        e.setAttribute("report:vertical-align", t.valign);
        e.setAttribute("report:z-index", "0");
        e.setAttribute("svg:x", pt(x));
        e.setAttribute("svg:y", pt(y));
        e.setAttribute("svg:width", pt(w));
        e.setAttribute("svg:height", pt(h));
        QDomElement style = m_doc.createElement("report:text-style");
        style.setAttribute("fo:font-family", Font);
        style.setAttribute("fo:font-size", QString::number(t.size));
        if (t.bold)
            style.setAttribute("fo:font-weight", "bold");
        style.setAttribute("fo:foreground-color", t.colour);
        // Without a fill, the background is white at 0% opacity, so nothing shows; with a fill,
        // the colour is drawn at full opacity.
        style.setAttribute("fo:background-color", t.fill.isEmpty() ? "#ffffff" : t.fill);
        style.setAttribute("fo:background-opacity", t.fill.isEmpty() ? "0%" : "100%");
        e.appendChild(style);
        e.appendChild(lineStyle(0, "#000000", "nopen"));
        m_e.appendChild(e);
        return e;
    }

    QDomElement lineStyle(double weight, const QString &colour, const QString &style)
    {
        QDomElement e = m_doc.createElement("report:line-style");
        e.setAttribute("report:line-color", colour);
        e.setAttribute("report:line-style", style);
        e.setAttribute("report:line-weight", QString::number(weight));
        return e;
    }

    QDomDocument &m_doc;
    QDomElement m_e;
    int &m_names;
};

// Builds a report:content document holding the title, a 4-division snapping grid in millimetres,
// an A4 page with 10 mm margins on every side, and the body. width is the usable width: 210 − 20 =
// 190 upright, 297 − 20 = 277 across.
class Report {
public:
    Report(const QString &title, bool landscape)
    {
        QDomElement root = m_doc.createElement("report:content");
        root.setAttribute("xmlns:report", "http://kexi-project.org/report/2.0");
        root.setAttribute("xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
        root.setAttribute("xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
        m_doc.appendChild(root);
        QDomElement t = m_doc.createElement("report:title");
        t.appendChild(m_doc.createTextNode(title));
        root.appendChild(t);
        QDomElement grid = m_doc.createElement("report:grid");
        grid.setAttribute("report:grid-divisions", "4");
        grid.setAttribute("report:grid-snap", "1");
        grid.setAttribute("report:grid-visible", "1");
        grid.setAttribute("report:page-unit", "mm");
        root.appendChild(grid);
        QDomElement page = m_doc.createElement("report:page-style");
        page.setAttribute("report:page-size", "A4");
        page.setAttribute("report:print-orientation", landscape ? "landscape" : "portrait");
        for (const char *margin : {"fo:margin-top", "fo:margin-bottom", "fo:margin-left", "fo:margin-right"})
            page.setAttribute(margin, pt(10));
        page.appendChild(m_doc.createTextNode("predefined"));
        root.appendChild(page);
        m_body = m_doc.createElement("report:body");
        root.appendChild(m_body);
        width = landscape ? 277 : 190;
    }

    // Sections in the order the designer writes them: page headers, report
    // header and footer, page footers, then the detail.
    Section section(const char *type, double height)
    {
        // Sections are appended to the body in call order, so the order of calls is the order
        // written.
        QDomElement e = sectionElement(type, height);
        m_body.appendChild(e);
        return Section(m_doc, e, m_names);
    }

    Section detail(double height)
    {
        // The detail section sits inside its own report:detail wrapper, unlike the header and
        // footer sections.
        QDomElement detail = m_doc.createElement("report:detail");
        QDomElement e = sectionElement("detail", height);
        detail.appendChild(e);
        m_body.appendChild(detail);
        return Section(m_doc, e, m_names);
    }

    // Read back from its stored text as the program reads a file: the
    // designer names lines in the order it reads them, which the stored form
    // changes once, so the second pass is the stable one.
    void save(const QString &path)
    {
        QDomDocument doc = m_doc;
        QByteArray text;
        // Each pass loads the XML into a designer and writes it back through ReportTemplateText.
        // The loop stops when a pass gives the same text as the one before. The first comparison
        // is against empty text, so at least two passes run. After five passes, the last text is
        // written even if it never settled.
        for (int pass = 0; pass < 5; ++pass) {
            KReportDesigner designer(nullptr, doc.documentElement());
            const QByteArray next = ReportTemplateText(designer.document());
            if (next == text)
                break;
            text = next;
            doc.setContent(text);
        }
        QFile file(path);
        // A failed open or a short write stops the program; on success the path is printed.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        std::printf("%s\n", qPrintable(path));
    }

    double width;

private:
    QDomElement sectionElement(const char *type, double height)
    {
        QDomElement e = m_doc.createElement("report:section");
        e.setAttribute("report:section-type", type);
        e.setAttribute("svg:height", pt(height));
        e.setAttribute("fo:background-color", "#ffffff");
        return e;
    }

    QDomDocument m_doc;
    QDomElement m_body;
    int m_names = 0;
};

// --- shared pieces -------------------------------------------------------------

// The company profile and the title over the full width; 36 mm high.
void heading(Section &s, double w, const QString &title)
{
    // Stacked rows: the name from 0 to 8, the English name to 12.5, the address to 17 and the
    // contacts to 21.5. A double rule (1.5 then 0.5 weight) follows at 22.5 and 23.3, and the
    // title runs from 25.5 to 35.5.
    s.field(0, 0, w, 8, "Company.Name", text(16, "center", true));
    s.field(0, 8, w, 4.5, "Company.EnName", grey(text(8, "center")));
    s.field(0, 12.5, w, 4.5, "=\"地址：\" + Company.Address + \"　邮编：\" + Company.Zip", grey(text(8, "center")));
    s.field(0, 17, w, 4.5,
            "=\"电话：\" + Company.Tel + \"　传真：\" + Company.Fax + \"　E-mail：\" + Company.Email + \"　网址：\" + Company.HomePage",
            grey(text(8, "center")));
    s.hline(0, w, 22.5, 1.5);
    s.hline(0, w, 23.3, 0.5);
    s.label(0, 25.5, w, 10, title, text(18, "center", true));
}

// Each template's column widths add up to its page width. The quotation's 10+34+57+10+19+22+24+14
// make 190, and both lists make 277.
struct Column {
    double width;
    QString title;
    QString source;
    QString align;
    bool grow = false;
};

// A row of column titles on a grey band between two rules.
void columnTitles(Section &s, double y, double h, const QVector<Column> &columns, double w)
{
    // Titles are inset 0.2 mm across and 0.3 mm down inside each column, so the grey fill stops
    // short of the rules above and below.
    double x = 0;
    s.hline(0, w, y, 1);
    for (const Column &c : columns) {
        s.label(x + 0.2, y + 0.3, c.width - 0.4, h - 0.6, c.title, filled(text(9, "center", true)));
        x += c.width;
    }
    s.hline(0, w, y + h, 0.5);
}

// One printed row: a light rule above it and the cells, text inset 1 mm. A
// cell that wraps grows the row downwards, so rows are parted by the rule at
// their top, which never crosses a grown cell.
void rowCells(Section &s, double h, const QVector<Column> &columns, double w, double size = 9)
{
    // Top-aligned cells make a wrapped cell's first line sit level with its one-line neighbours.
    s.hline(0, w, 0, 0.3, Rule);
    double x = 0;
    for (const Column &c : columns) {
        s.field(x + 1, 1, c.width - 2, h - 2, c.source, top(text(size, c.align)), c.grow);
        x += c.width;
    }
}

// "第 n 页 / 共 m 页" and a note at the left, under a thin rule.
void pageFooter(Report &r, const QString &note)
{
    // A 7.5 mm footer: the rule at 1 mm, the note in the left half and the page count, built from
    // constants.PageNumber and PageTotal, right-aligned in the right half.
    Section f = r.section("footer-page-any", 7.5);
    f.hline(0, r.width, 1, 0.3, Rule);
    f.field(0, 2, r.width / 2, 4.5, note, grey(text(8)));
    f.field(r.width / 2, 2, r.width / 2, 4.5,
            "=\"第 \" + constants.PageNumber() + \" 页 / 共 \" + constants.PageTotal() + \" 页\"", grey(text(8, "right")));
}

// Label cells (grey) and value cells of an info table, ruled all round.
struct InfoCell {
    // x is where the label starts and w its width. The value box starts at x + w and is vw wide,
    // so a label and value of 22 + 168 span the whole 190 mm.
    double x, w;
    QString label;
    double vw;
    QString source;
};

void infoTable(Section &s, double y0, double rowH, const QVector<QVector<InfoCell>> &rows, double w)
{
    // Each row gets a top rule, then vertical rules at the left of each label and between label
    // and value, with the value inset 1.5 mm. A last vertical rule at w closes the row, and a
    // bottom rule follows the last row. Six 6.5 mm rows from 38 end at 77.
    double y = y0;
    for (const auto &row : rows) {
        s.hline(0, w, y, 0.5);
        for (const InfoCell &c : row) {
            s.vline(c.x, y, y + rowH);
            s.label(c.x + 0.2, y + 0.2, c.w - 0.4, rowH - 0.4, c.label, filled(text(9, "center")));
            s.vline(c.x + c.w, y, y + rowH);
            s.field(c.x + c.w + 1.5, y + 0.5, c.vw - 3, rowH - 1, c.source, text(9));
        }
        s.vline(w, y, y + rowH);
        y += rowH;
    }
    s.hline(0, w, y, 0.5);
}

// --- the templates -------------------------------------------------------------

const QVector<Column> &quotationColumns()
{
    // Built once and returned by reference. The continuation page header and the report header
    // both use this list, so their titles line up with the detail cells.
    static const QVector<Column> c = {
        {10, "序号", "BillDetail.RowNo", "center"},
        {34, "名称", "BillDetail.GoodsName", "left", true},
        {57, "规格型号", "BillDetail.GoodsSpec", "left", true},
        {10, "单位", "BillDetail.Units", "center"},
        {19, "数量", "BillDetail.Amount", "right"},
        {22, "单价(元)", "BillDetail.OutPrice", "right"},
        {24, "金额(元)", "BillDetail.TMoney", "right"},
        {14, "备注", "BillDetail.Remark", "left", true},
    };
    return c;
}

void quotation(const QString &folder)
{
    Report r("报价单", false);
    const double w = r.width;
    // A zero-height first-page header stands in on page one, so the 15 mm continuation header with
    // its column titles prints only from page two.
    r.section("header-page-first", 0);
    Section pageHead = r.section("header-page-any", 15);
    pageHead.field(0, 0, w / 2, 5, "=\"报价单（续）　\" + Bill.BillCode", text(9, "left", true));
    pageHead.field(w / 2, 0, w / 2, 5, "Company.Name", grey(text(8, "right")));
    columnTitles(pageHead, 7, 7, quotationColumns(), w);

    // 92.5 mm is exactly the column titles' 85.5 + 7, a whole number of 2.5 mm grid steps.
    Section head = r.section("header-report", 92.5);
    heading(head, w, "报　价　单");
    infoTable(head, 38, 6.5,
              {{{0, 22, "客户名称", 73, "Bill.CoutName"}, {95, 22, "报价单号", 73, "Bill.BillCode"}},
               {{0, 22, "联 系 人", 73, "Bill.CoutPrincipal"}, {95, 22, "报价日期", 73, "Bill.ProjDate"}},
               {{0, 22, "电　　话", 73, "Bill.CoutTel"}, {95, 22, "传　　真", 73, "Bill.CoutFax"}},
               {{0, 22, "工程名称", 168, "Bill.MasterProjName"}},
               {{0, 22, "项目名称", 73, "Bill.ProjName"}, {95, 22, "型　　号", 73, "Bill.ProjModel"}},
               {{0, 22, "编号/屏号", 73, "=[Bill.ProjCode, Bill.PinNo].filter(Boolean).join(\" / \")"},
                {95, 22, "数　　量", 73, "=[Bill.Amount, Bill.Units].join(\" \")"}}},
              w);
    columnTitles(head, 85.5, 7, quotationColumns(), w);

    Section foot = r.section("footer-report", 72.5);
    foot.hline(0, w, 0, 1);
    foot.label(0, 1, 120, 6, "货物金额合计（元）", text(9.5, "right", true));
    // Sums TMoney over the detail rows and prints it with two decimals, in a box from 120 mm to 1
    // mm short of the right edge.
    foot.field(120, 1, w - 121, 6, "=Q.fixed(Q.sum(\"BillDetail.TMoney\"), 2)", text(9.5, "right", true));
    foot.hline(0, w, 8, 0.5);
    foot.label(0, 10, 40, 7, "报价总额（小写）：", text(11, "left", true));
    foot.field(40, 10, w - 40, 7, "=\"¥ \" + Q.fixed(Bill.Cost, 2) + \" 元\"", text(11, "left", true));
    foot.label(0, 17.5, 40, 7, "报价总额（大写）：", text(11, "left", true));
    foot.field(40, 17.5, w - 40, 7, "=Q.FloatToCnMoney(Bill.Cost)", text(11, "left", true));
    foot.hline(0, w, 26, 0.5);
    foot.label(0, 27.5, 18, 5, "备　　注：", text(9));
    foot.field(18, 27.5, w - 18, 5, "Bill.Tmemo", text(9), true);
    foot.label(0, 34, w, 10,
               "说明：1. 本报价有效期为三十天；2. 交货期、付款方式及运输方式以双方签订的合同为准；"
               "3. 如有疑问，请与我公司联系。",
               top(grey(text(8.5))));
    foot.label(0, 47, 14, 6, "编制：", text(9.5));
    foot.field(14, 47, 40, 6, "Bill.Maker", text(9.5));
    foot.label(64, 47, 14, 6, "复核：", text(9.5));
    foot.field(78, 47, 40, 6, "Bill.Auditer", text(9.5));
    foot.label(128, 47, 14, 6, "日期：", text(9.5));
    foot.field(142, 47, 48, 6, "Bill.ProjDate", text(9.5));
    foot.label(95, 58, 40, 6, "报价单位（盖章）：", text(9.5, "right"));
    foot.field(135, 58, w - 135, 6, "Company.Name", text(9.5));

    pageFooter(r, "Bill.BillCode");
    Section rows = r.detail(7.5);
    rowCells(rows, 7.5, quotationColumns(), w);
    r.save(folder + "/Rpt_01.kreport");
}

void costSheet(const QString &folder)
{
    Report r("成本核算单", false);
    const double w = r.width;
    // The cost sheet has no rows to repeat: everything is in one 197.5 mm report header, and the
    // detail section has zero height.
    Section head = r.section("header-report", 197.5);
    heading(head, w, "成　本　核　算　单");
    infoTable(head, 38, 6.5,
              {{{0, 22, "报价单号", 73, "Bill.BillCode"}, {95, 22, "报价日期", 73, "Bill.ProjDate"}},
               {{0, 22, "工程名称", 168, "Bill.MasterProjName"}},
               {{0, 22, "项目名称", 73, "Bill.ProjName"}, {95, 22, "型　　号", 73, "Bill.ProjModel"}},
               {{0, 22, "客户名称", 73, "Bill.CoutName"}, {95, 22, "数　　量", 73, "=[Bill.Amount, Bill.Units].join(\" \")"}}},
              w);

    const QVector<Column> columns = {
        {40, "项　　目", "", "left"}, {64, "来源 / 计算方法", "", "left"}, {22, "费率", "", "right"},
        {32, "金额(元)", "", "right"}, {32, "备注", "", "left"}};
    // The titles run from 68 to 75.5, below the four-row info table that ends at 64. Eleven 8 mm
    // rows then reach 75.5 + 88 = 163.5.
    const double y0 = 68, rowH = 8;
    columnTitles(head, y0, 7.5, columns, w);
    struct Row {
        QString source;
        QString rate;
        QString amount;
    };
    // Each row holds a caption source, an optional rate key and an amount. The first caption falls
    // back to the literal text when FJCaption.LY01 is empty, through the expression's ||.
    const QVector<Row> chargeRows = {
        {"=FJCaption.LY01 || \"元件合计金额\"", "", "PlusCharge.ProjCost"},
        {"FJCaption.LY02", "PP2", "PlusCharge.PP2Money"},
        {"FJCaption.LY03", "PP3", "PlusCharge.PP3Money"},
        {"PlusCharge.KeTi", "", "PlusCharge.PP4Money"},
        {"FJCaption.LY05", "", "PlusCharge.PP5Money"},
        {"FJCaption.LY06", "PP6", "PlusCharge.PP6Money"},
        {"FJCaption.LY07", "PP7", "PlusCharge.PP7Money"},
        {"FJCaption.LY08", "", "PlusCharge.PP8Money"},
        {"FJCaption.LY09", "PP9", "PlusCharge.PP9Money"},
        {"FJCaption.LY10", "PP10", "PlusCharge.PP10Money"},
        {"FJCaption.LY11", "", "PlusCharge.PP11Money"},
    };
    double y = y0 + 7.5;
    for (int i = 0; i < chargeRows.size(); ++i) {
        const Row &row = chargeRows[i];
        // A two-digit number from 01 to 11 selects the row's FJCaption.XMnn caption and
        // PlusCharge.Remarknn note.
        const QString n = QString::number(i + 1).rightJustified(2, '0');
        const bool last = i + 1 == chargeRows.size();
        Text t = text(9, "left", last);
        // There is no thin rule above the first row, because the column titles' bottom rule is
        // already there.
        if (i > 0)
            head.hline(0, w, y, 0.3, Rule);
        head.field(1, y + 0.5, 38, rowH - 1, "FJCaption.XM" + n, t);
        // The fourth row, whose source is PlusCharge.KeTi, is set at 8 point; every source cell
        // wraps inside its box.
        Text source = text(i == 3 ? 8 : 9, "left", last);
        source.valign = "center";
        head.field(41, y + 0.5, 62, rowH - 1, row.source, source, false, true);
        if (!row.rate.isEmpty())
            head.field(105, y + 0.5, 20, rowH - 1, "=Q.fixed(PlusCharge." + row.rate + " * 100, 1) + \"%\"",
                       text(9, "right"));
        head.field(127, y + 0.5, 30, rowH - 1, row.amount, text(9, "right", last));
        head.field(159, y + 0.5, 30, rowH - 1, "PlusCharge.Remark" + n, text(8));
        y += rowH;
    }
    head.hline(0, w, y, 1);
    // y = 163.5
    head.label(0, y + 3, 30, 7, "调价系数：", text(10));
    head.field(30, y + 3, 40, 7, "Bill.Parameter", text(10));
    head.label(80, y + 3, 42, 7, "报价总额（小写）：", text(10, "left", true));
    head.field(122, y + 3, w - 122, 7, "=\"¥ \" + Q.fixed(Bill.Cost, 2) + \" 元\"", text(10, "left", true));
    head.label(0, y + 11, 40, 7, "报价总额（大写）：", text(10, "left", true));
    head.field(40, y + 11, w - 40, 7, "=Q.FloatToCnMoney(Bill.Cost)", text(10, "left", true));
    head.label(0, y + 23, 14, 6, "编制：", text(9.5));
    head.field(14, y + 23, 40, 6, "Bill.Maker", text(9.5));
    head.label(64, y + 23, 14, 6, "复核：", text(9.5));
    head.field(78, y + 23, 40, 6, "Bill.Auditer", text(9.5));
    head.label(128, y + 23, 14, 6, "日期：", text(9.5));
    head.field(142, y + 23, 48, 6, "Bill.ProjDate", text(9.5));

    pageFooter(r, "Bill.BillCode");
    r.detail(0);
    r.save(folder + "/Rpt_02.kreport");
}

const QVector<Column> &materialColumns()
{
    // The cost amount and margin columns have no stored field. They are computed per row as
    // InPrice × Amount and TMoney minus that, each fixed to two decimals.
    static const QVector<Column> c = {
        {9, "序号", "BillDetail.RowNo", "center"},
        {24, "名称", "BillDetail.GoodsName", "left", true},
        {30, "规格型号", "BillDetail.GoodsSpec", "left", true},
        {8, "单位", "BillDetail.Units", "center"},
        {19, "数量", "BillDetail.Amount", "right"},
        {17, "进价", "BillDetail.InPrice", "right"},
        {17, "售价", "BillDetail.OutPrice", "right"},
        {22, "进价金额", "=Q.fixed(BillDetail.InPrice * BillDetail.Amount, 2)", "right"},
        {22, "售价金额", "BillDetail.TMoney", "right"},
        {22, "毛利", "=Q.fixed(BillDetail.TMoney - BillDetail.InPrice * BillDetail.Amount, 2)", "right"},
    };
    return c;
}

void materialList(const QString &folder)
{
    Report r("材料清单", false);
    const double w = r.width;
    r.section("header-page-first", 0);
    Section pageHead = r.section("header-page-any", 15);
    pageHead.field(0, 0, w / 2, 5, "=\"材料清单（续）　\" + Bill.BillCode", text(9, "left", true));
    pageHead.field(w / 2, 0, w / 2, 5, "Company.Name", grey(text(8, "right")));
    columnTitles(pageHead, 7, 7, materialColumns(), w);

    // 67.5 mm is the column titles' 60.5 + 7. The three-row info table runs from 38 to 57.5.
    Section head = r.section("header-report", 67.5);
    heading(head, w, "材　料　清　单");
    infoTable(head, 38, 6.5,
              {{{0, 22, "工程名称", 73, "Bill.MasterProjName"}, {95, 22, "报价单号", 73, "Bill.BillCode"}},
               {{0, 22, "项目名称", 73, "Bill.ProjName"}, {95, 22, "日　　期", 73, "Bill.ProjDate"}},
               {{0, 22, "型　　号", 73, "Bill.ProjModel"}, {95, 22, "数　　量", 73, "=[Bill.Amount, Bill.Units].join(\" \")"}}},
              w);
    columnTitles(head, 60.5, 7, materialColumns(), w);

    Section foot = r.section("footer-report", 40);
    foot.hline(0, w, 0, 1);
    // in and out are expression fragments pasted into several footer fields below.
    const QString in = "Q.sumProduct(\"BillDetail.InPrice\", \"BillDetail.Amount\")";
    const QString out = "Q.sum(\"BillDetail.TMoney\")";
    foot.label(0, 2, 30, 6, "进价金额合计：", text(9.5, "left", true));
    foot.field(30, 2, 40, 6, "=Q.fixed(" + in + ", 2) + \" 元\"", text(9.5, "left", true));
    foot.label(95, 2, 30, 6, "售价金额合计：", text(9.5, "left", true));
    foot.field(125, 2, 65, 6, "=Q.fixed(" + out + ", 2) + \" 元\"", text(9.5, "left", true));
    foot.label(0, 9, 30, 6, "毛利合计：", text(9.5, "left", true));
    foot.field(30, 9, 40, 6, "=Q.fixed(" + out + " - " + in + ", 2) + \" 元\"", text(9.5, "left", true));
    foot.label(95, 9, 30, 6, "毛利率：", text(9.5, "left", true));
    // When the sales sum is zero the test is false and "-" is printed instead of dividing. With
    // sales 1000 and cost 800, it prints "20.00 %".
    foot.field(125, 9, 65, 6,
               "=" + out + " ? Q.fixed((" + out + " - " + in + ") / " + out + " * 100, 2) + \" %\" : \"-\"",
               text(9.5, "left", true));
    foot.hline(0, w, 16.5, 0.5);
    foot.label(0, 20, 14, 6, "编制：", text(9.5));
    foot.field(14, 20, 40, 6, "Bill.Maker", text(9.5));
    foot.label(64, 20, 14, 6, "复核：", text(9.5));
    foot.field(78, 20, 40, 6, "Bill.Auditer", text(9.5));
    foot.label(128, 20, 20, 6, "打印日期：", text(9.5));
    foot.field(148, 20, 42, 6, "=Q.today()", text(9.5));
    foot.label(0, 29, w, 6, "本清单为内部核算资料，请勿外传。", grey(text(8.5)));

    pageFooter(r, "Bill.BillCode");
    Section rows = r.detail(7.5);
    // Rows use 8.5 point text because ten columns share the 190 mm width.
    rowCells(rows, 7.5, materialColumns(), w, 8.5);
    r.save(folder + "/Rpt_03.kreport");
}

// A list over the rows of one set, across the page.
void list(const QString &folder, const QString &file, const QString &title, const QString &spaced,
          const QVector<Column> &columns)
{
    // Lists are printed across the page, so width is 277. The report header's 32.5 mm is the
    // column titles' 25 + 7.
    Report r(title, true);
    const double w = r.width;
    r.section("header-page-first", 0);
    Section pageHead = r.section("header-page-any", 15);
    pageHead.field(0, 0, w / 2, 5, "=\"" + title + "（续）\"", text(9, "left", true));
    pageHead.field(w / 2, 0, w / 2, 5, "Company.Name", grey(text(8, "right")));
    columnTitles(pageHead, 7, 7, columns, w);

    Section head = r.section("header-report", 32.5);
    head.field(0, 0, w, 7, "Company.Name", text(14, "center", true));
    head.field(0, 7, w, 4.5,
               "=\"地址：\" + Company.Address + \"　电话：\" + Company.Tel + \"　传真：\" + Company.Fax", grey(text(8, "center")));
    head.hline(0, w, 12.5, 1.5);
    head.hline(0, w, 13.3, 0.5);
    head.label(0, 14.5, w, 8, spaced, text(16, "center", true));
    head.field(0, 19, w, 5, "=\"打印日期：\" + Q.today() + \"　共 \" + Q.count() + \" 项\"", grey(text(8.5, "right")));
    columnTitles(head, 25, 7, columns, w);

    Section foot = r.section("footer-report", 7.5);
    foot.hline(0, w, 0, 1);
    foot.field(0, 1.5, w, 5, "=\"合计 \" + Q.count() + \" 项\"", text(9, "right", true));

    // The note is passed as an expression that quotes the title, so it prints as literal text.
    pageFooter(r, "=\"" + title + "\"");
    Section rows = r.detail(7.5);
    rowCells(rows, 7.5, columns, w, 8.5);
    r.save(folder + "/" + file);
}

// A courier slip on the upper part of the sheet: the sender from the company
// profile, the receiver from the current contact.
void courier(const QString &folder, const QString &file, const QString &title, const QString &receiverTitle,
             const QString &name, const QString &phone)
{
    Report r(title, false);
    const double w = r.width;
    Section s = r.section("header-report", 137.5);
    // The slip's frame runs from 0 to 122 mm. The dashed cut line at 130 mm and its caption still
    // fall inside the 137.5 mm header.
    const double bottom = 122;
    s.hline(0, w, 0, 1.5);
    s.hline(0, w, bottom, 1.5);
    s.vline(0, 0, bottom, 1.5);
    s.vline(w, 0, bottom, 1.5);
    s.label(4, 1.5, 90, 10, "快 递 寄 件 单", text(17, "left", true));
    s.label(110, 3, 22, 7, "寄件日期：", text(9.5, "right"));
    s.field(132, 3, 55, 7, "=Q.today()", text(9.5));
    s.hline(0, w, 13, 1);
    // The vertical divider at 95 mm splits the sender's half from the receiver's, from under the
    // heading down to the signature rule at 96.
    s.vline(95, 13, 96, 1);

    // x is the left edge of a half, 0 or 95. Labels start 2 mm in and values 20 mm in, 72 wide.
    // The address box is 11.5 mm tall and wraps, unlike the one-line rows around it.
    auto block = [&](double x, const QString &heading, const QString &person, const QString &tel, const QString &unit,
                     const QString &address, const QString &zip) {
        s.label(x + 0.5, 13.5, 94, 7, heading, filled(text(10, "center", true)));
        s.hline(x, x + 95, 21, 0.5);
        const double lx = x + 2, vx = x + 20, vw = 72;
        s.label(lx, 22.5, 18, 7, "姓　　名", text(9.5));
        s.field(vx, 22.5, vw, 7, person, text(12, "left", true));
        s.hline(x + 2, x + 93, 30, 0.3, Rule);
        s.label(lx, 30.5, 18, 7, "电　　话", text(9.5));
        s.field(vx, 30.5, vw, 7, tel, text(10.5));
        s.hline(x + 2, x + 93, 38, 0.3, Rule);
        s.label(lx, 38.5, 18, 7, "单　　位", text(9.5));
        s.field(vx, 38.5, vw, 7, unit, text(10.5, "left", true));
        s.hline(x + 2, x + 93, 46, 0.3, Rule);
        s.label(lx, 47.5, 18, 7, "地　　址", top(text(9.5)));
        s.field(vx, 47, vw, 11.5, address, top(text(10.5)), false, true);
        s.hline(x + 2, x + 93, 59, 0.3, Rule);
        s.label(lx, 60.5, 18, 8, "邮政编码", text(9.5));
        s.field(vx, 60.5, vw, 8, zip, text(12, "left", true));
        s.hline(x, x + 95, 71, 0.5);
    };
    block(0, "寄　件　人", "Company.Contact", "Company.Tel", "Company.Name", "Company.Address", "Company.Zip");
    // The receiver's name and phone come from the caller. The address falls back to province plus
    // city when Cout.Address is empty.
    block(95, receiverTitle, name, phone, "Cout.Name", "=Cout.Address || (Cout.Province + Cout.City)", "Cout.Zip");

    s.label(2, 73, 20, 7, "内件品名", text(9.5));
    s.label(22, 73, 71, 7, "文件资料", text(10.5));
    s.hline(2, 93, 81, 0.3, Rule);
    s.label(2, 83, 20, 7, "件　　数", text(9.5));
    s.label(22, 83, 71, 7, "1 件", text(10.5));
    s.label(97, 73, 22, 7, "客户编号", text(9.5));
    s.field(119, 73, 69, 7, "Cout.Code", text(10.5));
    s.hline(97, 188, 81, 0.3, Rule);
    s.label(97, 83, 22, 7, "传　　真", text(9.5));
    s.field(119, 83, 69, 7, "Cout.Fax", text(10.5));
    s.hline(0, w, 96, 1);
    s.label(4, 99, 90, 6, "寄件人签名：", text(9.5));
    s.label(99, 99, 90, 6, "收件人签名：", text(9.5));
    s.label(4, 112, 90, 6, "日期：　　年　　月　　日", text(9.5));
    s.label(99, 112, 90, 6, "日期：　　年　　月　　日", text(9.5));
    s.line(0, 130, w, 130, 0.5, Rule, "dash");
    s.label(0, 131, w, 5, "（沿虚线剪下，贴于快递封面）", grey(text(8, "center")));
    r.detail(0);
    r.save(folder + "/" + file);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The output folder is made absolute. Each template writer saves its own file there and prints
    // its path.
    const QString folder = argc > 1 ? QDir(argv[1]).absolutePath() : QDir::currentPath();
    quotation(folder);
    costSheet(folder);
    materialList(folder);
    list(folder, "Goods_List.kreport", "货物资料清单", "货　物　资　料　清　单",
         {{10, "序号", "Goods.RowNo", "center"},
          {26, "编号", "Goods.Code", "left"},
          {40, "名称", "Goods.Name", "left", true},
          {30, "型号", "Goods.Model", "left", true},
          {58, "规格", "Goods.Spec", "left", true},
          {12, "单位", "Goods.Units", "center"},
          {22, "进价(元)", "Goods.InPrice", "right"},
          {22, "售价(元)", "Goods.OutPrice", "right"},
          {32, "生产厂家", "Goods.Product", "left", true},
          {25, "备注", "Goods.TMemo", "left", true}});
    list(folder, "Cout_List.kreport", "往来单位清单", "往　来　单　位　清　单",
         {{10, "序号", "Cout.RowNo", "center"},
          {26, "编号", "Cout.Code", "left"},
          {56, "单位名称", "Cout.Name", "left", true},
          {18, "联系人", "Cout.Contact", "left"},
          {30, "电话", "Cout.Tel", "left"},
          {28, "传真", "Cout.Fax", "left"},
          {28, "手机", "Cout.Mobile", "left"},
          {61, "地址", "Cout.Address", "left", true},
          {20, "邮编", "Cout.Zip", "center"}});
    // The two courier templates differ only in the receiver. The business one joins the contact's
    // phone and mobile with " / ". The finance one falls back to a literal department name when
    // Cout.CFO is empty, and to Cout.Tel when Cout.CFOTel is empty.
    courier(folder, "YeWu_01.kreport", "快递寄件单（业务）", "收件人（业务联系人）", "Cout.Contact",
            "=[Cout.Tel, Cout.Mobile].filter(Boolean).join(\" / \")");
    courier(folder, "CaiWu_01.kreport", "快递寄件单（财务）", "收件人（财务联系人）", "=Cout.CFO || \"财务部\"",
            "=Cout.CFOTel || Cout.Tel");
    return 0;
}
