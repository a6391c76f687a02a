#pragma once
#include "ReportData.h"
#include <QDomDocument>
#include <QStringList>
#include <memory>

class KReportPreRenderer;
class ORODocument;
class QPrinter;
class ReportScriptObject;
class ReportScriptSource;

// A template prepared into pages from a snapshot of the data. The pages
// belong to this object; a view showing them must not outlive it. name (the
// template's file name) names the template in messages; without one, its
// title does.
class PreparedReport {
public:
    PreparedReport(const QDomElement &content, std::shared_ptr<const ReportSnapshot> data,
                   const QString &name = QString());
    ~PreparedReport();
    PreparedReport(const PreparedReport &) = delete;
    PreparedReport &operator=(const PreparedReport &) = delete;

    ORODocument *document() const;
    int pageCount() const;
    // Expressions that failed, and a template the engine could not read.
    const QStringList &errors() const { return m_errors; }

    // Draws every page (or the printer's page range) on the printer. The
    // engine scales the pages it draws in place, so a prepared report is
    // drawn once: print and export each prepare their own.
    bool render(QPrinter *printer);

private:
    std::unique_ptr<ReportScriptSource> m_scripts;
    std::unique_ptr<ReportScriptObject> m_script;
    std::unique_ptr<KReportPreRenderer> m_engine;
    QStringList m_errors;
    bool m_rendered = false;
};

// KReport and KProperty warn on every template they read about things they
// then handle (items a section hands on to its item plugins, the 0/1 their
// own designer writes for yes/no properties). Switched off once per process.
void QuietReportEngine();

// Prepared anew from the snapshot and drawn: a PDF file, or the printer.
bool ExportReportPdf(const QDomElement &content, const std::shared_ptr<const ReportSnapshot> &data, const QString &path,
                     const QString &name = QString());
bool PrintReport(const QDomElement &content, const std::shared_ptr<const ReportSnapshot> &data, QPrinter *printer,
                 const QString &name = QString());
