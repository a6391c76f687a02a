#pragma once

class QMdiArea;
class QWidget;

// The long-lived MDI children of the main window (the quotation workspace,
// the field display settings): the first call puts the window into the
// area; closing its frame then only minimises it, and every call shows it
// maximised again.
void ShowMdiChildMaximized(QMdiArea *area, QWidget *window);
