/*
 * Builds one small spreadsheet as .xlsx (with shared or inline strings), .xls and .csv, then
 * checks that the sheet reader and the import into T_Goods and T_Cout give the same result for
 * each. Each test gets a fresh TestFolder whose data module is opened in init. The field-to-header
 * mapping is set by writing sheet headers into FieldShow.Remark before the import window is
 * created. The window is then driven by clicking its import button. Message boxes it raises are
 * captured by a Messages::Recorder, so results are checked as box texts plus the rows left in the
 * table.
 */
#include "Messages.h"
#include "SheetImport.h"
#include "SheetReader.h"
#include "TestEnv.h"
#include "TfrmDM.h"
#include "TfrmImport.h"
#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSqlRecord>
#include <QtTest>
#include <memory>
#include <xlsxwriter.h>

namespace {

// A cell of a fixture sheet: empty (invalid), a number (double), a text, or
// a date (QDate).
using Row = QVector<QVariant>;

// Writes an .xls workbook with xlwt: argv[1] the file, argv[2] the rows as
// JSON (null empty, number, text, or {"date": "yyyy-mm-dd"}).
const char *const MakeXls = R"(
import datetime, json, sys
import xlwt
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Sheet1")
date_style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
for r, row in enumerate(json.loads(sys.argv[2])):
    for c, cell in enumerate(row):
        if cell is None:
            continue
        if isinstance(cell, dict):
            sheet.write(r, c, datetime.datetime.strptime(cell["date"], "%Y-%m-%d"), date_style)
        else:
            sheet.write(r, c, cell)
book.save(sys.argv[1])
)";

// The shared fixture is a header row with 名称 twice, then four data rows: a full row, a text where
// a number belongs, a row without a code, and a short row whose code is a number. The second 名称
// column is filled only in the first data row, which lets the import test see which duplicate
// column wins.
const QVector<Row> &MainSheet()
{
    static const QVector<Row> rows = {
        {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("进价"), QStringLiteral("日期"), QStringLiteral("名称")},
        {"G-1", QStringLiteral("螺栓"), 12.5, QDate(2024, 3, 5), QStringLiteral("螺栓2")},
        {"G-2", QVariant(), "abc", QVariant(), QVariant()},
        {QVariant(), QStringLiteral("垫片"), 7.0, QVariant(), QVariant()},
        {42.0, QStringLiteral("螺母")},
    };
    return rows;
}

// Writes each cell by its QVariant type: doubles as numbers, dates as datetimes with a yyyy-mm-dd
// format so readers see them as dates, and other valid values as strings. Invalid values are not
// written, which leaves the cell empty.
void writeXlsx(const QString &path, const QVector<Row> &rows, bool inlineStrings)
{
    lxw_workbook_options options = {};
    // constant_memory mode makes libxlsxwriter write strings inline instead of into the shared
    // string table, giving the reader a second xlsx layout. That mode also needs rows written in
    // ascending order, which the row-major loop below does.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant &v = rows[r][c];
            if (v.type() == QVariant::Double) {
                worksheet_write_number(sheet, r, c, v.toDouble(), nullptr);
            } else if (v.type() == QVariant::Date) {
                const QDate d = v.toDate();
                lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, r, c, &dt, date);
            } else if (v.isValid()) {
                worksheet_write_string(sheet, r, c, v.toString().toUtf8().constData(), nullptr);
            }
        }
    // The workbook is assembled into the file on close, so this is where a write error surfaces.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

// xls is written by the embedded Python script, with the rows passed on its command line as
// compact JSON. A date becomes an object holding an ISO date, a number a JSON number, other valid
// values text, and an empty cell null, which the script skips.
void writeXls(const QString &path, const QVector<Row> &rows)
{
    QJsonArray sheet;
    for (const Row &row : rows) {
        QJsonArray cells;
        for (const QVariant &v : row) {
            if (v.type() == QVariant::Date)
                cells.append(QJsonObject{{"date", v.toDate().toString(Qt::ISODate)}});
            else if (v.type() == QVariant::Double)
                cells.append(v.toDouble());
            else if (v.isValid())
                cells.append(v.toString());
            else
                cells.append(QJsonValue());
        }
        sheet.append(cells);
    }
    QProcess python;
    // Debian's own Python, where python3-xlwt is installed.
    python.start("/usr/bin/python3", {"-c", MakeXls, path, QString::fromUtf8(QJsonDocument(sheet).toJson(QJsonDocument::Compact))});
    // Waits at most 30 seconds; a non-zero exit fails the test with the script's stderr as the
    // message.
    QVERIFY(python.waitForFinished(30000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
}

// CSV carries no types, so dates are written as ISO text and everything else through CellText.
// Cells are joined with plain commas and each row ends in CRLF.
void writeCsv(const QString &path, const QVector<Row> &rows)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const Row &row : rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << (v.type() == QVariant::Date ? v.toDate().toString(Qt::ISODate) : CellText(v));
        f.write(cells.join(',').toUtf8() + "\r\n");
    }
}

