#include "TfrmChoiceGoods.h"
#include "ConnectCommand.h"
#include "Messages.h"
#include "DataGrid.h"
#include "FormGrid.h"
#include "GridLayout.h"
#include "Modal.h"
#include "RecordWindow.h"
#include "SortTree.h"
#include "TfrmDM.h"
#include "TfrmGoods.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmChoiceGoods *frmChoiceGoods = nullptr;

namespace {

DataSet *Goods()
{
    return frmDM->tblT_Goods;
}

} // namespace

TfrmChoiceGoods::TfrmChoiceGoods(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmChoiceGoods");
    setWindowTitle(QStringLiteral("选择货物资料"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    tvGoodsSort = new QTreeWidget(this);
    tvGoodsSort->setObjectName("tvGoodsSort");
    tvGoodsSort->setHeaderHidden(true);
    tvGoodsSort->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LoadSortTree(frmDM->qryAll(), tvGoodsSort, "Goods", QStringLiteral("货物类别(全部)"));
    tvGoodsSort->expandToDepth(0);
    ConnectCommand(tvGoodsSort, &QTreeWidget::itemSelectionChanged, this, &TfrmChoiceGoods::tvGoodsSortClick);

    dbgrdhGoods = new DataGrid(this);
    dbgrdhGoods->setObjectName("dbgrdhGoods");
    dbgrdhGoods->setReadOnly(true);
    ConnectCommand(dbgrdhGoods, &DataGrid::doubleClicked, this, &TfrmChoiceGoods::btnSelectClick);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("splGoods");
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(tvGoodsSort);
    splitter->addWidget(dbgrdhGoods);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 700});

    lblCount = new QLabel(this);
    lblCount->setObjectName("lblCount");
    lblCount->setContentsMargins(6, 0, 0, 0);
    auto *statGoods = new QStatusBar(this);
    statGoods->setObjectName("statGoods");
    statGoods->addWidget(lblCount, 1);
    DataSet *goods = Goods();
    connect(goods, &DataSet::rowsReset, this, &TfrmChoiceGoods::showCount);
    connect(goods, &DataSet::rowInserted, this, &TfrmChoiceGoods::showCount);
    connect(goods, &DataSet::rowRemoved, this, &TfrmChoiceGoods::showCount);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 0);
    body->addWidget(splitter, 1);
    body->addWidget(buildSearchGroup());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(body, 1);
    layout->addWidget(statGoods);
    resize(960, 620);
    showCount();
}

QLineEdit *TfrmChoiceGoods::searchBox(const char *name)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setClearButtonEnabled(true);
    ConnectCommand(box, &QLineEdit::textChanged, this, &TfrmChoiceGoods::FilterGoods);
    return box;
}

QPushButton *TfrmChoiceGoods::button(const char *name, const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QWidget *TfrmChoiceGoods::buildSearchGroup()
{
    auto *group = new QGroupBox(QStringLiteral("【货物查询】"), this);
    group->setObjectName("grpSearch");
    edtCode = searchBox("edtCode");
    edtName = searchBox("edtName");
    edtSpec = searchBox("edtSpec");
    edtModel = searchBox("edtModel");
    auto *boxes = new QWidget(group);
    FormGrid grid(boxes, 2);
    grid.layout()->setContentsMargins(0, 0, 0, 0);
    grid.add(QStringLiteral("货物编号："), edtCode);
    grid.add(QStringLiteral("货物名称："), edtName);
    grid.add(QStringLiteral("货物规格："), edtSpec);
    grid.add(QStringLiteral("货物型号："), edtModel);

    btnSelect = button("btnSelect", QStringLiteral("选择(&S)"));
    btnNew = button("btnNew", QStringLiteral("新增(&N)"));
    btnQuit = button("btnQuit", QStringLiteral("退出(&Q)"));
    ConnectCommand(btnSelect, &QPushButton::clicked, this, &TfrmChoiceGoods::btnSelectClick);
    ConnectCommand(btnNew, &QPushButton::clicked, this, &TfrmChoiceGoods::btnNewClick);
    ConnectCommand(btnQuit, &QPushButton::clicked, this, &TfrmChoiceGoods::btnQuitClick);

    auto *layout = new QHBoxLayout(group);
    layout->addWidget(boxes, 1);
    layout->addSpacing(12);
    for (QPushButton *b : {btnSelect, btnNew, btnQuit})
        layout->addWidget(b, 0, Qt::AlignVCenter);
    return group;
}

// --- showing and closing -------------------------------------------------------

int TfrmChoiceGoods::OpenFor(DataSet *lines)
{
    m_lines = lines;
    // Laid out at the first showing rather than at start-up, since laying
    // the grid out reads the whole catalogue.
    if (!m_gridLaidOut) {
        LoadGridColumns(frmDM->qryAll(), dbgrdhGoods, "T_Goods", Goods(), true);
        m_gridLaidOut = true;
    } else {
        Goods()->close();
        Goods()->open();
    }
    return ShowModal(this);
}

void TfrmChoiceGoods::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Messages::RunReported([this] { FormShow(); });
}

