/*
 * Checks each export format byte for byte or by structure against one sample table that holds
 * Chinese text, quotes, commas, markup, line breaks, tabs, an empty value and text inside a number
 * column. Plain formats (CSV, text, HTML) are compared whole, RTF is scanned for 7-bit bytes and
 * balanced groups, and the Excel workbook is unpacked with minizip and its shared strings, cells
 * and styles are parsed. Other slots cover the error raised for a path that cannot be written, the
 * mapping from dialog filters to export kinds, and the rule for appending an extension. All files
 * go to one temporary folder that lasts for the whole run.
 */
#include "AppError.h"
#include "ExportFileTypes.h"
#include "ExportWriters.h"
#include <QLibrary>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// Lets ExportKind travel through QVariant, which QTest::addColumn and QFETCH need for the kind
// columns.
Q_DECLARE_METATYPE(ExportKind)

// Chinese text, quotes, a comma, markup, a line break, a tab, an empty
// number and text in a number column.
static ExportTable Sample()
{
    // The price column has 2 decimals and the quantity column has -1, which means the value keeps
    // its own format. So 12.5 is written as 12.50, while 3 and 2.25 stay as they are.
    ExportTable t;
    t.columns = {{"名称", false, -1}, {"规格", false, -1}, {"单价", true, 2}, {"数量", true, -1}};
    t.rows = {
        {"断路器 \"DZ47\"", "C16, 3P", 12.5, 3},
        {"接触器\n交流", "a\tb", QVariant(), 10},
        {"<b>&</b>", "{1}\\", "n/a", 2.25},
    };
    return t;
}

