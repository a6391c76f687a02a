/*
 * Runs the window's fill callback before each popup opens, and swaps the list without emitting
 * signals while keeping the typed text.
 */
#include "DropDownComboBox.h"

void DropDownComboBox::showPopup()
{
    if (m_onDropDown)
        m_onDropDown();
    QComboBox::showPopup();
}

void DropDownComboBox::replaceItems(const QStringList &items)
{
    const QString typed = currentText();
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(typed);
}
