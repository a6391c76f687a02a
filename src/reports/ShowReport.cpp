#include "ShowReport.h"
#include "DataFolder.h"
#include "Modal.h"
#include "Program.h"
#include "ReportTemplate.h"
#include "TfrmPreview.h"
#include <QCoreApplication>
#include <QDir>

namespace {

QString &folderOverride()
{
    static QString folder;
    return folder;
}

QString numbered(const char *pattern, int entry)
{
    return QString::fromLatin1(pattern).arg(entry, 2, 10, QLatin1Char('0'));
}

} // namespace

ReportComponent::ReportComponent() : m_content(EmptyReportTemplate())
{
}

void ReportComponent::loadFromFile(const QString &path)
{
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
    preview.setReport(report.content().documentElement());
    ShowModal(&preview);
}
