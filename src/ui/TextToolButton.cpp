/*
 * Makes a flat, text-only tool button that takes no focus; the caller adds it to a toolbar.
 */
#include "TextToolButton.h"
#include <QToolButton>

QToolButton *MakeTextToolButton(QWidget *toolBar, const char *name, const QString &text)
{
    auto *button = new QToolButton(toolBar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
