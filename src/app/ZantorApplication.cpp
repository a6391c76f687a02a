#include "ZantorApplication.h"
#include "AppError.h"
#include "Messages.h"

ZantorApplication::ZantorApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool ZantorApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError &e) {
        Messages::defaultError(e.message());
    } catch (const std::exception &e) {
        Messages::defaultError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