void TfrmChoiceGoods::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        Messages::RunReported([this] { FormClose(); });
}

// The list agrees with the search boxes and the tree as they were left; the
// goods chosen in an earlier visit show again until the next choice.
void TfrmChoiceGoods::FormShow()
{
    if (!Goods()->isActive())
        Goods()->open();
    m_excluding = false;
    applyFilter();
    dbgrdhGoods->setFocus();
}

// The goods table is shared: the goods window and the list browser must not
// inherit the picker's narrowing.
void TfrmChoiceGoods::FormClose()
{
    dbgrdhGoods->clearColumnFilters();
    Goods()->setFiltered(false);
}

// --- filtering -----------------------------------------------------------------

// Every box typed in counts: a code and a name typed together narrow by both.
QString TfrmChoiceGoods::searchCondition() const
{
    const std::pair<const QLineEdit *, const char *> boxes[] = {
        {edtCode, "code"}, {edtName, "name"}, {edtSpec, "spec"}, {edtModel, "Model"}};
    QStringList parts;
    for (const auto &box : boxes)
        if (!box.first->text().isEmpty())
            parts << FilterLike(box.second, QLatin1Char('%') + box.first->text() + QLatin1Char('%'));
    return parts.join(QStringLiteral(" and "));
}

// The one filter of the goods table while the picker shows it: the search,
// the category (by code prefix, so sub-categories come along, as the list
// windows' tree filter does) and, after a choice, the exclusion of the goods
// chosen. None of them replaces another. While the window is closed the
// goods table belongs to the other windows.
void TfrmChoiceGoods::applyFilter()
{
    if (!isVisible())
        return;
    QStringList parts;
    const QString search = searchCondition();
    if (!search.isEmpty())
        parts << search;
    const QString category = TreeNodeFilter(tvGoodsSort, "Type");
    if (!category.isEmpty())
        parts << category;
    if (m_excluding && !ExcludeFilter.isEmpty())
        parts << ExcludeFilter;

    DataSet *goods = Goods();
    if (parts.isEmpty()) {
        goods->setFiltered(false);
        return;
    }
    goods->setFilter(parts.join(QStringLiteral(" and ")));
    goods->setFiltered(true);
}

void TfrmChoiceGoods::tvGoodsSortClick()
{
    applyFilter();
}

void TfrmChoiceGoods::FilterGoods()
{
    ExcludeFilter.clear();
    m_excluding = false;
    applyFilter();
}

void TfrmChoiceGoods::showCount()
{
    ShowRecordCount(QStringLiteral("当前共有"), QStringLiteral("个货物记录"), lblCount, dbgrdhGoods);
}

// --- commands ------------------------------------------------------------------

// The goods are excluded by their key: codes may be empty or shared, and
// excluding by code would hide every other goods with the same code.
void TfrmChoiceGoods::btnSelectClick()
{
    DataSet *goods = Goods();
    DataSet *lines = m_lines ? m_lines : frmDM->tblT_BillDetail;
    if (!goods->isActive() || goods->isEmpty())
        return;
    if (lines->master() && lines->master()->isEmpty())
        return;  // no bill to add to
    if (!lines->isActive())
        lines->open();

    const qint64 chosen = goods->currentId();
    lines->append();
    lines->setValue("GoodsName", goods->text("Name"));
    lines->setValue("GoodsSpec", goods->text("Spec"));
    lines->setValue("Units", goods->text("Units"));
    lines->setValue("InPrice", goods->number("InPrice"));
    lines->setValue("OutPrice", goods->number("OutPrice"));
    lines->post();
    lines->edit();

    const QString condition = QStringLiteral("ID <> %1").arg(chosen);
    ExcludeFilter = ExcludeFilter.isEmpty() ? condition : ExcludeFilter + QStringLiteral(" and ") + condition;
    m_excluding = true;
    applyFilter();
}

void TfrmChoiceGoods::btnNewClick()
{
    if (!frmGoods)
        return;
    frmGoods->Open(RecordWindow::New);
}

void TfrmChoiceGoods::btnQuitClick()
{
    close();
}
