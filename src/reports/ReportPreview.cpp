/*
 * The preview widget puts a toolbar of named actions above a KReportView, keeps its own copy of
 * the template and a snapshot of the data, and owns the PreparedReport whose document the view
 * shows. Until setReport runs, pageCount is 0, the page label reads 0 / 0, and print and export
 * return at once on the null snapshot. Print and export prepare the report again from the stored
 * template and snapshot; they do not use the shown pages. The page label is refreshed after each
 * move and after each new report. Zoom is a scale transform on the view's QGraphicsView and
 * carries over from one report to the next.
 */
#include "ReportPreview.h"
#include "ConnectCommand.h"
#include "Messages.h"
#include "Modal.h"
#include "PreparedReport.h"
#include <KReportView>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// These are the bounds setZoom clamps to. Starting from 1.0, six zoomIn steps reach about 3.81;
// the seventh asks for about 4.77 and gets 4.0.
const double MinZoom = 0.25;
const double MaxZoom = 4.0;

// Where the operator put the last PDF, while the program runs.
QString &lastPdfFolder()
{
    // This is set up on the first call: the documents location if that folder exists, otherwise
    // the home folder. A successful export then overwrites it, so the choice lives only in memory.
    static QString folder = [] {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QDir(documents).exists() ? documents : QDir::homePath();
    }();
    return folder;
}

} // namespace

ReportPreview::ReportPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName("frxPreview");
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName("tbrPreview");
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each command becomes a toolbar action with an object name and a shortcut. An empty
    // QKeySequence leaves the action with no shortcut.
    addCommand("btnPrint", QStringLiteral("打印(&P)"), QKeySequence::Print, &ReportPreview::btnPrintClick);
    addCommand("btnExportPdf", QStringLiteral("导出PDF(&E)"), QKeySequence(), &ReportPreview::btnExportPdfClick);
    m_toolBar->addSeparator();
    addCommand("btnFirst", QStringLiteral("首页"), QKeySequence(Qt::CTRL + Qt::Key_Home), &ReportPreview::first);
    addCommand("btnPrior", QStringLiteral("上一页"), QKeySequence(Qt::Key_PageUp), &ReportPreview::prior);
    addCommand("btnNext", QStringLiteral("下一页"), QKeySequence(Qt::Key_PageDown), &ReportPreview::next);
    addCommand("btnLast", QStringLiteral("末页"), QKeySequence(Qt::CTRL + Qt::Key_End), &ReportPreview::last);
    lblPage = new QLabel(this);
    lblPage->setObjectName("lblPage");
    lblPage->setContentsMargins(8, 0, 8, 0);
    m_toolBar->addWidget(lblPage);
    m_toolBar->addSeparator();
    addCommand("btnZoomIn", QStringLiteral("放大"), QKeySequence::ZoomIn, &ReportPreview::zoomIn);
    addCommand("btnZoomOut", QStringLiteral("缩小"), QKeySequence::ZoomOut, &ReportPreview::zoomOut);
    addCommand("btnFitWidth", QStringLiteral("适合宽度"), QKeySequence(), &ReportPreview::fitWidth);

    m_view = new KReportView(this);
    m_view->setObjectName("rptView");
    // The render hints apply only when the scroll area really is a QGraphicsView. setZoom and
    // fitWidth make the same cast and do nothing without it.
    if (auto *view = qobject_cast<QGraphicsView *>(m_view->scrollArea()))
        view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);
    // No report is set yet, so currentPage and pageCount both give 0 here.
    updatePageLabel();
}

ReportPreview::~ReportPreview() = default;

QAction *ReportPreview::addCommand(const char *name, const QString &caption, const QKeySequence &key,
                                   void (ReportPreview::*slot)())
{
    QAction *action = m_toolBar->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(key);
    ConnectCommand(action, &QAction::triggered, this, slot);
    return action;
}

void ReportPreview::setReport(const QDomElement &content, const QString &name)
{
    m_name = name;
    // The template is deep-copied into a fresh document, so later changes to the caller's element
    // do not reach print or export.
    m_content = QDomDocument();
    m_content.appendChild(m_content.importNode(content, true));
    // The snapshot is taken once here and shared by the shown pages, print and export, so all
    // three show the same data.
    m_data = ReportSnapshot::take(m_content.documentElement());
    auto prepared = std::make_unique<PreparedReport>(m_content.documentElement(), m_data, m_name);
    // The view lets go of the old pages before they are freed.
    m_view->setDocument(prepared->document());
    // The old PreparedReport is freed only here, after the view has switched to the new document.
    m_prepared = std::move(prepared);
    // A report with no pages is not moved.
    if (m_prepared->pageCount() > 0)
        m_view->moveToFirstPage();
    // The current zoom is applied again, so a new report keeps the zoom the operator chose.
    setZoom(m_zoom);
    updatePageLabel();
    if (!m_prepared->errors().isEmpty())
        Messages::error(QStringLiteral("错误"),
                        QStringLiteral("报表中有表达式无法计算：\n") + m_prepared->errors().join(QLatin1Char('\n')));
}

