/*
 * Builds the quotation workspace on the data module's project, bill, line and charge tables. On
 * the left are the project category tree and the project list; on the right are the bill list, the
 * bill editors, the charge sheet and the bill lines. SetDefault, SetNew and SetProjectEditing set
 * the two flags m_editState and m_projectEditing, and applyLocks reads them to lock one column
 * while the other is edited. While a bill is edited, changes to its lines, to a rate, to a
 * hand-entered amount or to Parameter set m_needsCalculation. The single instance lives in
 * frmNavigation: Open creates it and the destructor clears it.
 */
#include "TfrmNavigation.h"
#include "ConnectCommand.h"
#include "Messages.h"
#include "TextToolButton.h"
#include "MdiChild.h"
#include "BillEditors.h"
#include "BillLines.h"
#include "ChargeRows.h"
#include "ChargeSheet.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "GridLayout.h"
#include "PrintMenus.h"
#include "RecordWindow.h"
#include "SortTree.h"
#include "TfrmDM.h"
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QKeyEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Open creates this on first use; the destructor sets it back to null.
TfrmNavigation *frmNavigation = nullptr;

namespace {

QGroupBox *Group(const char *name, const QString &title, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(name);
    return group;
}

// Installs the layout on the group as it is made, with the tight margins and spacing every group
// in the workspace shares.
QVBoxLayout *GroupLayout(QGroupBox *group)
{
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    return layout;
}

// The bar is neither movable nor floatable, and right-clicking it shows no menu.
QToolBar *ToolBar(const char *name, QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    return bar;
}

// Panes may be shrunk but never collapsed to nothing, so no group can vanish from the workspace.
QSplitter *Splitter(const char *name, Qt::Orientation orientation, QWidget *parent)
{
    auto *splitter = new QSplitter(orientation, parent);
    splitter->setObjectName(name);
    splitter->setChildrenCollapsible(false);
    return splitter;
}

// A panel of editors that scrolls when its splitter pane is made smaller
// than the editors need, so the workspace fits a small screen.
QScrollArea *Scrolled(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

} // namespace

// The four table pointers are set before any builder runs, because the builders hand them to the
// bill editors and the charge sheet.
TfrmNavigation::TfrmNavigation(QWidget *parent)
    : QWidget(parent),
      m_projects(frmDM->tblT_Proj),
      m_bills(frmDM->tblT_Bill),
      m_lines(frmDM->tblT_BillDetail),
      m_charges(frmDM->tblT_PlusCharge)
{
    setObjectName("frmNavigation");
    setWindowTitle(QStringLiteral("项目报价"));
    InstallBillLineRules(*frmDM);

    auto *main = Splitter("splMain", Qt::Horizontal, this);
    main->addWidget(buildProjectColumn());
    main->addWidget(buildBillColumn());
    main->setStretchFactor(0, 0);
    main->setStretchFactor(1, 1);
    // Initial widths in pixels: the project column starts 240 wide, and only the bill column takes
    // the extra width as the window grows.
    main->setSizes({240, 1160});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(main);

    // This must run after both columns are built, since it lays out their grids.
    loadGrids();
    LoadSortTree(frmDM->qryAll(), tvProjType, QStringLiteral("Proj"), QStringLiteral("工程类别(全部)"));
    tvProjType->expandAll();
    m_charges->open();
    frmDM->tblFJCaption->open();
    // Each of these two calls ends in applyLocks. SetDefault runs last and sees both flags final,
    // so the locks end right whatever m_editState held before.
    SetProjectEditing(false);
    SetDefault();
    // Connected last, so building the workspace and loading its initial state never mark a
    // calculation as needed.
    watchCalculationInputs();
    resize(1400, 900);
}

void TfrmNavigation::watchCalculationInputs()
{
    const auto changed = [this] {
        // Only changes made while a bill is in edit count. Browsing or refreshing fires the same
        // signals without setting the flag.
        if (m_editState)
            m_needsCalculation = true;
    };
    connect(m_lines, &DataSet::rowChanged, this, changed);
    connect(m_lines, &DataSet::rowInserted, this, changed);
    connect(m_lines, &DataSet::rowRemoved, this, changed);
    // A charge field counts if it is some row's rate field, or the amount of a row that has no
    // formula and is not row 1. Those are the amounts typed by hand; row 1's amount is inherited
    // from the components' total. Names are compared without case, so pp3 matches PP3.
    connect(m_charges, &DataSet::fieldChanged, this, [changed](const QString &field) {
        for (const ChargeRow &row : ChargeRows())
            if ((row.hasRate() && field.compare(row.rateField, Qt::CaseInsensitive) == 0)
                || (!row.hasFormula() && row.number != 1 && field.compare(row.amountField, Qt::CaseInsensitive) == 0))
                changed();
    });
    // On the bill itself, only Parameter feeds the calculation.
    connect(m_bills, &DataSet::fieldChanged, this, [changed](const QString &field) {
        if (field.compare(QLatin1String("Parameter"), Qt::CaseInsensitive) == 0)
            changed();
    });
}

TfrmNavigation::~TfrmNavigation()
{
    // The global is cleared only if it still points here, so the next Open builds a new workspace
    // instead of showing a destroyed one.
    if (frmNavigation == this)
        frmNavigation = nullptr;
}

void TfrmNavigation::Open(QMdiArea *area)
{
    if (!frmNavigation)
        frmNavigation = new TfrmNavigation;
    // Every call after the first shows the same instance again.
    ShowMdiChildMaximized(area, frmNavigation);
}

// --- building ---------------------------------------------------------------

QToolButton *TfrmNavigation::toolButton(QToolBar *bar, const char *name, const QString &text, Handler handler)
{
    QToolButton *button = MakeTextToolButton(bar, name, text);
    // A null handler leaves the button unconnected. The print button relies on this, since all it
    // does is open its menu.
    if (handler)
        ConnectCommand(button, &QToolButton::clicked, this, handler);
    bar->addWidget(button);
    return button;
}

QWidget *TfrmNavigation::buildProjectColumn()
{
    auto *column = Splitter("splProject", Qt::Vertical, this);

    QGroupBox *types = Group("grpProjType", QStringLiteral("【工程类别】"), column);
    tvProjType = new QTreeWidget(types);
    tvProjType->setObjectName("tvProjType");
    tvProjType->setHeaderHidden(true);
    tvProjType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ConnectCommand(tvProjType, &QTreeWidget::itemSelectionChanged, this, &TfrmNavigation::tvProjTypeClick);
    GroupLayout(types)->addWidget(tvProjType);

    QGroupBox *projects = Group("grpProjList", QStringLiteral("【工程列表】"), column);
    tbrProj = ToolBar("tbrProj", projects);
    btnNewProj = toolButton(tbrProj, "btnNewProj", QStringLiteral("新建"), &TfrmNavigation::btnNewProjClick);
    btnEditProj = toolButton(tbrProj, "btnEditProj", QStringLiteral("编辑"), &TfrmNavigation::btnEditProjClick);
    btnSaveProj = toolButton(tbrProj, "btnSaveProj", QStringLiteral("保存"), &TfrmNavigation::btnSaveProjClick);
    btnCancelProj = toolButton(tbrProj, "btnCancelProj", QStringLiteral("取消"), &TfrmNavigation::btnCancelProjClick);
    btnDelProj = toolButton(tbrProj, "btnDelProj", QStringLiteral("删除"), &TfrmNavigation::btnDelProjClick);
    dbgrdhProjList = new DataGrid(projects);
    dbgrdhProjList->setObjectName("dbgrdhProjList");
    // Escape closes an open cell first (the cell's own), then cancels.
    dbgrdhProjList->installEventFilter(this);
    QVBoxLayout *layout = GroupLayout(projects);
    layout->addWidget(tbrProj);
    layout->addWidget(dbgrdhProjList, 1);

    column->addWidget(types);
    column->addWidget(projects);
    // Stretch 2:3: of 100 extra pixels of height, the tree gets 40 and the list 60.
    column->setStretchFactor(0, 2);
    column->setStretchFactor(1, 3);
    return column;
}

QWidget *TfrmNavigation::buildBillColumn()
{
    auto *column = Splitter("splBill", Qt::Vertical, this);

    auto *upper = Splitter("splBillUpper", Qt::Horizontal, column);
    upper->addWidget(buildBillGroup());
    QGroupBox *info = Group("grpBillInfo", QStringLiteral("【项目信息】"), upper);
    m_billEditors = new BillEditors(m_bills, info);
    GroupLayout(info)->addWidget(Scrolled(m_billEditors, info));
    upper->addWidget(info);
    upper->setStretchFactor(0, 3);
    upper->setStretchFactor(1, 2);

    auto *lower = Splitter("splBillLower", Qt::Horizontal, column);
    // This must stay after the bill editors are created above: buildChargeGroup places their maker
    // and auditer boxes.
    lower->addWidget(buildChargeGroup());
    lower->addWidget(buildLineGroup());
    lower->setStretchFactor(0, 0);
    lower->setStretchFactor(1, 1);
    // The charge sheet as wide as its numbers need; the lines take the rest.
    lower->setSizes({450, 710});

    column->addWidget(upper);
    column->addWidget(lower);
    column->setStretchFactor(0, 2);
    column->setStretchFactor(1, 3);
    return column;
}

QGroupBox *TfrmNavigation::buildBillGroup()
{
    QGroupBox *group = Group("grpBill", QStringLiteral("【项目列表】"), this);
    tbrBill = ToolBar("tbrBill", group);
    btnNew = toolButton(tbrBill, "btnNew", QStringLiteral("新建 &N"), &TfrmNavigation::btnNewClick);
    btnEdit = toolButton(tbrBill, "btnEdit", QStringLiteral("编辑&E"), &TfrmNavigation::btnEditClick);
    btnDel = toolButton(tbrBill, "btnDel", QStringLiteral("删除&D"), &TfrmNavigation::btnDelClick);
    tbrBill->addSeparator();
    btnSave = toolButton(tbrBill, "btnSave", QStringLiteral("保存&S"), &TfrmNavigation::btnSaveClick);
    btnCancel = toolButton(tbrBill, "btnCancel", QStringLiteral("取消&C"), &TfrmNavigation::btnCancelClick);
    tbrBill->addSeparator();
    btnAddRow = toolButton(tbrBill, "btnAddRow", QStringLiteral("增行&U"), &TfrmNavigation::btnAddRowClick);
    btnDelRow = toolButton(tbrBill, "btnDelRow", QStringLiteral("删行&I"), &TfrmNavigation::btnDelRowClick);
    tbrBill->addSeparator();
    btnRefresh = toolButton(tbrBill, "btnRefresh", QStringLiteral("刷新&R"), &TfrmNavigation::btnRefreshClick);
    btnRefresh->setToolTip(QStringLiteral("重新读取工程、项目和货物明细，显示其他工作站的修改 (F5)"));
    // F5 as well as the button's own Alt+R, anywhere in the workspace.
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // Clicking the button, rather than calling its handler, makes F5 do nothing whenever the
    // button or its toolbar is disabled. That is the case during a bill edit or a project edit.
    connect(f5, &QShortcut::activated, btnRefresh, &QToolButton::click);
    btnCalc = toolButton(tbrBill, "btnCalc", QStringLiteral("统计&T"), &TfrmNavigation::btnCalcClick);
    tbrBill->addSeparator();
    // No handler: with InstantPopup, a click opens the print menu at once.
    btnPrint = toolButton(tbrBill, "btnPrint", QStringLiteral("打印&P"), nullptr);
    btnPrint->setMenu(buildPrintMenu());
    btnPrint->setPopupMode(QToolButton::InstantPopup);
    btnExport = toolButton(tbrBill, "btnExport", QStringLiteral("导出&E"), &TfrmNavigation::btnExportClick);

    dbgrdhBill = new DataGrid(group);
    dbgrdhBill->setObjectName("dbgrdhBill");
    ConnectCommand(dbgrdhBill, &DataGrid::editButtonClicked, this, &TfrmNavigation::dbgrdhBillEditButtonClick);
    QVBoxLayout *layout = GroupLayout(group);
    layout->addWidget(tbrBill);
    layout->addWidget(dbgrdhBill, 1);
    return group;
}

QMenu *TfrmNavigation::buildPrintMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName("pmBill");
    // Each entry read from the bill menu passes its entry number to mniBillClick.
    AddPrintEntries(menu, "mniBill", ReadBillMenu(),
                    [this](int entry) { mniBillClick(entry); });
    return menu;
}

