/*
 * Splash window: a frameless 488×300 picture stretched to fill it, which showNow centres on the
 * primary screen and paints at once, because start-up goes on building windows without returning
 * to the event loop.
 */
#include "TfrmLogo.h"
#include "LoadPicture.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TfrmLogo *frmLogo = nullptr;

TfrmLogo::TfrmLogo() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("frmLogo");
    setWindowTitle("Logo");
    setFixedSize(488, 300);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setGeometry(rect());
    imgLogo->setScaledContents(true);
    LoadPicture(imgLogo, "Images/Logo.bmp");
}

void TfrmLogo::showNow()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    repaint();
    QCoreApplication::processEvents();
}
