#pragma once
#include <QDomDocument>
#include <QString>

// The one report component of the program: the template that the print
// commands load and the designer edits. It keeps the template printed last,
// so the designer opens on it.
class ReportComponent {
public:
    ReportComponent();
    // Full path of the file the template came from; empty for a new report.
    const QString &fileName() const { return m_fileName; }
    const QDomDocument &content() const { return m_content; }

    // A missing file leaves the component with the blank report (and the
    // file name, so the designer saves it there).
    void loadFromFile(const QString &path);
    void setContent(const QDomDocument &content, const QString &fileName);

private:
    QString m_fileName;
    QDomDocument m_content;
};

ReportComponent &frxReport1();

// Reports/ beside the executable; tests point it elsewhere.
QString ReportsFolder();
void SetReportsFolder(const QString &folder);

// Template file names, relative to the Reports folder.
QString BillTemplate(int entry);    // Rpt_01.kreport … Rpt_08.kreport
QString YeWuTemplate(int entry);    // YeWu_01.kreport … YeWu_10.kreport
QString CaiWuTemplate(int entry);   // CaiWu_01.kreport … CaiWu_10.kreport
QString ListTemplate(const QString &kind); // "Goods" -> Goods_List.kreport

// Loads the template (a missing file gives an empty report), prepares it
// from the data sets as they stand and shows it in a preview window of its
// own; returns when the operator closes the preview. The caller does what
// must come first (the bill entries run the cost calculation).
void ShowReport(const QString &templateName);
