/*
 * Fills a label with a picture resolved through DeliveredFile; when loading fails the label is
 * cleared, so no earlier picture stays, and the notice is shown instead.
 */
#include "LoadPicture.h"
#include "DataFolder.h"
#include "Messages.h"
#include <QLabel>
#include <QPixmap>

const char *const PictureErrorText =
    "装载程序图片时出错，但不影响系统的正常运行。\n\n"
    "您可以依循一下途径解决问题：\n"
    "1、检查程序Images目录下的BMP文件的完整性；\n"
    "2、与我们联系，获得程序的完整或升级版本；\n"
    "3、重装程序到其他目录后，恢复Images的内容；\n"
    "4、直接忽略此提示信息，系统依然能正常运作；";

void LoadPicture(QLabel *image, const QString &fileName)
{
    QPixmap picture;
    if (picture.load(DeliveredFile(fileName))) {
        image->setPixmap(picture);
        return;
    }
    image->clear();
    Messages::information(QStringLiteral("提示"), QString::fromUtf8(PictureErrorText));
}
