/*
 * Reads and writes the print-menu captions kept in config.ini, and builds menu entries from a
 * caption list. Writing takes one flat list of 28 (8 bill captions from index 0, 10 YeWu from 8,
 * 10 CaiWu from 18). Reading gives back the bill list apart from the 20 PrintMenu captions. The
 * same numbering produces both the config keys and the entries' object names.
 */
#include "PrintMenus.h"
#include "ConnectCommand.h"
#include "UnitRWini.h"
#include <QAction>
#include <QMenu>

namespace {

const char *const BillSection = "PBillMenu";
const char *const PrintSection = "PrintMenu";

// Pads the number to two digits, so ("Bill", 3) gives "Bill03" and ("YeWu", 10) gives "YeWu10".
QString key(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n).rightJustified(2, QLatin1Char('0'));
}

QStringList readKeys(const char *section, const char *prefix, int count)
{
    QStringList captions;
    for (int n = 1; n <= count; ++n)
        captions << ConfigIni().read(QLatin1String(section), key(prefix, n));
    return captions;
}

// from is the offset into the flat list, so for CaiWu (from 18) n = 1 writes captions[18]; value()
// gives an empty caption past the end, so a short list clears the remaining keys.
void writeKeys(const char *section, const char *prefix, const QStringList &captions, int from, int count)
{
    for (int n = 1; n <= count; ++n)
        ConfigIni().write(QLatin1String(section), key(prefix, n), captions.value(from + n - 1));
}

} // namespace

QStringList ReadBillMenu()
{
    return readKeys(BillSection, "Bill", 8);
}

QStringList ReadPrintMenu()
{
    return readKeys(PrintSection, "YeWu", 10) + readKeys(PrintSection, "CaiWu", 10);
}

void WritePrintMenus(const QStringList &captions)
{
    writeKeys(BillSection, "Bill", captions, 0, 8);
    writeKeys(PrintSection, "YeWu", captions, 8, 10);
    writeKeys(PrintSection, "CaiWu", captions, 18, 10);
}

QList<QAction *> AddPrintEntries(QMenu *menu, const char *namePrefix, const QStringList &captions,
                                 const std::function<void(int entry)> &chosen)
{
    QList<QAction *> entries;
    for (int n = 1; n <= captions.size(); ++n) {
        auto *action = new QAction(captions[n - 1], menu);
        action->setObjectName(key(namePrefix, n));
        action->setSeparator(captions[n - 1] == QLatin1String("-"));
        // An entry without a caption would preview a blank line of the menu.
        action->setVisible(!captions[n - 1].trimmed().isEmpty());
        // n is captured by value, so each entry reports its own 1-based number; separators are
        // connected too.
        ConnectCommand(action, &QAction::triggered, menu, [chosen, n] { chosen(n); });
        menu->addAction(action);
        entries << action;
    }
    return entries;
}
