#pragma once
#include <QComboBox>
#include <functional>

// A combo box that lets its window fill the list each time it opens, so the
// list always shows the rows as they are at that moment.
class DropDownComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    void setOnDropDown(std::function<void()> fn) { m_onDropDown = std::move(fn); }
    void showPopup() override;

    // Replaces the list and keeps what is typed in the edit part.
    void replaceItems(const QStringList &items);

private:
    std::function<void()> m_onDropDown;
};