QGroupBox *TfrmNavigation::buildChargeGroup()
{
    QGroupBox *group = Group("grpPlusCharge", QStringLiteral("【附加费用】"), this);
    m_chargeSheet = new ChargeSheet(m_charges, group);
    ConnectCommand(m_chargeSheet->keTiButton(), &QAction::triggered, this, &TfrmNavigation::edtKeTiEditButtons0Click);

    auto *people = new QHBoxLayout;
    people->setSpacing(6);
    // Each label is set as the label of the box it names.
    auto label = [group](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, group);
        l->setBuddy(buddy);
        return l;
    };
    people->addWidget(label(QStringLiteral("编制："), m_billEditors->makerBox()));
    // Both boxes are created by the bill editors and only placed here, beside the charge sheet.
    // They show in the charge group and not in the bill information panel.
    people->addWidget(m_billEditors->makerBox(), 1);
    people->addSpacing(12);
    people->addWidget(label(QStringLiteral("复核："), m_billEditors->auditerBox()));
    people->addWidget(m_billEditors->auditerBox(), 1);
    people->addSpacing(12);
    // Enabled only by SetNew, so a rate set can be picked only while a bill is in edit.
    btn1 = new QPushButton(QStringLiteral("费率"), group);
    btn1->setObjectName("btn1");
    btn1->setAutoDefault(false);
    ConnectCommand(btn1, &QPushButton::clicked, this, &TfrmNavigation::btn1Click);
    people->addWidget(btn1);

    auto *content = new QWidget(group);
    // The sheet is moved into the scrolled content, so it scrolls together with the maker and
    // auditer row below it.
    m_chargeSheet->setParent(content);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_chargeSheet);
    layout->addSpacing(4);
    layout->addLayout(people);
    // The trailing stretch keeps the sheet and the people row at the top when the pane is taller
    // than they need.
    layout->addStretch(1);
    GroupLayout(group)->addWidget(Scrolled(content, group));
    return group;
}

