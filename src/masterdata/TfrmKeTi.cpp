/*
 * A record window over frmDM->tblT_KeTi. A category tree on the left filters a read-only grid by
 * KT_Type, with an edit group above and a search bar below. It opens either for plain browsing, or
 * through OpenSelect with a hand-back callback. In that case the "选择&S" menu is shown, and an
 * entry joins chosen fields of the current row with " / ", closes the window and passes the text
 * to the callback. FormClose hides the menu again and drops the callback, so each selection needs
 * its own OpenSelect call.
 */
#include "TfrmKeTi.h"
#include "SearchBar.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "FormGrid.h"
#include "GridLayout.h"
#include "Messages.h"
#include "Modal.h"
#include "Program.h"
#include "SortTree.h"
#include "TfrmDM.h"
#include "TfrmSort.h"
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmKeTi *frmKeTi = nullptr;

// The window is made on first request, parented to the main form, and reused afterwards.
TfrmKeTi *KeTiWindow()
{
    if (!frmKeTi)
        frmKeTi = new TfrmKeTi(MainForm());
    return frmKeTi;
}

void OpenKeTi()
{
    // A plain browse opening sets no callback, so the select menu stays hidden.
    KeTiWindow()->Open(RecordWindow::Browse);
}

namespace {

const QString RootText = QStringLiteral("壳体类别(全部)");
// Joins field values in menu order: a row named "A" with spec "B" gives "A / B" for mniNandS.
const QString Separator = QStringLiteral(" / ");

// The entries of "选择&S", in menu order, with the fields each writes.
struct SelectEntry {
    const char *name;
    const char *caption;
    QStringList fields;
};

// Built once on first call; both the menu and SelectText read entries from here, so names and
// fields stay in step.
const QList<SelectEntry> &SelectEntries()
{
    static const QList<SelectEntry> entries{
        {"mniSpec", "只选择规格", {"KT_Spec"}},
        {"mniCode", "只选择编号", {"KT_Code"}},
        {"mniName", "只选择名称", {"KT_Name"}},
        {"mniNandS", "名称及规格", {"KT_Name", "KT_Spec"}},
        {"mniNandC", "名称及编号", {"KT_Name", "KT_Code"}},
        {"mniAll", "全部都填写", {"KT_Name", "KT_Code", "KT_Spec"}},
    };
    return entries;
}

} // namespace

TfrmKeTi::TfrmKeTi(QWidget *parent) : RecordWindow(frmDM->tblT_KeTi, "tbrKeTi", parent)
{
    setObjectName("frmKeTi");
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    SetModeCaptions(QStringLiteral("壳体资料管理"), QStringLiteral("新增壳体资料"), QStringLiteral("编辑壳体资料"));

    AddCommand(CmdNew, QStringLiteral("新增&A"));
    AddCommand(CmdEdit, QStringLiteral("编辑&E"));
    AddCommand(CmdDel, QStringLiteral("删除&D"));
    AddSeparator();
    AddCommand(CmdSave, QStringLiteral("保存&S"));
    AddCommand(CmdCancel, QStringLiteral("取消&C"));
    // The separator is kept so it can be hidden together with the select button.
    rzspcrSelect = AddSeparator();
    rzspcrSelect->setObjectName("rzspcrSelect");
    QToolButton *btnSelect = AddButton("btnSelect", QStringLiteral("选择&S"), InBrowse, [] {});
    btnSelect->setMenu(buildSelectMenu());
    btnSelect->setPopupMode(QToolButton::InstantPopup);
    // The last toolbar action is the one holding the select button, which is needed to hide it.
    actSelect = toolBar()->actions().constLast();
    AddSeparator();
    // Quitting is possible only in browse state.
    SetEnabledIn(AddCommand(CmdQuit, QStringLiteral("退出&Q")), InBrowse);
    setSelectVisible(false);

    tvKeTi = new QTreeWidget(this);
    tvKeTi->setObjectName("tvKeTi");
    tvKeTi->setHeaderHidden(true);
    tvKeTi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetSortImages(tvKeTi);
    // A change of tree selection re-filters the grid to that category.
    connect(tvKeTi, &QTreeWidget::itemSelectionChanged, this, [this] { Messages::RunReported([this] { tvKeTiClick(); }); });

    dbgrdhKeTi = new DataGrid(this);
    dbgrdhKeTi->setObjectName("dbgrdhKeTi");
    // The grid is read-only; changes go through the edit group above it.
    dbgrdhKeTi->setReadOnly(true);
    dbgrdhKeTi->setFitColumnsToWidth(true);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("splKeTi");
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(tvKeTi);
    splitter->addWidget(dbgrdhKeTi);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 560});

    bodyLayout()->addWidget(buildEditGroup());
    bodyLayout()->addWidget(splitter, 1);
    bodyLayout()->addWidget(buildSearchGroup());

    ScratchQuery qry = frmDM->qryAll();
    // The grid columns and the search field list are both loaded from the definition of T_KeTi
    // through the same scratch query.
    LoadGridColumns(qry, dbgrdhKeTi, "T_KeTi", dataSet(), true);
    LoadSearchFields(cbbFields, qry, "T_KeTi", QStringLiteral("名称"));
    resize(800, 600);
    SetDefault();
}

