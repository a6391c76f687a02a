/*
 * A dialog that lists either the goods catalogue or the business contacts, depending on ListType.
 * kind() maps that string to a Kind record, and table() resolves the Kind's data-module table.
 * Everything else reads the kind at call time, so one window object serves both lists.
 * Non-spontaneous show and hide events run FormShow and FormClose: FormShow lays out the grid,
 * tree and search fields, and FormClose hides the picker button and removes any filter. New and
 * edit remove the filter and hand the shared table to the goods or contact record window. In
 * picker mode, "选择&S" copies the current contact into tblT_Bill.
 */
#include "TfrmList.h"
#include "SearchBar.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "GridLayout.h"
#include "Messages.h"
#include "Modal.h"
#include "NoAuthority.h"
#include "Program.h"
#include "ShowReport.h"
#include "SortTree.h"
#include "TextToolButton.h"
#include "TfrmCout.h"
#include "TfrmDM.h"
#include "TfrmGoods.h"
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Null until ListWindow first runs; from then on ListWindow always returns this same window.
TfrmList *frmList = nullptr;

TfrmList *ListWindow()
{
    if (!frmList)
        frmList = new TfrmList(MainForm());
    return frmList;
}

// What the list kind decides. group is the permission group of the kind's
// commands; export and print of contacts are open to every operator.
struct TfrmList::Kind {
    // Key for the sort tree and for the print template chosen by ListTemplate.
    const char *type;
    // Table name that grid columns, search fields and SearchGrid look up.
    const char *table;
    // Pointer to a TfrmDM member, resolved on frmDM by table() at each call.
    DataSet *TfrmDM::*dataSet;
    QString searchField;
    // Word put into the window title, the record count, the delete question and the export name.
    QString noun;
    int group;
    // When false, export and print skip the permission check.
    bool guardOutput;
};

namespace {

// The only Caller value for which btnSelectClick does anything.
const QString PickerCaller = QStringLiteral("项目报价");

} // namespace

// Only ListType "Cout" gives contacts; any other value, empty included, gives goods. Goods use
// permission group 5 and contacts group 6.
const TfrmList::Kind &TfrmList::kind() const
{
    static const Kind goods{"Goods", "T_Goods", &TfrmDM::tblT_Goods, QStringLiteral("名称"), QStringLiteral("货物"), 5, true};
    static const Kind contacts{"Cout", "T_Cout", &TfrmDM::tblT_Cout, QStringLiteral("往来名称"), QStringLiteral("往来"), 6,
                               false};
    return ListType == QLatin1String("Cout") ? contacts : goods;
}

DataSet *TfrmList::table() const
{
    // The member pointer is applied to frmDM at every call, so the result is whichever object the
    // data module holds at that moment.
    return frmDM->*(kind().dataSet);
}

// Uses the same rule as kind(), so the record window always edits the table the grid shows. Each
// record window is created on first need, with the main window as its parent.
RecordWindow *TfrmList::recordWindow() const
{
    if (ListType == QLatin1String("Cout")) {
        if (!frmCout)
            frmCout = new TfrmCout(MainForm());
        return frmCout;
    }
    if (!frmGoods)
        frmGoods = new TfrmGoods(MainForm());
    return frmGoods;
}

TfrmList::TfrmList(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmList");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    tvList = new QTreeWidget(this);
    tvList->setObjectName("tvList");
    tvList->setHeaderHidden(true);
    tvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetSortImages(tvList);
    // Each change of tree selection refilters the grid; every handler in this file runs inside
    // Messages::RunReported.
    connect(tvList, &QTreeWidget::itemSelectionChanged, this, [this] { Messages::RunReported([this] { tvListClick(); }); });

    dbgrdhList = new DataGrid(this);
    dbgrdhList->setObjectName("dbgrdhList");
    // The list is never edited in place; changes go through the record windows.
    dbgrdhList->setReadOnly(true);
    connect(dbgrdhList, &DataGrid::doubleClicked, this,
            [this] { Messages::RunReported([this] { dbgrdhListDblClick(); }); });

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("splList");
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(tvList);
    splitter->addWidget(dbgrdhList);
    // The grid takes all extra width; 220 and 760 are only the starting widths of tree and grid.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 760});

    rzstspnNumber = new QLabel(this);
    rzstspnNumber->setObjectName("rzstspnNumber");
    rzstspnNumber->setContentsMargins(6, 0, 0, 0);
    auto *statList = new QStatusBar(this);
    statList->setObjectName("statList");
    statList->addWidget(rzstspnNumber, 1);
    // The count follows every change of either table: a record window's save
    // or delete, a refresh, a filter.
    for (DataSet *ds : {frmDM->tblT_Goods, frmDM->tblT_Cout}) {
        connect(ds, &DataSet::rowsReset, this, &TfrmList::showCount);
        connect(ds, &DataSet::rowInserted, this, &TfrmList::showCount);
        connect(ds, &DataSet::rowRemoved, this, &TfrmList::showCount);
    }

    auto *body = new QVBoxLayout;
    body->setContentsMargins(6, 4, 6, 0);
    body->addWidget(buildSearchGroup());
    body->addWidget(splitter, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(buildToolBar());
    layout->addLayout(body, 1);
    layout->addWidget(statList);
    resize(1000, 640);
}

// Makes a toolbar button that runs the given member function through RunReported, and returns the
// button.
QToolButton *TfrmList::command(const char *name, const QString &caption, void (TfrmList::*handler)())
{
    QToolButton *button = MakeTextToolButton(tbrList, name, caption);
    tbrList->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, handler] { Messages::RunReported([=] { (this->*handler)(); }); });
    return button;
}