QGroupBox *TfrmNavigation::buildLineGroup()
{
    QGroupBox *group = Group("grpBillDetail", QStringLiteral("【货物明细】"), this);
    dbgrdhBillDetail = new DataGrid(group);
    dbgrdhBillDetail->setObjectName("dbgrdhBillDetail");
    ConnectCommand(dbgrdhBillDetail, &DataGrid::editButtonClicked, this,
                   &TfrmNavigation::dbgrdhBillDetailEditButtonClick);
    GroupLayout(group)->addWidget(dbgrdhBillDetail);
    return group;
}

void TfrmNavigation::loadGrids()
{
    // All three grids read their column layout through one query.
    const ScratchQuery qry = frmDM->qryAll();
    LoadGridColumns(qry, dbgrdhProjList, QStringLiteral("T_Proj"), m_projects, false);
    LoadGridColumns(qry, dbgrdhBill, QStringLiteral("T_Bill"), m_bills, false);
    LoadGridColumns(qry, dbgrdhBillDetail, QStringLiteral("T_BillDetail"), m_lines, false);
    // The footer shows the totals of these four columns over the bill's lines. Column 2 carries
    // the caption for the footer row.
    SetFooterSums(dbgrdhBillDetail, QStringLiteral("Amount,Cost,TMoney,Gain"), FooterValue::Sum, Qt::white);
    SetFooterText(dbgrdhBillDetail, 2, QStringLiteral("栏目合计"));
}

