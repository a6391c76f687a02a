/*
 * Imports a workbook's rows into T_Goods or T_Cout after the operator pairs each shown field with
 * a workbook header. ImportList creates the single dialog on first use, lets the operator pick a
 * file, has OpenWorkbook read its headers and row count, sets ImportTable and shows the dialog
 * modally. Showing filters frmDM->tblFieldShow to that table's shown fields and binds it to the
 * grid, whose second column edits Remark through a list of the headers; closing posts any pending
 * edit and unbinds the dataset. Importing opens the file again by its path, builds the mapping
 * from the stored pairings and feeds the rows to ImportSheet under a cancellable progress dialog.
 */
#include "TfrmImport.h"
#include "AppError.h"
#include "DataGrid.h"
#include "GridLayout.h"
#include "Messages.h"
#include "Modal.h"
#include "Program.h"
#include "SheetImport.h"
#include "SheetReader.h"
#include "TfrmDM.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>

TfrmImport *frmImport = nullptr;

namespace {

// Shown when the mapping is empty and also for any AppError raised while the sheet is opened or
// imported, since one catch handles both.
const QString MappingError = QStringLiteral("导入错误，请确定字段映射的设置是合法的！");

// The "Excel字段" cells: an editable list of the workbook's headers, with
// an empty entry for "not imported".
class HeaderDelegate : public QStyledItemDelegate {
public:
    // Holds a pointer, not a copy, so each editor lists the headers of the workbook most recently
    // passed to OpenWorkbook.
    HeaderDelegate(const QStringList *headers, QObject *parent) : QStyledItemDelegate(parent), m_headers(headers) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        // Index 0 is the empty entry; choosing it stores an empty Remark.
        box->addItem(QString());
        box->addItems(*m_headers);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // A stored header that is absent from this workbook makes findText return -1, which qMax
        // turns into 0, the empty entry.
        box->setCurrentIndex(qMax(0, box->findText(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    const QStringList *m_headers;
};

// Gives the stored count and, when rows were skipped, each collected reason on its own line;
// reasons can be fewer than skipped rows, so 3 skipped with 2 reasons prints both reasons followed
// by an ellipsis line.
QString resultText(const ImportResult &r)
{
    QString text = QStringLiteral("导入数据：%1条").arg(r.stored);
    if (r.skipped > 0) {
        text += QStringLiteral("，跳过%1条").arg(r.skipped);
        text += QStringLiteral("：\n") + r.reasons.join('\n');
        if (r.skipped > r.reasons.size())
            text += QStringLiteral("\n……");
    }
    return text;
}

} // namespace

TfrmImport::TfrmImport(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmImport");
    setWindowTitle(QStringLiteral("设置字段映射"));

    lblImport = new QLabel(this);
    lblImport->setObjectName("lblImport");
    auto *note = new QLabel(QStringLiteral("注意：如有疑问，请查看帮助文件。"), this);
    note->setStyleSheet("color: blue; font-weight: bold;");

    dbgrdhImport = new DataGrid(this);
    dbgrdhImport->setObjectName("dbgrdhImport");
    GridColumn name;
    name.field = "Name";
    name.title = QStringLiteral("程序字段");
    name.width = 160;
    name.readOnly = true;
    GridColumn remark;
    remark.field = "Remark";
    remark.title = QStringLiteral("Excel字段");
    remark.width = 200;
    dbgrdhImport->setGridColumns({name, remark});
    dbgrdhImport->setFitColumnsToWidth(true);
    dbgrdhImport->setItemDelegateForColumn(1, new HeaderDelegate(&m_headers, dbgrdhImport));
    dbgrdhImport->setEditTriggers(QAbstractItemView::AllEditTriggers);

    auto *progressNote = new QLabel(QStringLiteral("导入时显示进度，取消则不导入任何数据。"), this);
    btnHelp = new QPushButton(QStringLiteral("帮助文件 (&H)"), this);
    btnHelp->setObjectName("btnHelp");
    btnImport = new QPushButton(QStringLiteral("导入 (&I)"), this);
    btnImport->setObjectName("btnImport");
    btnQuit = new QPushButton(QStringLiteral("退出 (&Q)"), this);
    btnQuit->setObjectName("btnQuit");
    // With no auto-default button, pressing Enter while editing the grid clicks none of these.
    for (QPushButton *b : {btnHelp, btnImport, btnQuit})
        b->setAutoDefault(false);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmImport::btnHelpClick);
    connect(btnImport, &QPushButton::clicked, this, [this] { Messages::RunReported([this] { btnImportClick(); }); });
    connect(btnQuit, &QPushButton::clicked, this, &TfrmImport::btnQuitClick);

    auto *top = new QHBoxLayout;
    top->addWidget(lblImport);
    top->addStretch(1);
    top->addWidget(note);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(progressNote, 1);
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgrdhImport, 1);
    layout->addLayout(buttons);
    resize(520, 520);
}

TfrmImport::~TfrmImport()
{
    // The global is cleared only while it still points here, so ImportList builds a new dialog
    // after this one is deleted.
    if (frmImport == this)
        frmImport = nullptr;
}

void TfrmImport::OpenWorkbook(const QString &path)
{
    // OpenSheet throws before anything is assigned, so an unreadable file keeps the previous path
    // and headers; the reader is released at return and btnImportClick opens the file again.
    std::unique_ptr<SheetReader> sheet = OpenSheet(path);
    m_workbook = path;
    m_headers = sheet->headers();
    lblImport->setText(QStringLiteral("Excel中共有 %1 条数据。").arg(sheet->dataRowCount()));
}

void TfrmImport::showEvent(QShowEvent *event)
{
    // Runs on every showing, so the field filter follows the ImportTable that ImportList set for
    // this import.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmImport::FormShow()
{
    DataSet *fields = frmDM->tblFieldShow;
    // Picks the rows with show = 1 for the table named in ImportTable, so ImportTable must be set
    // before the dialog is shown.
    fields->setFilter("show = 1 and tablename = " + QuotedFilterText(ImportTable));
    fields->setFiltered(true);
    if (!fields->isActive())
        fields->open();
    dbgrdhImport->setDataSet(fields);
}

void TfrmImport::done(int result)
{
    // reject, Escape and the quit button all end in done, so FormClose runs whichever way the
    // modal dialog closes.
    FormClose();
    QDialog::done(result);
}

void TfrmImport::FormClose()
{
    // An editor still open writes its choice into the dataset first, so the choice is posted
    // rather than lost.
    dbgrdhImport->commitEdit();
    DataSet *fields = frmDM->tblFieldShow;
    Messages::RunReported([fields] {
        if (fields->isEditing())
            fields->post();
    });
    // tblFieldShow belongs to frmDM and outlives this dialog, so its filter is lifted before the
    // grid lets go of it.
    fields->setFiltered(false);
    dbgrdhImport->setDataSet(nullptr);
    // ImportList calls OpenWorkbook again before each showing, which sets the path anew.
    m_workbook.clear();
}

void TfrmImport::btnImportClick()
{
    // A choice still open in the grid counts.
    dbgrdhImport->commitEdit();
    // MappingFromFieldShow is given the connection frmDM->conQ, not this dataset, so an unposted
    // choice would not reach the mapping.
    if (frmDM->tblFieldShow->isEditing())
        frmDM->tblFieldShow->post();

    ImportResult result;
    try {
        // Headers and rows are read from the same sheet of one opening.
        std::unique_ptr<SheetReader> sheet = OpenSheet(m_workbook);
        const QVector<ImportMapping> mapping = MappingFromFieldShow(frmDM->conQ, ImportTable, sheet->headers());
        // An empty mapping stops the import before any row is read.
        if (mapping.isEmpty())
            throw AppError(MappingError);
        QProgressDialog progress(QStringLiteral("正在导入数据……"), QStringLiteral("取消"), 0,
                                 int(qMin<qint64>(sheet->dataRowCount(), INT_MAX)), this);
        progress.setObjectName("dlgProgress");
        progress.setWindowTitle(QStringLiteral("导入数据"));
        progress.setWindowModality(Qt::WindowModal);
        // The dialog appears only when the import is expected to take longer than 300 ms.
        progress.setMinimumDuration(300);
        const qint64 total = sheet->dataRowCount();
        result = ImportSheet(frmDM->conQ, ImportTable, mapping, *sheet, [&](qint64 done) {
            progress.setValue(int(qMin<qint64>(done, progress.maximum())));
            progress.setLabelText(QStringLiteral("已导入 %1 / %2 条").arg(done).arg(total));
            // Lets the dialog repaint and take a click on Cancel in the middle of the import; the
            // callback then returns false, and the outcome is read from result.cancelled.
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    } catch (const AppError &) {
        Messages::information(QStringLiteral("提示"), MappingError);
        return;
    }
    if (result.cancelled) {
        Messages::information(QStringLiteral("提示"), QStringLiteral("导入已取消，没有导入任何数据。"));
        return;
    }
    // Any table name other than T_Cout, compared without case, refreshes tblT_Goods; a closed
    // dataset is left closed.
    DataSet *target = ImportTable.compare("T_Cout", Qt::CaseInsensitive) == 0 ? frmDM->tblT_Cout : frmDM->tblT_Goods;
    if (target->isActive())
        target->refresh();
    Messages::information(QStringLiteral("提示"), resultText(result));
}

void TfrmImport::btnHelpClick()
{
    // Help.chm is looked up in the current working directory, which need not be the program's
    // folder.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().filePath("Help.chm")));
}

void TfrmImport::btnQuitClick()
{
    reject();
}

void ImportList(const QString &table)
{
    Messages::RunReported([table] {
        // The dialog is created once, parented to the main form, and reused by every later import.
        if (!frmImport)
            frmImport = new TfrmImport(MainForm());
        QFileDialog dlgOpen1(MainForm(), QStringLiteral("打开"), QDir::currentPath());
        dlgOpen1.setObjectName("dlgOpen1");
        dlgOpen1.setOption(QFileDialog::DontUseNativeDialog);
        dlgOpen1.setAcceptMode(QFileDialog::AcceptOpen);
        dlgOpen1.setFileMode(QFileDialog::ExistingFile);
        dlgOpen1.setNameFilters({QStringLiteral("Microsoft Excel 工作簿 (*.xlsx *.xls)"),
                                 QStringLiteral("CSV 文件 (*.csv)")});
        // Cancelling or selecting nothing ends quietly, and the mapping window is not shown.
        if (ShowModal(&dlgOpen1) != QDialog::Accepted || dlgOpen1.selectedFiles().isEmpty()
            || dlgOpen1.selectedFiles().first().isEmpty())
            return;
        // If OpenWorkbook throws, ImportTable keeps its old value, the mapping window is not
        // shown, and the exception goes to RunReported.
        frmImport->OpenWorkbook(dlgOpen1.selectedFiles().first());
        // Set after the workbook has opened and before ShowModal, because showing filters the
        // fields by it.
        frmImport->ImportTable = table;
        ShowModal(frmImport);
    });
}
