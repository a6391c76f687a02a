#pragma once
#include <QDialog>

class DataGrid;
class DataSet;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class RecordWindow;

// The record list "货物资料管理" / "往来资料管理": the goods catalogue or the
// business contacts, narrowed by a category tree and a keyword search, with
// the commands that add, edit, delete, export and print them. The grid shows
// the shared table object, so the row selected here is the record the goods
// or contact window shows and edits.
//
// Opened as a list (OpenList) or, by the quotation workspace, as the contact
// picker (OpenPicker): only then does "选择&S" show, and the chosen contact
// goes into the workspace's current bill.
class TfrmList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmList(QWidget *parent = nullptr);

    // "Goods" or "Cout", set by the opener before the window shows.
    QString ListType;
    // Who wants a record back: "项目报价" (the quotation workspace), or empty.
    QString Caller;

    // Shows the list of that kind modally, without the select button.
    int OpenList(const QString &listType);
    // Shows the contacts modally as a picker for caller.
    int OpenPicker(const QString &caller);

    void tvListClick();
    void btnQueryClick(); // also Enter in the keyword box
    void btnAllClick();
    void btnNewClick();
    void btnEditClick();
    void btnDelClick();
    void btnSelectClick();
    void btnRefreshClick();
    void btnExpClick();
    void btnPrintClick();
    void dbgrdhListDblClick();

    DataGrid *grid() const { return dbgrdhList; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Kind;
    const Kind &kind() const;
    DataSet *table() const;
    RecordWindow *recordWindow() const;
    QToolBar *buildToolBar();
    QWidget *buildSearchGroup();
    QToolButton *command(const char *name, const QString &caption, void (TfrmList::*handler)());
    bool refused(int item) const;
    void openRecord(int mode);
    void removeFilter();
    void showCount();
    void FormShow();
    void FormClose();

    QToolBar *tbrList;
    QToolButton *btnSelect;
    QAction *actSelect;
    QAction *rzspcrSelect;
    QComboBox *cbbFields;
    QLineEdit *edtKeyWords;
    QTreeWidget *tvList;
    DataGrid *dbgrdhList;
    QLabel *rzstspnNumber;
};

extern TfrmList *frmList;

// The list window, made on first use.
TfrmList *ListWindow();
