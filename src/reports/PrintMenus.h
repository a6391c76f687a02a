#pragma once
#include <QList>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;

// Captions of the print menus, kept in config.ini: section PBillMenu keys
// Bill01…Bill08 (the workspace's bill entries), section PrintMenu keys
// YeWu01…YeWu10 and CaiWu01…CaiWu10 (the contact window's courier entries).
// A missing key is an empty caption.

QStringList ReadBillMenu();  // 8 captions
QStringList ReadPrintMenu(); // 20 captions: YeWu01…10, then CaiWu01…10
// 28 captions: the 8 bill captions, then the 10 YeWu and the 10 CaiWu ones.
void WritePrintMenus(const QStringList &captions);

// Appends one entry per caption to the menu, named prefix01, prefix02, …;
// triggering entry n calls chosen(n), so entry n always prints template n,
// whatever its caption. A caption "-" makes its entry a separator line,
// which stays in the menu but cannot be chosen; an entry without a caption
// is kept but not shown.
QList<QAction *> AddPrintEntries(QMenu *menu, const char *namePrefix, const QStringList &captions,
                                 const std::function<void(int entry)> &chosen);
