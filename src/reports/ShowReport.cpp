/*
 * Template files are located here and shown. frxReport1 is a single process-wide ReportComponent.
 * ShowReport loads the named template from the reports folder into it, then hands its content to a
 * modal TfrmPreview with a proposed PDF name. The reports folder is the data place's Reports
 * subfolder unless SetReportsFolder set a non-empty override.
 */
#include "ShowReport.h"
#include "DataFolder.h"
#include "DataSet.h"
#include "Modal.h"
#include "Program.h"
#include "ReportData.h"
#include "ReportPreview.h"
#include "ReportTemplate.h"
#include "TfrmDM.h"
#include "TfrmPreview.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString &folderOverride()
{
    // Empty means no override, so SetReportsFolder("") brings back the default.
    static QString folder;
    return folder;
}

QString numbered(const char *pattern, int entry)
{
    // The entry is zero-padded to two digits: 3 gives "Rpt_03.kreport", while 123 stays
    // "Rpt_123.kreport".
    return QString::fromLatin1(pattern).arg(entry, 2, 10, QLatin1Char('0'));
}

// The file name a PDF export proposes: the report's caption (its title, or
// the template's name), after the bill's code when the template prints a
// bill.
QString pdfName(const QDomElement &content, const QString &templateName)
{
    QString caption = content.firstChildElement(QStringLiteral("report:title")).text().trimmed();
    if (caption.isEmpty())
        caption = QFileInfo(templateName).completeBaseName();
    const QMap<QString, QStringList> sets = ReferencedFields(content);
    const bool bill = sets.contains(QStringLiteral("Bill")) || sets.contains(QStringLiteral("BillDetail"))
        || sets.contains(QStringLiteral("PlusCharge"));
    QString code;
    // The code is taken only when the bill table is active with a current record; otherwise the
    // name is the caption alone.
    if (bill && frmDM && frmDM->tblT_Bill->isActive() && frmDM->tblT_Bill->recNo() >= 0)
        code = frmDM->tblT_Bill->text(QStringLiteral("BillCode")).trimmed();
    return code + caption + QStringLiteral(".pdf");
}

} // namespace

ReportComponent::ReportComponent() : m_content(EmptyReportTemplate())
{
}

void ReportComponent::loadFromFile(const QString &path)
{
    // A throwing load leaves the previous content and file name unchanged.
    QDomDocument content = LoadReportTemplate(path);
    m_content = content;
    m_fileName = QDir::cleanPath(path);
}

void ReportComponent::setContent(const QDomDocument &content, const QString &fileName)
{
    m_content = content;
    m_fileName = fileName;
}

ReportComponent &frxReport1()
{
    static ReportComponent component;
    return component;
}

QString ReportsFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QDir::cleanPath(CurrentDataPlaces().data + QStringLiteral("/Reports"));
}

void SetReportsFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString BillTemplate(int entry)
{
    return numbered("Rpt_%1.kreport", entry);
}

QString YeWuTemplate(int entry)
{
    return numbered("YeWu_%1.kreport", entry);
}

QString CaiWuTemplate(int entry)
{
    return numbered("CaiWu_%1.kreport", entry);
}

QString ListTemplate(const QString &kind)
{
    return kind + QStringLiteral("_List.kreport");
}

void ShowReport(const QString &templateName)
{
    ReportComponent &report = frxReport1();
    report.loadFromFile(QDir(ReportsFolder()).filePath(templateName));
    TfrmPreview preview(MainForm());
    // The preview gets only the file-name part of the template name.
    preview.setReport(report.content().documentElement(), QFileInfo(templateName).fileName());
    preview.frxPreview()->setPdfName(pdfName(report.content().documentElement(), templateName));
    ShowModal(&preview);
}
