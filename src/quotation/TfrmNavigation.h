#pragma once
#include <QJSEngine>
#include <QWidget>

class BillEditors;
class ChargeSheet;
class DataGrid;
class DataSet;
class QGroupBox;
class QMdiArea;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;
struct RateSet;

// The quotation workspace "项目报价": projects filtered by their category,
// the bills of the selected project, the bill's editors, its charge sheet
// and its goods lines, and from here the cost calculation and the bill
// print entries. Created once at start-up as a maximised MDI child of the
// main window and kept for the program's life; closing it only minimises it.
//
// The bill side has two states: browse (SetDefault) and edit (SetNew,
// entered by "新建 &N" and "编辑&E", left by "保存&S" and "取消&C"). The
// project side has its own: normal, and project editing (entered by "新建"
// and "编辑", left by a successful "保存"). While either side edits, the
// other cannot move its records: a bill being made must not be stored
// under another project by a click in the project list, and a project not
// yet stored cannot take bills.
//
// Commands report a refusal in a "提示" box and change nothing; database
// and script errors reach the default error box.
class TfrmNavigation : public QWidget {
    Q_OBJECT
public:
    explicit TfrmNavigation(QWidget *parent = nullptr);
    ~TfrmNavigation() override;

    // Creates the workspace in the main window's MDI area when it is not
    // there yet, then shows it maximised (also when it was minimised).
    static void Open(QMdiArea *area);

    // The bill being edited was made by "新建 &N" and is not yet saved or
    // cancelled.
    bool IsNewBill = false;
    // The script engine of the cost formulas; variables the formulas leave
    // behind stay for the next calculation.
    QJSEngine ScriptControl1;

    // Before the program ends or the operator changes: a bill or project in
    // edit is saved, dropped or kept as the operator answers
    // ("是否保存对……的修改？"). False when it stays in edit.
    bool CanLeave();

    void SetDefault(); // bill browse state
    void SetNew();     // bill edit state
    bool IsEditState() const { return m_editState; }
    bool IsProjectEditing() const { return m_projectEditing; }

    // Project category tree and project toolbar.
    void tvProjTypeClick();
    void btnNewProjClick();
    void btnEditProjClick();
    void btnSaveProjClick();
    // Leaves project editing without storing: a new project goes, an
    // edited one shows what is stored. Also Escape in the project list.
    void btnCancelProjClick();
    void btnDelProjClick();

    // Bill toolbar.
    void btnNewClick();
    void btnEditClick();
    void btnDelClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnAddRowClick();
    void btnDelRowClick();
    void btnRefreshClick();
    void btnCalcClick();
    void btnExportClick();
    // Print entry 1..8: the calculation, then the bill template of that number.
    void mniBillClick(int entry);

    // Pickers.
    void btn1Click();                 // "费率": a rate set from the charge settings
    void edtKeTiEditButtons0Click();  // the enclosure
    void dbgrdhBillEditButtonClick(const QString &field);       // CoutName: the customer
    void dbgrdhBillDetailEditButtonClick(const QString &field); // GoodsName: goods for new lines
    // The rates of a chosen rate set into the charge sheet (which goes into edit).
    void ApplyRates(const RateSet &rates);

    DataGrid *projectGrid() const { return dbgrdhProjList; }
    DataGrid *billGrid() const { return dbgrdhBill; }
    DataGrid *lineGrid() const { return dbgrdhBillDetail; }
    ChargeSheet *chargeSheet() const { return m_chargeSheet; }
    BillEditors *billEditors() const { return m_billEditors; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Handler = void (TfrmNavigation::*)();
    QToolButton *toolButton(QToolBar *bar, const char *name, const QString &text, Handler handler);
    QWidget *buildProjectColumn();
    QWidget *buildBillColumn();
    QGroupBox *buildBillGroup();
    QGroupBox *buildChargeGroup();
    QGroupBox *buildLineGroup();
    QMenu *buildPrintMenu();
    void loadGrids();
    void SetProjectEditing(bool editing);
    void applyLocks();
    void watchCalculationInputs();

    bool HasBill() const;
    bool HasProject() const;
    bool Calculate();
    bool RereadBill();
    bool BillStillStored() const;
    void OfferReload();
    void CreateBill();
    void AddLine();
    void CancelPending();

    DataSet *m_projects;
    DataSet *m_bills;
    DataSet *m_lines;
    DataSet *m_charges;

    bool m_editState = false;
    bool m_projectEditing = false;
    bool m_captionsRead = false;
    // Lines, rates, the enclosure amount or the adjustment factor changed
    // in the edit state: "保存&S" calculates the bill again.
    bool m_needsCalculation = false;
    qint64 m_newBillId = 0;
    QString m_newBillCode;

    QTreeWidget *tvProjType;
    QToolBar *tbrProj;
    QToolButton *btnNewProj;
    QToolButton *btnEditProj;
    QToolButton *btnSaveProj;
    QToolButton *btnCancelProj;
    QToolButton *btnDelProj;
    DataGrid *dbgrdhProjList;

    QToolBar *tbrBill;
    QToolButton *btnNew;
    QToolButton *btnEdit;
    QToolButton *btnDel;
    QToolButton *btnSave;
    QToolButton *btnCancel;
    QToolButton *btnAddRow;
    QToolButton *btnDelRow;
    QToolButton *btnRefresh;
    QToolButton *btnCalc;
    QToolButton *btnPrint;
    QToolButton *btnExport;
    DataGrid *dbgrdhBill;
    BillEditors *m_billEditors;
    ChargeSheet *m_chargeSheet;
    QPushButton *btn1;
    DataGrid *dbgrdhBillDetail;
};

extern TfrmNavigation *frmNavigation;