// One part of a zip file, read with the minizip library that the Excel writer
// itself loads (a second zip library in the process would take over its
// functions). minizip's unzip API: 0 is success.
static QByteArray ZipPart(const QString &zipPath, const char *name)
{
    using Open = void *(*)(const void *);
    using Locate = int (*)(void *, const char *, int);
    using Handle = int (*)(void *);
    using Read = int (*)(void *, void *, unsigned);
    // Version 1 picks the versioned minizip library. Any function that fails to resolve stops the
    // whole run with the loader's error, so no test can pass on an empty part.
    QLibrary lib("minizip", 1);
    const auto open = reinterpret_cast<Open>(lib.resolve("unzOpen64"));
    const auto locate = reinterpret_cast<Locate>(lib.resolve("unzLocateFile"));
    const auto openCurrent = reinterpret_cast<Handle>(lib.resolve("unzOpenCurrentFile"));
    const auto read = reinterpret_cast<Read>(lib.resolve("unzReadCurrentFile"));
    const auto closeCurrent = reinterpret_cast<Handle>(lib.resolve("unzCloseCurrentFile"));
    const auto close = reinterpret_cast<Handle>(lib.resolve("unzClose"));
    if (!open || !locate || !openCurrent || !read || !closeCurrent || !close)
        qFatal("minizip: %s", qPrintable(lib.errorString()));
    // A missing archive, or a part that cannot be found or opened, gives an empty array. The XML
    // readers then see no elements and the later compares fail.
    void *zip = open(QFile::encodeName(zipPath).constData());
    QByteArray data;
    // The third argument, 1, asks for a case-sensitive name match.
    if (zip && locate(zip, name, 1) == 0 && openCurrent(zip) == 0) {
        char buffer[4096];
        int n;
        // Reads in 4096-byte chunks until read returns 0 at the end or a negative value on error.
        while ((n = read(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        closeCurrent(zip);
    }
    if (zip)
        close(zip);
    return data;
}

class TestExportWriters : public QObject {
    Q_OBJECT
private slots:
    void textFormats_data();
    void textFormats();
    void rtf();
    void xlsx();
    void unwritableFileRaises_data();
    void unwritableFileRaises();
    void fileTypes_data();
    void fileTypes();
    void extensionAppended_data();
    void extensionAppended();

private:
    // One temporary folder serves every slot and is removed with the test object. The rows of
    // textFormats use distinct file names so they cannot read each other's output.
    QTemporaryDir m_dir;
};

void TestExportWriters::textFormats_data()
{
    QTest::addColumn<ExportKind>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("expected");
    // A UTF-8 byte order mark comes first. A field is quoted only when it holds a quote, comma or
    // line break, and an inner quote is doubled. A tab stays unquoted, and the empty value becomes
    // an empty field between commas.
    QTest::newRow("csv") << ExportKind::Csv << "货物列表.csv"
                         << QByteArray("\xEF\xBB\xBF") + QString("名称,规格,单价,数量\r\n"
                                                                 "\"断路器 \"\"DZ47\"\"\",\"C16, 3P\",12.50,3\r\n"
                                                                 "\"接触器\n交流\",a\tb,,10\r\n"
                                                                 "<b>&</b>,{1}\\,n/a,2.25\r\n").toUtf8();
    // The text form has no quoting. A line break or tab inside a value becomes a space so each
    // record stays on one tab-separated line, and the empty price is an empty field.
    QTest::newRow("txt") << ExportKind::Text << "货物列表.txt"
                         << QString("名称\t规格\t单价\t数量\r\n"
                                    "断路器 \"DZ47\"\tC16, 3P\t12.50\t3\r\n"
                                    "接触器 交流\ta b\t\t10\r\n"
                                    "<b>&</b>\t{1}\\\tn/a\t2.25\r\n").toUtf8();
    // The title is the file name without its extension. Quotes and markup are escaped as entities,
    // a line break becomes <br>, a tab is left as is, and number columns are right-aligned even
    // when their value is empty or text.
    QTest::newRow("html") << ExportKind::Html << "货物列表.htm"
                          << QString("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                                     "<title>货物列表</title>\r\n</head>\r\n<body>\r\n"
                                     "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\r\n"
                                     "<tr><th>名称</th><th>规格</th><th>单价</th><th>数量</th></tr>\r\n"
                                     "<tr><td>断路器 &quot;DZ47&quot;</td><td>C16, 3P</td>"
                                     "<td align=\"right\">12.50</td><td align=\"right\">3</td></tr>\r\n"
                                     "<tr><td>接触器<br>交流</td><td>a\tb</td>"
                                     "<td align=\"right\"></td><td align=\"right\">10</td></tr>\r\n"
                                     "<tr><td>&lt;b&gt;&amp;&lt;/b&gt;</td><td>{1}\\</td>"
                                     "<td align=\"right\">n/a</td><td align=\"right\">2.25</td></tr>\r\n"
                                     "</table>\r\n</body>\r\n</html>\r\n").toUtf8();
}

void TestExportWriters::textFormats()
{
    QFETCH(ExportKind, kind);
    QFETCH(QString, file);
    QFETCH(QByteArray, expected);
    const QString path = m_dir.filePath(file);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // If the writer opened without truncating, the tail of these 4096 bytes would remain and the
    // whole-file compare would fail.
    old.write(QByteArray(4096, 'x')); // an older, longer export is replaced whole
    old.close();
    WriteExport(kind, path, Sample());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), expected);
}

void TestExportWriters::rtf()
{
    const QString path = m_dir.filePath("list.rtf");
    WriteExport(ExportKind::Rtf, path, Sample());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    // After the opening group, every brace must be balanced. The group that returns depth to zero
    // must close at the last non-blank byte, so nothing trails the document.
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.trimmed().endsWith('}'));
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        QVERIFY2(static_cast<uchar>(rtf[i]) < 0x80, "RTF must be 7-bit");
        if (rtf[i] == '\\')
            ++i; // an escaped brace or backslash
        else if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth == 0)
            QCOMPARE(i, rtf.trimmed().size() - 1);
    }
    QCOMPARE(depth, 0);
    // Four rows: the title row plus the three sample rows.
    QCOMPARE(rtf.count("\\row"), 4);
    QVERIFY(rtf.contains("{\\b \\u21517?\\u31216?}\\cell"));                  // 名称, bold
    QVERIFY(rtf.contains("{\\u26029?\\u-29201?\\u22120? \"DZ47\"}\\cell")); // 断路器: 路 is above 0x7fff
    QVERIFY(rtf.contains("\\line "));
    QVERIFY(rtf.contains("\\qr{12.50}\\cell"));
    QVERIFY(rtf.contains("{\\{1\\}\\\\}\\cell"));
}

void TestExportWriters::xlsx()
{
    const QString path = m_dir.filePath("货物列表.xlsx");
    WriteExport(ExportKind::Excel, path, Sample());
    QStringList strings;
    // Shared strings are listed in first-use order: the four titles, then text cells row by row.
    // n/a gets index 10 and the numeric and empty cells add nothing.
    QXmlStreamReader shared(ZipPart(path, "xl/sharedStrings.xml"));
    while (!shared.atEnd()) {
        if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == QLatin1String("t"))
            strings.append(shared.readElementText());
    }
    QCOMPARE(strings, QStringList({"名称", "规格", "单价", "数量", "断路器 \"DZ47\"", "C16, 3P", "接触器\n交流", "a\tb",
                                   "<b>&</b>", "{1}\\", "n/a"}));

    // Numbers as numbers, text as shared strings, nothing for an empty value.
    QMap<QString, QPair<QString, QString>> cells;
    // A <c> element's r and t attributes are remembered, and only a following <v> records them.
    // Cells without a value element therefore never enter the map.
    QXmlStreamReader sheet(ZipPart(path, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value("r").toString();
            type = sheet.attributes().value("t").toString();
        } else if (sheet.isStartElement() && sheet.name() == QLatin1String("v")) {
            cells[ref] = {type, sheet.readElementText()};
        }
    }
    // A cell of type s holds an index into the shared strings, and index 0 is the first title.
    QCOMPARE(cells.value("A1"), qMakePair(QString("s"), QString("0")));
    QCOMPARE(cells.value("C2"), qMakePair(QString(), QString("12.5")));
    QCOMPARE(cells.value("D2"), qMakePair(QString(), QString("3")));
    QVERIFY(!cells.contains("C3"));
    QCOMPARE(cells.value("D4"), qMakePair(QString(), QString("2.25")));
    // Text inside a number column is still stored as a shared string; index 10 is n/a.
    QCOMPARE(cells.value("C4"), qMakePair(QString("s"), QString("10")));
    // Sixteen cells (four titles and three rows of four) minus the empty price at C3.
    QCOMPARE(cells.size(), 4 * 4 - 1);
    // The price column's decimals are its cells' number format.
    QVERIFY(ZipPart(path, "xl/styles.xml").contains("formatCode=\"0.00\""));
}

