/*
 * Reads the first AppInfo row into texts and formats them for the main window title and the About
 * line; a missing row leaves only the fixed parts of both.
 */
#include "AppInfo.h"
#include "TfrmDM.h"
#include <QDate>
#include <QDateTime>
#include <QSqlRecord>

namespace {

// A date column reads as the short date the operator knows ("2008-9-16").
QString dateText(const QVariant &value)
{
    // Date and date-time values lose leading zeros and any time, so 16 September 2008 gives
    // "2008-9-16"; other types pass through as text.
    switch (value.type()) {
    case QVariant::Date: return value.toDate().toString("yyyy-M-d");
    case QVariant::DateTime: return value.toDateTime().date().toString("yyyy-M-d");
    default: return value.toString();
    }
}

} // namespace

AppInfo ReadAppInfo()
{
    const QList<QSqlRecord> rows = frmDM->qryAll().select("select * from AppInfo");
    AppInfo info;
    if (rows.isEmpty())
        return info;
    const QSqlRecord &row = rows.first();
    info.softName = row.value("SoftName").toString();
    info.version = row.value("Version").toString();
    info.emitDate = dateText(row.value("EmitDate"));
    return info;
}

QString MainWindowTitle(const AppInfo &info)
{
    return info.softName + QStringLiteral("(通用版)") + " v" + info.version + "(" + info.emitDate + ")";
}

QString AboutAppLine(const AppInfo &info)
{
    return info.softName + " v" + info.version;
}