// Maps a format tag to a file. xlsx-inline shares the xlsx extension and differs only in string
// storage, and any tag other than the three spreadsheet ones is written as CSV with the tag as
// extension. Every call writes to the same sheet.<ext> name inside the folder.
QString writeFixture(const QString &folder, const QString &format, const QVector<Row> &rows)
{
    const QString ext = format.startsWith("xlsx") ? "xlsx" : format;
    const QString path = folder + "/sheet." + ext;
    if (format == "xlsx")
        writeXlsx(path, rows, false);
    else if (format == "xlsx-inline")
        writeXlsx(path, rows, true);
    else if (format == "xls")
        writeXls(path, rows);
    else
        writeCsv(path, rows);
    return path;
}

// Sets the sheet header that the import matches to a table field; two fields may name the same
// header.
void setRemark(const QString &table, const QString &field, const QString &header)
{
    frmDM->qryAll().exec("update FieldShow set Remark = ? where TableName = ? and Field = ?", {header, table, field});
}

// Returns the T_Goods rows in ID order as Code|Name|Model|InPrice|Spec, printing a NULL price as
// null so it can be told apart from empty text.
QStringList goods()
{
    QStringList lines;
    for (const QSqlRecord &r : frmDM->qryAll().select(
             "select Code, Name, Model, InPrice, Spec from T_Goods where ID > 0 order by ID"))
        lines << QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                             r.value(3).isNull() ? "null" : r.value(3).toString(), r.value(4).toString()}.join('|');
    return lines;
}

} // namespace

// Import of workbooks in every format the open dialog offers.
class TestSheetImport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Captures the message boxes raised during a test so their texts can be compared instead of
    // being shown.
    std::unique_ptr<Messages::Recorder> m_boxes;

    // Data table shared by the per-format tests: one row per format tag handed to writeFixture.
    void formats()
    {
        QTest::addColumn<QString>("format");
        for (const char *f : {"xlsx", "xlsx-inline", "xls", "csv"})
            QTest::newRow(f) << QString(f);
    }

