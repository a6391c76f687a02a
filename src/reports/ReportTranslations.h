#pragma once
#include <QString>

// Chinese texts of the report designer: KReport's and KProperty's own
// catalogues from the system, then ours over them, which gives the texts
// those catalogues lack (the item toolbox, the toolbar) and mends the ones
// they give wrongly (page orientation "肖像"/"风景" reads "纵向"/"横向").
// Once per process.
void LoadReportTranslations();

// A text of the designer's toolbox or toolbar in Chinese: KReport names its
// items by the untranslated names of its plugins ("Text", "Field", …) and
// leaves "&Delete" to no catalogue. A text we have none for stays as it is.
QString ReportDesignerText(const QString &text);