// --- states -----------------------------------------------------------------

void TfrmNavigation::SetDefault()
{
    // The browsing state: every command that changes or reads the data is on, every edit command
    // is off, and all bill views are read-only.
    m_editState = false;
    for (QToolButton *b : {btnNew, btnEdit, btnDel, btnRefresh, btnCalc, btnPrint, btnExport})
        b->setEnabled(true);
    for (QToolButton *b : {btnSave, btnCancel, btnAddRow, btnDelRow})
        b->setEnabled(false);
    btn1->setEnabled(false);
    dbgrdhBill->setReadOnly(true);
    dbgrdhBillDetail->setReadOnly(true);
    m_billEditors->SetWritable(false);
    m_chargeSheet->SetWritable(false);
    applyLocks();
}

void TfrmNavigation::SetNew()
{
    // The exact mirror of SetDefault: the same two button lists with the enabled flags swapped,
    // and every bill view writable.
    m_editState = true;
    for (QToolButton *b : {btnNew, btnEdit, btnDel, btnRefresh, btnCalc, btnPrint, btnExport})
        b->setEnabled(false);
    for (QToolButton *b : {btnSave, btnCancel, btnAddRow, btnDelRow})
        b->setEnabled(true);
    btn1->setEnabled(true);
    dbgrdhBill->setReadOnly(false);
    dbgrdhBillDetail->setReadOnly(false);
    m_billEditors->SetWritable(true);
    m_chargeSheet->SetWritable(true);
    applyLocks();
}

