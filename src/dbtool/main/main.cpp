// Basekeep: the server database tool. It reads no arguments; config.ini is
// the one in the folder it is started from, or the user's data folder's when
// installed (DataFolder.h).
#include "BasekeepWindow.h"
#include "DataFolder.h"
#include <QApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Basekeep");
    QGuiApplication::setDesktopFileName("org.quendal.Basekeep");
    // Installed, Basekeep writes the config.ini of the user's data folder,
    // the one Zantor reads. A folder it cannot fill shows as the write error
    // of config.ini when a job writes the connection.
    SettleDataPlaces();
    // Chinese texts of Qt's own buttons (确定, 取消) in the message boxes.
    QTranslator qtTexts;
    if (qtTexts.load("qtbase_zh_CN", QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    Basekeep::frmMain = new Basekeep::TfrmMain;
    Basekeep::frmMain->setAttribute(Qt::WA_DeleteOnClose);
    Basekeep::frmMain->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        Basekeep::frmMain->move(screen->availableGeometry().center() - Basekeep::frmMain->rect().center());
    Basekeep::frmMain->show();
    return app.exec();
}
