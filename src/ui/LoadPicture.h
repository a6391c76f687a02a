#pragma once
#include <QString>

class QLabel;

// Loads a picture file into an image label; on any failure shows the picture
// notice and leaves the image empty. The caller goes on either way.
void LoadPicture(QLabel *image, const QString &fileName);
extern const char *const PictureErrorText;