void TfrmNavigation::SetProjectEditing(bool editing)
{
    // The project list can be edited only between SetProjectEditing(true) and the next
    // SetProjectEditing(false). Its other commands are off in between.
    m_projectEditing = editing;
    btnNewProj->setEnabled(!editing);
    btnEditProj->setEnabled(!editing);
    btnDelProj->setEnabled(!editing);
    btnSaveProj->setEnabled(editing);
    btnCancelProj->setEnabled(editing);
    dbgrdhProjList->setReadOnly(!editing);
    applyLocks();
}

void TfrmNavigation::applyLocks()
{
    // An edited project locks the category tree and the whole bill side, and an edited bill locks
    // the tree and the project list. Example: with m_projectEditing true and m_editState false,
    // the tree, the bill toolbar and the bill grid are disabled, while the project toolbar and
    // grid stay enabled.
    tvProjType->setEnabled(!m_projectEditing && !m_editState);
    tbrProj->setEnabled(!m_editState);
    dbgrdhProjList->setEnabled(!m_editState);
    tbrBill->setEnabled(!m_projectEditing);
    dbgrdhBill->setEnabled(!m_projectEditing);
}

// --- showing and closing ----------------------------------------------------

bool TfrmNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgrdhProjList && event->type() == QEvent::KeyPress && m_projectEditing
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The cancel runs under RunReported, so a failure shows as a message instead of leaving
        // the event filter. Returning true keeps the grid from acting on the same Escape.
        Messages::RunReported([this] { btnCancelProjClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The captions are read once: a change made in the charge settings shows at
// the next start, while the formulas themselves are read at each calculation.
void TfrmNavigation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_captionsRead)
        return;
    // The flag is set before the read, so a read that fails and is reported is not tried again at
    // the next showing.
    m_captionsRead = true;
    Messages::RunReported([this] {
        frmDM->tblFJCaption->open();
        m_chargeSheet->ShowCaptions(*frmDM->tblFJCaption);
    });
}

