#pragma once
#include <QDialog>

class DataGrid;
class DataSet;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The goods picker "选择货物资料": fills a bill with goods from the catalogue.
// Each choice appends a line to the bill, copying the goods' Name, Spec,
// Units and both prices, and hides the goods chosen so far; the
// window stays open for more. Created once and reused.
//
// The list is the shared goods table, narrowed by its filter: what shows is
// the goods matching every search box typed in, AND the category selected in
// the tree, AND (after a choice) not yet chosen. Closing the window switches
// the filter off again, so the other windows on the goods table show all.
class TfrmChoiceGoods : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChoiceGoods(QWidget *parent = nullptr);

    // Reads the goods afresh (goods added elsewhere show) and shows the window
    // modally. Choices append to lines, a data set of bill lines under its
    // bill (by default the data module's T_BillDetail, the workspace's lines);
    // after each stored line the lines' current record is put into edit.
    int OpenFor(DataSet *lines = nullptr);

    // The condition that hides the goods chosen so far. It grows with every
    // choice, is emptied when a search box changes and outlives the window's
    // closing: after the next choice the goods of an earlier visit are hidden
    // again with the new one.
    QString ExcludeFilter;

    void tvGoodsSortClick();
    void FilterGoods();    // a search box changed
    void btnSelectClick(); // also a double-click on a goods row
    void btnNewClick();
    void btnQuitClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildSearchGroup();
    QLineEdit *searchBox(const char *name);
    QPushButton *button(const char *name, const QString &text);
    QString searchCondition() const;
    void applyFilter();
    void showCount();
    void FormShow();
    void FormClose();

    DataSet *m_lines = nullptr;

    bool m_gridLaidOut = false;
    bool m_excluding = false;  // ExcludeFilter counts: a choice was made since showing
    QTreeWidget *tvGoodsSort;
    DataGrid *dbgrdhGoods;
    QLineEdit *edtCode;
    QLineEdit *edtName;
    QLineEdit *edtSpec;
    QLineEdit *edtModel;
    QPushButton *btnSelect;
    QPushButton *btnNew;
    QPushButton *btnQuit;
    QLabel *lblCount;
};

extern TfrmChoiceGoods *frmChoiceGoods;
