#pragma once
#include <QString>

class QToolButton;
class QWidget;

// The text-only toolbar buttons of the record windows ("新增&A", "保存&S"…):
// flat until hovered, and never taking the focus from the box being edited.
QToolButton *MakeTextToolButton(QWidget *toolBar, const char *name, const QString &text);