int ReportPreview::pageCount() const
{
    return m_prepared ? m_prepared->pageCount() : 0;
}

int ReportPreview::currentPage() const
{
    // currentPage is 0 without a report. On page 1, prior asks for page 0, and moveToPage clamps
    // that to 1.
    return m_prepared ? m_view->currentPage() : 0;
}

void ReportPreview::moveToPage(int page)
{
    if (pageCount() == 0)
        return;
    // With 5 pages, next on page 5 asks for 6 and stays on 5.
    m_view->moveToPage(qBound(1, page, pageCount()));
    updatePageLabel();
}

void ReportPreview::first()
{
    moveToPage(1);
}

void ReportPreview::prior()
{
    moveToPage(currentPage() - 1);
}

void ReportPreview::next()
{
    moveToPage(currentPage() + 1);
}

void ReportPreview::last()
{
    moveToPage(pageCount());
}

void ReportPreview::updatePageLabel()
{
    lblPage->setText(QStringLiteral("第 %1 / %2 页").arg(currentPage()).arg(pageCount()));
}

void ReportPreview::setZoom(double zoom)
{
    // For example, zoomOut from 0.25 asks for 0.2 and is held at 0.25.
    m_zoom = qBound(MinZoom, zoom, MaxZoom);
    if (auto *view = qobject_cast<QGraphicsView *>(m_view->scrollArea()))
        view->setTransform(QTransform::fromScale(m_zoom, m_zoom));
}

void ReportPreview::zoomIn()
{
    setZoom(m_zoom * 1.25);
}

void ReportPreview::zoomOut()
{
    setZoom(m_zoom / 1.25);
}

void ReportPreview::fitWidth()
{
    auto *view = qobject_cast<QGraphicsView *>(m_view->scrollArea());
    // It returns when there is no scene or the scene has zero width, so the division below never
    // divides by zero.
    if (!view || !view->scene() || view->scene()->sceneRect().width() <= 0)
        return;
    // Example: a viewport 804 px wide and a scene 800 wide give (804 - 4) / 800 = 1.0.
    setZoom((view->viewport()->width() - 4) / view->scene()->sceneRect().width());
}

bool ReportPreview::exportPdf(const QString &path)
{
    // This is false before setReport. Otherwise the report is prepared again into the file.
    return m_data && ExportReportPdf(m_content.documentElement(), m_data, path, m_name);
}

void ReportPreview::btnExportPdfClick()
{
    if (!m_data)
        return;
    QFileDialog dialog(this, QStringLiteral("导出PDF"));
    dialog.setObjectName("dlgExportPdf");
    // Qt's own dialog is used instead of the platform's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF 文件 (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(lastPdfFolder());
    // Without a name from setPdfName, the dialog proposes no file name.
    if (!m_pdfName.isEmpty())
        dialog.selectFile(m_pdfName);
    // On cancel or when no file is chosen, nothing is written and the remembered folder stays as
    // it was.
    if (ShowModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    if (!exportPdf(path)) {
        Messages::error(QStringLiteral("错误"), QStringLiteral("无法写入文件：%1").arg(path));
        return;
    }
    // The folder is remembered only after the file was written.
    lastPdfFolder() = QFileInfo(path).absolutePath();
}

void ReportPreview::setPdfName(const QString &name)
{
    // Backslash, slash, colon, asterisk, question mark, double quote, angle brackets, the bar and
    // control characters 0 to 31 each become "_", so "A/B:C" gives "A_B_C".
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    m_pdfName = QString(name).replace(forbidden, QStringLiteral("_"));
}

void ReportPreview::btnPrintClick()
{
    if (!m_data)
        return;
    // The printer dialog edits this printer, and PrintReport then prepares the report onto it.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName("dlgPrint");
    if (ShowModal(&dialog) != QDialog::Accepted)
        return;
    if (!PrintReport(m_content.documentElement(), m_data, &printer, m_name))
        Messages::error(QStringLiteral("错误"), QStringLiteral("打印失败。"));
}
