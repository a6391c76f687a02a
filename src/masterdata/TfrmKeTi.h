#pragma once
#include "RecordWindow.h"
#include <functional>

class DataGrid;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QTreeWidget;

// The enclosures "壳体资料管理": the cabinet housings of the shared table
// T_KeTi, edited in the boxes above a category tree and a grid. Opened for
// maintenance (Open) or in select mode (OpenSelect), where "选择&S" drops
// down six ways of writing the current enclosure as a text for a charge
// sheet.
class TfrmKeTi : public RecordWindow {
    Q_OBJECT
public:
    explicit TfrmKeTi(QWidget *parent = nullptr);

    // Shows the window modally in select mode; a choice hands its text to
    // handBack and closes the window.
    int OpenSelect(const std::function<void(const QString &text)> &handBack);

    // The text an entry of "选择&S" (mniSpec, mniCode, mniName, mniNandS,
    // mniNandC, mniAll) makes of the current enclosure.
    QString SelectText(const QString &entry) const;
    void SelectClick(const QString &entry);

    void tvKeTiClick();
    void btnQueryClick(); // also Enter in the keyword box
    void btnAllClick();
    void btnDelClick() override;
    // Category picker (new and edit mode only).
    void edtKT_TypeEditButtons0Click();

protected:
    bool CheckSave() override;
    void FormShow() override;
    void FormClose() override;

private:
    QWidget *buildEditGroup();
    QWidget *buildSearchGroup();
    QMenu *buildSelectMenu();
    void setSelectVisible(bool visible);

    std::function<void(const QString &)> m_handBack;
    QAction *actSelect;
    QAction *rzspcrSelect;
    QLineEdit *edtKT_Type;
    QTreeWidget *tvKeTi;
    DataGrid *dbgrdhKeTi;
    QComboBox *cbbFields;
    QLineEdit *edtKeyWords;
};

extern TfrmKeTi *frmKeTi;

// The enclosure window, made on first use.
TfrmKeTi *KeTiWindow();
// "壳体资料" of the main window: the enclosures for maintenance.
void OpenKeTi();