QWidget *TfrmKeTi::buildEditGroup()
{
    auto *group = new QGroupBox(QStringLiteral("【壳体资料】"), this);
    group->setObjectName("grpKeTi");
    edtKT_Type = PickerEdit("edtKT_Type", "KT_Type", [this] { edtKT_TypeEditButtons0Click(); });
    FormGrid grid(group, 2);
    grid.add(QStringLiteral("名称："), LineEdit("edtKT_Name", "KT_Name"));
    grid.add(QStringLiteral("编号："), LineEdit("edtKT_Code", "KT_Code"));
    grid.add(QStringLiteral("规格："), LineEdit("edtKT_Spec", "KT_Spec"));
    grid.add(QStringLiteral("类别："), edtKT_Type);
    return group;
}

QWidget *TfrmKeTi::buildSearchGroup()
{
    SearchBar bar = MakeSearchBar(this, 120, [this] { btnQueryClick(); }, [this] { btnAllClick(); });
    cbbFields = bar.cbbFields;
    edtKeyWords = bar.edtKeyWords;
    return bar.group;
}

QMenu *TfrmKeTi::buildSelectMenu()
{
    auto *pmSelect = new QMenu(this);
    pmSelect->setObjectName("pmSelect");
    for (const SelectEntry &entry : SelectEntries()) {
        QAction *action = pmSelect->addAction(QString::fromUtf8(entry.caption));
        action->setObjectName(entry.name);
        const QString name = QString::fromLatin1(entry.name);
        connect(action, &QAction::triggered, this, [this, name] { Messages::RunReported([=] { SelectClick(name); }); });
    }
    return pmSelect;
}

void TfrmKeTi::setSelectVisible(bool visible)
{
    actSelect->setVisible(visible);
    rzspcrSelect->setVisible(visible);
}

// --- showing and closing -------------------------------------------------------

int TfrmKeTi::OpenSelect(const std::function<void(const QString &)> &handBack)
{
    m_handBack = handBack;
    setSelectVisible(true);
    // Returns whatever Open returns, in Browse mode with the select menu now visible.
    return Open(Browse);
}

// The tree and the rows are read at each showing, so categories and
// enclosures added meanwhile show.
void TfrmKeTi::FormShow()
{
    // The rows are refreshed only when the table is already open.
    if (dataSet()->isActive())
        dataSet()->refresh();
    LoadSortTree(frmDM->qryAll(), tvKeTi, "KeTi", RootText);
    tvKeTi->expandToDepth(0);
    // The tree was just rebuilt, so the grid filter is applied again for whatever node is
    // selected.
    FilterByTreeNode(tvKeTi, dbgrdhKeTi, "KT_Type");
    RecordWindow::FormShow();
}

void TfrmKeTi::FormClose()
{
    RecordWindow::FormClose();
    // Resetting here keeps a later plain opening from showing the select menu or reaching an old
    // callback.
    setSelectVisible(false);
    m_handBack = nullptr;
}

// --- commands ------------------------------------------------------------------

QString TfrmKeTi::SelectText(const QString &entry) const
{
    // Finds the entry by its object name; a name matching no entry gives an empty string.
    for (const SelectEntry &e : SelectEntries()) {
        if (entry != QLatin1String(e.name))
            continue;
        QStringList parts;
        for (const QString &field : e.fields)
            parts << dataSet()->text(field);
        return parts.join(Separator);
    }
    return QString();
}

void TfrmKeTi::SelectClick(const QString &entry)
{
    // Nothing is handed back without a callback, while editing, or with no current row.
    if (!m_handBack || IsEditState() || !dataSet()->isActive() || dataSet()->isEmpty())
        return;
    const QString text = SelectText(entry);
    // The callback is copied before close(), so it stays callable even if closing clears
    // m_handBack, as FormClose does.
    const auto handBack = m_handBack;
    close();
    handBack(text);
}

void TfrmKeTi::tvKeTiClick()
{
    FilterByTreeNode(tvKeTi, dbgrdhKeTi, "KT_Type");
}

void TfrmKeTi::btnQueryClick()
{
    SearchGrid(cbbFields, dbgrdhKeTi, frmDM->qryAll(), edtKeyWords, "T_KeTi");
}

void TfrmKeTi::btnAllClick()
{
    // Column filters are cleared and the data set's filter switched off, so every row shows again.
    dbgrdhKeTi->clearColumnFilters();
    dataSet()->setFiltered(false);
}

// Bills keep the enclosure text they copied: nothing refers to the row.
void TfrmKeTi::btnDelClick()
{
    // Deleting is refused while editing or when there is no row, and runs only after the operator
    // confirms.
    if (IsEditState() || !dataSet()->isActive() || dataSet()->isEmpty())
        return;
    if (!Messages::confirm(QStringLiteral("警告"), QStringLiteral("此操作不可恢复！您确定要删除所选的壳体记录吗？")))
        return;
    dataSet()->remove();
}

void TfrmKeTi::edtKT_TypeEditButtons0Click()
{
    // Unlike the other pickers this tests mode(), not the edit state, so it works in both New and
    // Edit.
    if (mode() == Browse || !frmSort)
        return;
    frmSort->Open("KeTi", QStringLiteral("壳体类型"), QStringLiteral("工程资料管理 - [壳体类型]"),
                  [this](const QString &code) { Messages::RunReported([&] { dataSet()->setValue("KT_Type", code); }); });
}

// An enclosure needs its category; without one the record stays in edit,
// without a message.
bool TfrmKeTi::CheckSave()
{
    return !dataSet()->text("KT_Type").trimmed().isEmpty();
}