private slots:
    // Each test gets a new folder and data module and starts with an empty T_Goods; the recorder
    // is made last.
    void init()
    {
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
        frmDM->qryAll().exec("delete from T_Goods");
        m_boxes.reset(new Messages::Recorder);
    }
    // Teardown runs in reverse order: the import window before the recorder, and the data module
    // before the folder it was opened from.
    void cleanup()
    {
        delete frmImport;
        m_boxes.reset();
        delete frmDM;
        m_folder.reset();
    }

    void readsCellsByKind_data() { formats(); }
    void readsCellsByKind()
    {
        QFETCH(QString, format);
        std::unique_ptr<SheetReader> sheet = OpenSheet(writeFixture(m_folder->path(), format, MainSheet()));
        QCOMPARE(sheet->headers(), (QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("进价"),
                                               QStringLiteral("日期"), QStringLiteral("名称")}));
        // Four data rows, because the header row is not counted.
        QCOMPARE(sheet->dataRowCount(), qint64(4));
        QVector<QVariant> cells;
        // In every format the first data row reads back 12.5 and the date as ISO text.
        QVERIFY(sheet->nextRow(cells));
        QCOMPARE(cells.size(), 5);
        QCOMPARE(CellText(cells[2]), QString("12.5"));
        QCOMPARE(CellText(cells[3]), QString("2024-03-05"));
        QVERIFY(sheet->nextRow(cells));
        // The empty name cell of the second data row reads as an invalid QVariant, not as an empty
        // string.
        QVERIFY(!cells[1].isValid());
        QVERIFY(sheet->nextRow(cells));
        QVERIFY(sheet->nextRow(cells));
        // rowNumber counts the header as row 1, so the fourth data row is 5. Its code 42.0 is
        // shown without a decimal part.
        QCOMPARE(sheet->rowNumber(), qint64(5));
        QCOMPARE(CellText(cells[0]), QString("42"));
        // After the last row, nextRow returns false.
        QVERIFY(!sheet->nextRow(cells));
    }

    // Through the window: mapping kept in FieldShow.Remark, a header twice
    // in the sheet, two fields on one header, a bad number skipped.
    void importsThroughTheWindow_data() { formats(); }
    void importsThroughTheWindow()
    {
        QFETCH(QString, format);
        // Name and Model both map to 名称, which appears twice in the sheet, and Spec takes the date
        // column.
        setRemark("T_Goods", "Code", QStringLiteral("编号"));
        setRemark("T_Goods", "Name", QStringLiteral("名称"));
        setRemark("T_Goods", "Model", QStringLiteral("名称"));
        setRemark("T_Goods", "InPrice", QStringLiteral("进价"));
        setRemark("T_Goods", "Spec", QStringLiteral("日期"));
        frmImport = new TfrmImport;
        frmImport->OpenWorkbook(writeFixture(m_folder->path(), format, MainSheet()));
        frmImport->ImportTable = "T_Goods";
        frmImport->show();
        // The count label reports the four data rows of the opened workbook.
        QCOMPARE(Find<QLabel>(frmImport, "lblImport")->text(), QStringLiteral("Excel中共有 4 条数据。"));
        Find<QAbstractButton>(frmImport, "btnImport")->click();
        // G-2 is skipped and reported by its sheet row, 3 (counting the header as 1), because 进价
        // holds abc. The other three rows are stored.
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("导入数据：3条，跳过1条：\n第3行：“进价”的值“abc”不是数字")});
        // For the duplicated 名称, the later column wins when it has a value (螺栓2) and the earlier
        // one is kept when it is empty (垫片). A number cell gives code 42, 7.0 is stored as 7, and
        // an empty price stays NULL.
        QCOMPARE(goods(), (QStringList{QStringLiteral("G-1|螺栓2|螺栓2|12.5|2024-03-05"),
                                      QStringLiteral("|垫片|垫片|7|"), QStringLiteral("42|螺母|螺母|null|")}));
    }

    void headerOnlySheetImportsNothing_data() { formats(); }
    void headerOnlySheetImportsNothing()
    {
        QFETCH(QString, format);
        setRemark("T_Goods", "Name", QStringLiteral("名称"));
        frmImport = new TfrmImport;
        // Only the header row is written, so the sheet has no data rows.
        frmImport->OpenWorkbook(writeFixture(m_folder->path(), format, {MainSheet().first()}));
        frmImport->ImportTable = "T_Goods";
        frmImport->show();
        QCOMPARE(Find<QLabel>(frmImport, "lblImport")->text(), QStringLiteral("Excel中共有 0 条数据。"));
        Find<QAbstractButton>(frmImport, "btnImport")->click();
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("导入数据：0条")});
    }

    void unmappedImportIsRefused()
    {
        frmImport = new TfrmImport;
        frmImport->OpenWorkbook(writeFixture(m_folder->path(), "xlsx", MainSheet()));
        frmImport->ImportTable = "T_Goods";
        frmImport->show();
        Find<QAbstractButton>(frmImport, "btnImport")->click();
        // No remark is set for T_Goods here, so the import is refused with a single error box and
        // no row is stored.
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("导入错误，请确定字段映射的设置是合法的！")});
        QVERIFY(goods().isEmpty());
    }

    // Maps only name and code for T_Cout and imports from xls. With no price column mapped, G-2 is
    // not skipped and all four rows are added to whatever T_Cout already held.
    void contactsImport()
    {
        setRemark("T_Cout", "Name", QStringLiteral("名称"));
        setRemark("T_Cout", "Code", QStringLiteral("编号"));
        const int before = frmDM->qryAll().scalar("select count(*) from T_Cout").toInt();
        frmImport = new TfrmImport;
        frmImport->OpenWorkbook(writeFixture(m_folder->path(), "xls", MainSheet()));
        frmImport->ImportTable = "T_Cout";
        frmImport->show();
        Find<QAbstractButton>(frmImport, "btnImport")->click();
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("导入数据：4条")});
        QCOMPARE(frmDM->qryAll().scalar("select count(*) from T_Cout").toInt(), before + 4);
        // The duplicated 名称 resolves the same way as for goods.
        QCOMPARE(frmDM->qryAll().scalar("select Name from T_Cout where Code = 'G-1'").toString(), QStringLiteral("螺栓2"));
    }

    // A cancel part-way leaves the table as it was: one transaction.
    void cancelStoresNothing()
    {
        // A one-column sheet of 2000 names under the header 名称.
        QVector<Row> rows = {{QStringLiteral("名称")}};
        for (int i = 0; i < 2000; ++i)
            rows.append({QStringLiteral("货物%1").arg(i)});
        std::unique_ptr<SheetReader> sheet = OpenSheet(writeFixture(m_folder->path(), "xlsx", rows));
        qint64 calls = 0;
        // ImportSheet is called directly with Name on column 0. The progress callback keeps going
        // while fewer than 1500 rows are reported done and returns false to cancel after that.
        const ImportResult r = ImportSheet(frmDM->conQ, "T_Goods", {{"Name", 0}}, *sheet, [&](qint64 done) {
            ++calls;
            return done < 1500;
        });
        QVERIFY(r.cancelled);
        // Exactly three callbacks are made. T_Goods is empty afterwards even though rows were
        // processed before the cancel.
        QCOMPARE(calls, qint64(3));
        QVERIFY(goods().isEmpty());
    }
};

QTEST_MAIN(TestSheetImport)
#include "tst_sheetimport.moc"