QToolBar *TfrmList::buildToolBar()
{
    tbrList = new QToolBar(this);
    tbrList->setObjectName("tbrList");
    tbrList->setMovable(false);
    tbrList->setFloatable(false);
    command("btnNew", QStringLiteral("新增 &N"), &TfrmList::btnNewClick);
    command("btnEdit", QStringLiteral("编辑 &E"), &TfrmList::btnEditClick);
    command("btnDel", QStringLiteral("删除 &D"), &TfrmList::btnDelClick);
    rzspcrSelect = tbrList->addSeparator();
    rzspcrSelect->setObjectName("rzspcrSelect");
    btnSelect = command("btnSelect", QStringLiteral("选择&S"), &TfrmList::btnSelectClick);
    // Called right after addWidget, so the last action is the one holding the select button;
    // hiding it hides the button.
    actSelect = tbrList->actions().constLast();
    tbrList->addSeparator();
    command("btnRefresh", QStringLiteral("刷新&R"), &TfrmList::btnRefreshClick);
    command("btnExp", QStringLiteral("导出 &X"), &TfrmList::btnExpClick);
    command("btnPrint", QStringLiteral("打印 &P"), &TfrmList::btnPrintClick);
    tbrList->addSeparator();
    QToolButton *quit = MakeTextToolButton(tbrList, "btnQuit", QStringLiteral("退出 &Q"));
    tbrList->addWidget(quit);
    connect(quit, &QToolButton::clicked, this, &QDialog::close);
    // Hidden until OpenPicker shows them.
    rzspcrSelect->setVisible(false);
    actSelect->setVisible(false);
    return tbrList;
}

QWidget *TfrmList::buildSearchGroup()
{
    SearchBar bar = MakeSearchBar(this, 140, [this] { btnQueryClick(); }, [this] { btnAllClick(); });
    cbbFields = bar.cbbFields;
    edtKeyWords = bar.edtKeyWords;
    return bar.group;
}

// --- showing and closing -------------------------------------------------------

int TfrmList::OpenList(const QString &listType)
{
    // ListType must be set before ShowModal, because FormShow reads kind(). Clearing Caller keeps
    // "选择&S" inert.
    ListType = listType;
    Caller.clear();
    return ShowModal(this);
}

int TfrmList::OpenPicker(const QString &caller)
{
    // A picker always lists contacts.
    ListType = QStringLiteral("Cout");
    Caller = caller;
    rzspcrSelect->setVisible(true);
    actSelect->setVisible(true);
    return ShowModal(this);
}

void TfrmList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as minimizing and restoring. They skip
    // FormShow and FormClose, so a restore does not reload the tree or drop the filter.
    if (!event->spontaneous())
        Messages::RunReported([this] { FormShow(); });
}

void TfrmList::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        Messages::RunReported([this] { FormClose(); });
}

// The rows are read when the grid is laid out for the kind: at the first
// showing, after the other kind was shown, or when the table was closed
// meanwhile. Otherwise the rows already read stay (every window of this
// program writes through the same table, so they are current; "刷新&R"
// reads what other stations changed): reading a catalogue of 200,000
// goods again would take most of a second at every showing.
void TfrmList::FormShow()
{
    const Kind &k = kind();
    ScratchQuery qry = frmDM->qryAll();
    // Example: the goods list shown after the contact list has dbgrdhList on tblT_Cout. The
    // condition holds, so the columns are laid out again and the goods rows are read.
    if (dbgrdhList->dataSet() != table() || !table()->isActive())
        LoadGridColumns(qry, dbgrdhList, k.table, table(), true);
    // The tree's root is named from the noun, for example "货物类别(全部)".
    LoadSortTree(qry, tvList, k.type, k.noun + QStringLiteral("类别(全部)"));
    tvList->expandToDepth(0);
    LoadSearchFields(cbbFields, qry, k.table, k.searchField);
    edtKeyWords->clear();
    showCount();
    setWindowTitle(k.noun + QStringLiteral("资料管理"));
    dbgrdhList->setFocus();
}

