/*
 * Qt translators for the report designer are installed once per process. Catalogues found on the
 * system come first, then the program's own catalogue from a resource. Qt asks the most recently
 * installed translator first, so the program's catalogue wins.
 */
#include "ReportTranslations.h"
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTranslator>

namespace {

void install(const QString &file)
{
    // The translator is parented to the application and lives as long as it does; one that fails
    // to load is deleted at once.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(file))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void LoadReportTranslations()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    for (const char *catalogue : {"kreport_qt", "kpropertywidgets_qt", "kpropertycore_qt"}) {
        const QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                    QStringLiteral("locale/zh_CN/LC_MESSAGES/%1.qm").arg(catalogue));
        if (!file.isEmpty())
            install(file);
    }
    // Installed last, so asked first.
    Q_INIT_RESOURCE(reports_translations);
    install(QStringLiteral(":/translations/reports_zh_CN.qm"));
}

QString ReportDesignerText(const QString &text)
{
    // This looks up the "ReportDesigner" context; text with no translation comes back unchanged.
    return QCoreApplication::translate("ReportDesigner", text.toUtf8().constData());
}
