#pragma once
#include "RateSet.h"
#include <QDialog>
#include <functional>

class DataGrid;
class FieldBinder;
class QAction;
class QGridLayout;
class QLineEdit;
class QTabWidget;
class QToolBar;
class QToolButton;

// The charge settings "附加费用设定": the rate sets (T_Calc), edited in place
// in a grid, and the formula record (FJCaption) with the caption, formula and
// source text of each charge row. Created once and reused.
//
// Plain mode keeps the settings. Select mode, opened by the quotation
// workspace's "费率", also hands the chosen rate set back: "选择&R" or a
// double-click on a rate set gives its rates to the opener's handler and
// closes the window. The mode lasts until the window closes.
class TfrmFjCalc : public QDialog {
    Q_OBJECT
public:
    // Receives the rates of the chosen rate set and puts them where they
    // belong (the workspace: its rate editors). A handler that throws leaves
    // the window open, with the error in the default error box.
    using SelectHandler = std::function<void(const RateSet &rates)>;

    explicit TfrmFjCalc(QWidget *parent = nullptr);

    // Shows the window modally without "选择&R".
    int OpenPlain();
    // Shows the window modally in select mode.
    int OpenSelect(SelectHandler onSelect);
    bool IsSelectMode() const;

    // Rate sets.
    void btnSelectClick();
    void btnNewClick();
    void btnDelClick();
    void btnQuitClick();
    // Formula record: "默认" restores and stores the defaults, "确定" stores.
    void btn1Click();
    void btn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setSelectHandler(SelectHandler onSelect);
    void applyEditTriggers();
    QWidget *buildRatePage();
    QWidget *buildFormulaPage();
    QWidget *buildFormulaTable();
    QLineEdit *formulaEditor(const QString &field, int row, const QString &column);
    QToolButton *toolButton(const char *name, const QString &text);
    void dbgrdhCalcDblClick();
    void storeRateEdit();
    void storeFormulas();

    SelectHandler m_onSelect;
    QTabWidget *pgcFjCalc;
    QToolBar *tbrCalc;
    QToolButton *btnSelect;
    QAction *actSelect;   // the toolbar's place of btnSelect
    QAction *spcrSelect;
    QToolButton *btnNew;
    QToolButton *btnDel;
    QToolButton *btnQuit;
    DataGrid *dbgrdhCalc;
    FieldBinder *m_formulas;
};

extern TfrmFjCalc *frmFjCalc;
