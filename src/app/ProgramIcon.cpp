#include "ProgramIcon.h"

QIcon ProgramIcon()
{
    // A static library's resources are registered by hand.
    static const bool registered = [] {
        Q_INIT_RESOURCE(ProgramIcon);
        return true;
    }();
    Q_UNUSED(registered);
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/zantor-%1.png").arg(size), QSize(size, size));
    return icon;
}