// The select button is the picker's alone; and the table, shared with the
// record windows and the goods picker, is handed back whole.
void TfrmList::FormClose()
{
    rzspcrSelect->setVisible(false);
    actSelect->setVisible(false);
    Caller.clear();
    removeFilter();
}

void TfrmList::showCount()
{
    // A hidden window, or a grid still on the other table, must not write a count for the wrong
    // list.
    if (!isVisible() || dbgrdhList->dataSet() != table())
        return;
    ShowRecordCount(QStringLiteral("当前共有"), QStringLiteral("个") + kind().noun + QStringLiteral("记录"),
                    rzstspnNumber, dbgrdhList);
}

// --- filtering -------------------------------------------------------------------

void TfrmList::tvListClick()
{
    // Narrows the grid to the selected category, matched on the Type field.
    FilterByTreeNode(tvList, dbgrdhList, "Type");
}

void TfrmList::btnQueryClick()
{
    SearchGrid(cbbFields, dbgrdhList, frmDM->qryAll(), edtKeyWords, kind().table);
}

void TfrmList::btnAllClick()
{
    removeFilter();
}

// The selected row stays the current record once the whole table shows.
void TfrmList::removeFilter()
{
    DataSet *ds = table();
    // Recorded first because unfiltering can move the current row. An ID of 0 means no current
    // record, so nothing is located.
    const qint64 current = ds->currentId();
    dbgrdhList->clearColumnFilters();
    ds->setFiltered(false);
    if (current)
        ds->locate("ID", current);
}

void TfrmList::btnRefreshClick()
{
    DataSet *ds = table();
    // The filter text and state are saved before close and reapplied after open, so a narrowed
    // list stays narrowed after the reread.
    const QString filter = ds->filter();
    const bool filtered = ds->filtered();
    ds->close();
    ds->open();
    if (filtered) {
        ds->setFilter(filter);
        ds->setFiltered(true);
    }
}

// --- record commands ---------------------------------------------------------------

bool TfrmList::refused(int item) const
{
    // Items inside the kind's group: 2 new, 3 edit, 4 delete, 5 print, 6 export.
    return NoAuthority(frmDM->CurAuthority, kind().group, item);
}

void TfrmList::openRecord(int mode)
{
    recordWindow()->Open(static_cast<RecordWindow::Mode>(mode));
}

void TfrmList::btnNewClick()
{
    if (refused(2))
        return;
    // The record window then works on the whole table, with the selected row kept current by
    // removeFilter.
    removeFilter();
    openRecord(RecordWindow::New);
}

void TfrmList::btnEditClick()
{
    if (refused(3))
        return;
    removeFilter();
    openRecord(RecordWindow::Edit);
}

void TfrmList::dbgrdhListDblClick()
{
    // Browsing needs no permission check, but an empty table has no record to show.
    if (table()->isEmpty())
        return;
    openRecord(RecordWindow::Browse);
}

void TfrmList::btnDelClick()
{
    if (refused(4))
        return;
    DataSet *ds = table();
    // The confirmation is only asked when there is a current row to delete; ds->remove() deletes
    // that current row.
    if (!ds->isActive() || ds->isEmpty())
        return;
    if (!Messages::confirm(QStringLiteral("警告"), QStringLiteral("此操作不可恢复！您确定要删除所选的")
                                                     + kind().noun + QStringLiteral("记录吗？")))
        return;
    ds->remove();
    showCount();
}

void TfrmList::btnExpClick()
{
    if (kind().guardOutput && refused(6))
        return;
    ExportGrid(dbgrdhList, kind().noun + QStringLiteral("列表"));
}

void TfrmList::btnPrintClick()
{
    if (kind().guardOutput && refused(5))
        return;
    ShowReport(ListTemplate(kind().type));
}

// The contact goes into the workspace's current bill, which stays in edit:
// the workspace stores it with the bill.
void TfrmList::btnSelectClick()
{
    // Does nothing unless the window was opened by OpenPicker for the quotation workspace.
    if (Caller != PickerCaller || !actSelect->isVisible())
        return;
    DataSet *contacts = table();
    DataSet *bill = frmDM->tblT_Bill;
    // Both a current contact and a current bill row are needed.
    if (contacts->isEmpty() || !bill->isActive() || bill->isEmpty())
        return;
    // A bill already in edit is not put into edit again.
    if (!bill->isEditing())
        bill->edit();
    bill->setValue("CoutName", contacts->value("Name"));
    bill->setValue("CoutPrincipal", contacts->value("Contact"));
    bill->setValue("CoutTel", contacts->value("Tel"));
    bill->setValue("CoutFax", contacts->value("Fax"));
    close();
}
