#pragma once
#include "ReportData.h"
#include <QDomDocument>
#include <QWidget>
#include <memory>

class KReportView;
class PreparedReport;
class QAction;
class QLabel;
class QToolBar;

// A prepared report on screen, with what an operator does with it: print
// (printer dialog), export to PDF, page through, zoom. Print and export
// prepare the report again from the same snapshot of the data.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Reads the data sets as they stand, prepares the template and shows its
    // first page. Failed expressions are reported in one error box; the
    // pages are shown all the same. name is the template's file name.
    void setReport(const QDomElement &content, const QString &name = QString());

    int pageCount() const;
    int currentPage() const; // from 1
    double zoom() const { return m_zoom; }
    QToolBar *toolBar() const { return m_toolBar; }

    void btnPrintClick();
    // Proposes the PDF name (see setPdfName) in the folder of the last
    // export, or the documents folder.
    void btnExportPdfClick();
    // The file name the PDF export proposes, such as
    // "PQ-2026-12-01-0001报价单.pdf"; characters a file name cannot hold
    // become "_".
    void setPdfName(const QString &name);
    const QString &pdfName() const { return m_pdfName; }
    // The PDF of the shown report; false when the file cannot be written.
    bool exportPdf(const QString &path);
    void moveToPage(int page);
    void setZoom(double zoom);
    void fitWidth();

private:
    QAction *addCommand(const char *name, const QString &caption, const QKeySequence &key, void (ReportPreview::*slot)());
    void first();
    void prior();
    void next();
    void last();
    void zoomIn();
    void zoomOut();
    void updatePageLabel();

    QToolBar *m_toolBar;
    KReportView *m_view;
    QLabel *lblPage;
    QDomDocument m_content;
    QString m_name;
    QString m_pdfName;
    std::shared_ptr<const ReportSnapshot> m_data;
    std::unique_ptr<PreparedReport> m_prepared;
    double m_zoom = 1.0;
};
