/*
 * Sets password echo and, through the style sheet, the mask character.
 */
#include "PasswordEdit.h"
#include <QLineEdit>

void MaskPassword(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}
