#pragma once
#include <QByteArray>
#include <QDomDocument>
#include <QString>

// Report templates as files: the XML that KReport reads (a <report:content>
// element), kept in Reports/*.kreport.

// A blank A4 portrait page with 10 mm margins: what a missing template and a
// new report in the designer give.
QDomDocument EmptyReportTemplate();

// The template in the file. A missing file is no error and gives the blank
// report; a file that is not a report template throws AppError.
QDomDocument LoadReportTemplate(const QString &path);

// The text a template is stored as. The designer hands back its attributes in
// no fixed order, its items in reverse order and its lengths with rounding
// noise; stored in one canonical form (attributes by name, items top to
// bottom, lengths to 0.01 pt) a template that was opened and saved without a
// change keeps its file byte for byte.
QByteArray ReportTemplateText(const QDomElement &content);

// Writes the canonical text; a refused write throws AppError.
void SaveReportTemplate(const QDomElement &content, const QString &path);
