#pragma once
#include <QString>

// The software information of the database: the first row of AppInfo.
// Empty texts when the table has no row.
struct AppInfo {
    QString softName;
    QString version;
    QString emitDate;
};

AppInfo ReadAppInfo();

// "SoftName(通用版) vVersion(EmitDate)": the main window's title.
QString MainWindowTitle(const AppInfo &info);
// "SoftName vVersion": the About box's application line.
QString AboutAppLine(const AppInfo &info);