// Every export kind, including the zip-based Excel writer, must report a write failure in the same
// way.
void TestExportWriters::unwritableFileRaises_data()
{
    QTest::addColumn<ExportKind>("kind");
    QTest::newRow("xlsx") << ExportKind::Excel;
    QTest::newRow("csv") << ExportKind::Csv;
    QTest::newRow("html") << ExportKind::Html;
    QTest::newRow("rtf") << ExportKind::Rtf;
    QTest::newRow("txt") << ExportKind::Text;
}

void TestExportWriters::unwritableFileRaises()
{
    QFETCH(ExportKind, kind);
    // A path below a regular file cannot be written, whoever runs the test.
    QFile plain(m_dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The file plain exists, so plain/list.out has a regular file as its parent folder and cannot
    // be created.
    const QString path = m_dir.filePath("plain/list.out");
    try {
        WriteExport(kind, path, Sample());
        QFAIL("no error raised");
    } catch (const AppError &e) {
        // The message is a fixed prefix naming the path. The second check requires a non-empty
        // reason after it.
        QVERIFY2(e.message().startsWith(QString("无法写入文件“%1”：").arg(path)), qPrintable(e.message()));
        QVERIFY(e.message().size() > QString("无法写入文件“%1”：").arg(path).size());
    }
}

void TestExportWriters::fileTypes_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<ExportKind>("kind");
    QTest::addColumn<QString>("extension");
    QTest::newRow("excel") << "Microsoft Excel Workbook (*.xlsx)" << ExportKind::Excel << "xlsx";
    QTest::newRow("csv") << "Comma separated values (*.csv)" << ExportKind::Csv << "csv";
    QTest::newRow("html") << "HTML file (*.htm)" << ExportKind::Html << "htm";
    QTest::newRow("rtf") << "Rich Text Format (*.rtf)" << ExportKind::Rtf << "rtf";
    QTest::newRow("txt") << "Text files (*.txt)" << ExportKind::Text << "txt";
    // A filter that matches no type falls back to the first entry, Excel.
    QTest::newRow("unknown is the first") << "All files (*)" << ExportKind::Excel << "xlsx";
}

void TestExportWriters::fileTypes()
{
    QFETCH(QString, filter);
    QFETCH(ExportKind, kind);
    QFETCH(QString, extension);
    // The order of this list is the dialog's filter order, and ExportFileTypes()[i] in the grid
    // tests relies on the same indexes.
    QCOMPARE(ExportFilterList(), QString("Microsoft Excel Workbook (*.xlsx);;Comma separated values (*.csv);;"
                                         "HTML file (*.htm);;Rich Text Format (*.rtf);;Text files (*.txt)"));
    const ExportFileType &type = ExportFileTypeOf(filter);
    QCOMPARE(type.kind, kind);
    QCOMPARE(type.extension, extension);
}

void TestExportWriters::extensionAppended_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain name") << "report" << "xlsx" << "report.xlsx";
    // An existing extension is recognised without regard to case and is left unchanged.
    QTest::newRow("upper-case extension kept") << "report.XLSX" << "xlsx" << "report.XLSX";
    // Only a dot followed by the extension counts, so a name that merely ends with the letters
    // still gets .xlsx appended.
    QTest::newRow("ends like the extension") << "myxlsx" << "xlsx" << "myxlsx.xlsx";
    QTest::newRow("old excel name") << "myxls" << "xlsx" << "myxls.xlsx";
    QTest::newRow("old Excel name") << "report.xls" << "xlsx" << "report.xls.xlsx";
    QTest::newRow("chinese name") << "项目构成明细表" << "csv" << "项目构成明细表.csv";
    QTest::newRow("other type") << "list.txt" << "htm" << "list.txt.htm";
    // Only the last path component is checked, so a dot in a folder name does not count as the
    // file's extension.
    QTest::newRow("folder name not the file's") << "/tmp/a.csv/list" << "csv" << "/tmp/a.csv/list.csv";
}

void TestExportWriters::extensionAppended()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QCOMPARE(WithExportExtension(name, extension), expected);
}

QTEST_GUILESS_MAIN(TestExportWriters)
#include "tst_exportwriters.moc"
