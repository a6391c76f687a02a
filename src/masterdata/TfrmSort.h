#pragma once
#include <QDialog>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The category window: edits the category tree of one type and, opened by a
// record form in select mode, hands a chosen category back to it. One
// instance serves every type; the opener sets SortType, RootText and the
// caption each time.
class TfrmSort : public QDialog {
    Q_OBJECT
public:
    // Receives the chosen category code. The opener puts it where it belongs
    // (the goods form also proposes a goods code when its "自动" box is ticked)
    // and moves its focus; the window closes afterwards. A target that throws
    // leaves the window open.
    using SelectTarget = std::function<void(const QString &code)>;

    explicit TfrmSort(QWidget *parent = nullptr);

    QString SortType;  // Sort.Type: Goods, Cout, Proj, KeTi
    QString RootText;  // text of the root node

    // Sets the type, root text and caption and shows the window modally. With
    // a target the window is in select mode ("选择&O" shown) until it closes.
    int Open(const QString &sortType, const QString &rootText, const QString &caption,
             SelectTarget target = {});
    // Select mode for the next showing: "选择&O" and its separator appear.
    void SetSelectTarget(SelectTarget target);
    bool IsSelectMode() const;

    void SetDefault();  // browse state
    void SetNew();      // edit state

    void btnNewClick();
    void btndownClick();
    void btnEditClick();
    void btnDelClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnSelectClick();
    void btnQuitClick();
    void mniAddSameClick();
    void mniLowerClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QToolButton *toolButton(const char *name, const QString &text);
    void buildToolBar();
    void buildPopupMenu();
    QWidget *buildBoxes();
    void FormShow();
    void FormOnClose();
    void TVOnchange();
    void tvSortDblClick();
    void tvSortContextMenu(const QPoint &pos);
    void reloadTree();
    void beginNew(const QString &code);
    bool editing() const;

    SelectTarget m_target;
    QToolBar *tbrSort;
    QToolButton *btnNew;
    QToolButton *btndown;
    QToolButton *btnEdit;
    QToolButton *btnDel;
    QToolButton *btnSave;
    QToolButton *btnCancel;
    QToolButton *btnSelect;
    QToolButton *btnQuit;
    QAction *actSelect;   // the toolbar's place of btnSelect
    QAction *spcrSelect;
    QMenu *pmSort;
    QAction *mniAddSame;
    QAction *mniLower;
    QTreeWidget *tvSort;
    QLineEdit *edtCode;
    QLineEdit *edtName;
};

extern TfrmSort *frmSort;
