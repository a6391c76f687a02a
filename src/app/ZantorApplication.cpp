#include "ZantorApplication.h"
#include "AppError.h"
#include <QDebug>
#include <QIcon>

ZantorApplication::ZantorApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The class of the windows (WM_CLASS) and the desktop entry's name: the
    // desktop groups the windows under the entry they were started from.
    setApplicationName(QStringLiteral("Zantor"));
    setDesktopFileName(QStringLiteral("org.quendal.Zantor"));
    const QIcon icon = QIcon::fromTheme(QStringLiteral("org.quendal.Zantor"));
    if (!icon.isNull())
        setWindowIcon(icon);
}

bool ZantorApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError &e) {
        qCritical().noquote() << "Unreported error in event" << event->type() << "of"
                              << receiver->metaObject()->className() << ":" << e.message();
    } catch (const std::exception &e) {
        qCritical().noquote() << "Unreported error in event" << event->type() << "of"
                              << receiver->metaObject()->className() << ":" << e.what();
    }
    return false;
}
