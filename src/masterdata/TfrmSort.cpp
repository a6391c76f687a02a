/*
 * Edits the category tree of one category type and, in select mode, passes a chosen category code
 * to the opener's callback. Open stores the type, root text and caption, sets or clears the target
 * and shows the window modally; a non-spontaneous show then reloads the tree, and a
 * non-spontaneous hide clears the target again. The window has two states: SetDefault gives
 * browse, with the tree usable and the boxes read-only, and SetNew gives edit, with the tree
 * locked and only the name box writable. Whether the save button is enabled is the only record of
 * which state the window is in. Save, delete and cancel all return to browse, and save and delete
 * reload the tree first.
 */
#include "TfrmSort.h"
#include "ConnectCommand.h"
#include "TextToolButton.h"
#include "Messages.h"
#include "Modal.h"
#include "SortTree.h"
#include "TfrmDM.h"
#include <QAction>
#include <QFormLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmSort *frmSort = nullptr;

TfrmSort::TfrmSort(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmSort");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    buildToolBar();
    buildPopupMenu();

    tvSort = new QTreeWidget(this);
    tvSort->setObjectName("tvSort");
    tvSort->setHeaderHidden(true);
    tvSort->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvSort->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectCommand(tvSort, &QTreeWidget::itemSelectionChanged, this, &TfrmSort::TVOnchange);
    ConnectCommand(tvSort, &QTreeWidget::itemDoubleClicked, this, &TfrmSort::tvSortDblClick);
    ConnectCommand(tvSort, &QTreeWidget::customContextMenuRequested, this, &TfrmSort::tvSortContextMenu);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("splSort");
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(tvSort);
    splitter->addWidget(buildBoxes());
    // Any width the window gains goes to the tree, so the boxes panel keeps its size.
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({320, 300});

    auto *body = new QVBoxLayout;
    body->setContentsMargins(6, 0, 6, 6);
    body->addWidget(splitter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbrSort);
    layout->addLayout(body, 1);
    resize(660, 460);

    // With no target yet, "选择&O" and its separator stay hidden until Open supplies one, and
    // SetDefault sets browse state before the first showing.
    SetSelectTarget({});
    SetDefault();
}

QToolButton *TfrmSort::toolButton(const char *name, const QString &text)
{
    QToolButton *button = MakeTextToolButton(tbrSort, name, text);
    return button;
}

void TfrmSort::buildToolBar()
{
    tbrSort = new QToolBar(this);
    tbrSort->setObjectName("tbrSort");
    tbrSort->setMovable(false);
    btnNew = toolButton("btnNew", QStringLiteral("新增&A"));
    // This narrow arrow beside "新增&A" opens the same menu as a right-click on the tree.
    btndown = toolButton("btndown", QStringLiteral("↓"));
    btndown->setFixedWidth(18);
    btnEdit = toolButton("btnEdit", QStringLiteral("编辑&E"));
    btnDel = toolButton("btnDel", QStringLiteral("删除&D"));
    btnSave = toolButton("btnSave", QStringLiteral("保存&S"));
    btnCancel = toolButton("btnCancel", QStringLiteral("取消&C"));
    btnSelect = toolButton("btnSelect", QStringLiteral("选择&O"));
    btnQuit = toolButton("btnQuit", QStringLiteral("退出&Q"));

    tbrSort->addWidget(btnNew);
    tbrSort->addWidget(btndown);
    tbrSort->addWidget(btnEdit);
    tbrSort->addWidget(btnDel);
    tbrSort->addSeparator();
    tbrSort->addWidget(btnSave);
    tbrSort->addWidget(btnCancel);
    // The separator before "选择&O" is kept as an action so it can be hidden together with the
    // button.
    spcrSelect = tbrSort->addSeparator();
    spcrSelect->setObjectName("spcrSelect");
    // A widget in a toolbar is shown and hidden through its action.
    actSelect = tbrSort->addWidget(btnSelect);
    tbrSort->addSeparator();
    tbrSort->addWidget(btnQuit);

    ConnectCommand(btnNew, &QToolButton::clicked, this, &TfrmSort::btnNewClick);
    ConnectCommand(btndown, &QToolButton::clicked, this, &TfrmSort::btndownClick);
    ConnectCommand(btnEdit, &QToolButton::clicked, this, &TfrmSort::btnEditClick);
    ConnectCommand(btnDel, &QToolButton::clicked, this, &TfrmSort::btnDelClick);
    ConnectCommand(btnSave, &QToolButton::clicked, this, &TfrmSort::btnSaveClick);
    ConnectCommand(btnCancel, &QToolButton::clicked, this, &TfrmSort::btnCancelClick);
    ConnectCommand(btnSelect, &QToolButton::clicked, this, &TfrmSort::btnSelectClick);
    ConnectCommand(btnQuit, &QToolButton::clicked, this, &TfrmSort::btnQuitClick);
}

void TfrmSort::buildPopupMenu()
{
    pmSort = new QMenu(this);
    pmSort->setObjectName("pmSort");
    mniAddSame = pmSort->addAction(QStringLiteral("新增同级节点"));
    mniAddSame->setObjectName("mniAddSame");
    ConnectCommand(mniAddSame, &QAction::triggered, this, &TfrmSort::mniAddSameClick);
    mniLower = pmSort->addAction(QStringLiteral("新增下级节点"));
    mniLower->setObjectName("mniLower");
    ConnectCommand(mniLower, &QAction::triggered, this, &TfrmSort::mniLowerClick);
}

QWidget *TfrmSort::buildBoxes()
{
    auto *panel = new QWidget(this);
    panel->setObjectName("pnlNode");
    edtCode = new QLineEdit(panel);
    edtCode->setObjectName("edtCode");
    edtName = new QLineEdit(panel);
    edtName->setObjectName("edtName");
    // Enter saves only in edit state; in browse state the box is read-only and Enter does nothing.
    ConnectCommand(edtName, &QLineEdit::returnPressed, this, [this] {
        if (editing())
            btnSaveClick();
    });
    auto *form = new QFormLayout(panel);
    form->setContentsMargins(16, 16, 16, 16);
    form->setVerticalSpacing(12);
    form->addRow(QStringLiteral("编号："), edtCode);
    form->addRow(QStringLiteral("名称："), edtName);
    return panel;
}

int TfrmSort::Open(const QString &sortType, const QString &rootText, const QString &caption,
                   SelectTarget target)
{
    SortType = sortType;
    RootText = rootText;
    setWindowTitle(caption);
    SetSelectTarget(std::move(target));
    return ShowModal(this);
}

void TfrmSort::SetSelectTarget(SelectTarget target)
{
    m_target = std::move(target);
    // An empty std::function converts to false, so an empty target hides the select button and its
    // separator.
    actSelect->setVisible(bool(m_target));
    spcrSelect->setVisible(bool(m_target));
}

bool TfrmSort::IsSelectMode() const
{
    return bool(m_target);
}

bool TfrmSort::editing() const
{
    // btnSave is enabled only between SetNew and SetDefault, so it serves as the edit-state flag
    // and no separate flag has to be kept in step with it.
    return btnSave->isEnabled();
}

void TfrmSort::SetDefault()
{
    for (QToolButton *b : {btnNew, btndown, btnEdit, btnDel, btnSelect})
        b->setEnabled(true);
    btnSave->setEnabled(false);
    btnCancel->setEnabled(false);
    mniAddSame->setEnabled(true);
    mniLower->setEnabled(true);
    tvSort->setEnabled(true);
    edtCode->setReadOnly(true);
    edtName->setReadOnly(true);
    // The root has no code, so browse state shows these placeholders until TVOnchange fills the
    // boxes from the selected node.
    edtCode->setText(QStringLiteral("根节点无编码"));
    edtName->setText(QStringLiteral("请选择明细分类"));
}

// While a category is being edited the tree is locked: the boxes belong to
// that category, and another node's selection must not overwrite them.
void TfrmSort::SetNew()
{
    for (QToolButton *b : {btnNew, btndown, btnEdit, btnDel, btnSelect})
        b->setEnabled(false);
    btnSave->setEnabled(true);
    btnCancel->setEnabled(true);
    mniAddSame->setEnabled(false);
    mniLower->setEnabled(false);
    tvSort->setEnabled(false);
    edtCode->setReadOnly(true);
    edtName->setReadOnly(false);
    edtName->setFocus();
}

void TfrmSort::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimized window gives a spontaneous show. Reloading then would call SetDefault
    // and drop an edit in progress, so only a real opening reloads.
    if (!event->spontaneous())
        Messages::RunReported([this] { FormShow(); });
}

void TfrmSort::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Each real close ends select mode, so the next opening without a target is a plain editor.
    if (!event->spontaneous())
        FormOnClose();
}

void TfrmSort::FormShow()
{
    reloadTree();
}

void TfrmSort::FormOnClose()
{
    edtCode->setReadOnly(true);
    edtName->setReadOnly(true);
    SetSelectTarget({});
}

void TfrmSort::reloadTree()
{
    LoadSortTree(frmDM->qryAll(), tvSort, SortType, RootText);
    // Every reload ends in browse state, so a save or delete also ends the edit.
    SetDefault();
}

void TfrmSort::TVOnchange()
{
    // While a category is being edited, the boxes hold its code and name and a selection change
    // must leave them alone.
    if (editing())
        return;
    edtCode->setText(GetSortCode(tvSort));
    edtName->setText(GetDetailSortName(tvSort));
}

// Under a full level no code comes back: the window stays in browse state,
// so no category without a code can be saved.
void TfrmSort::beginNew(const QString &code)
{
    if (code.isEmpty())
        return;
    edtCode->setText(code);
    SetNew();
    edtName->clear();
}

void TfrmSort::btnNewClick()
{
    // The new code is derived from the selected node; mniLowerClick uses this same path for
    // "新增下级节点".
    beginNew(NewSortCode(tvSort, frmDM->qryAll(), RootText, SortType));
}

void TfrmSort::mniLowerClick()
{
    btnNewClick();
}

// Beside the selected category, under its parent; beside a first-level
// category (or on the root) that is the first level.
void TfrmSort::mniAddSameClick()
{
    const QString code = IsSortRootSelected(tvSort) ? QString() : GetSortCode(tvSort);
    // Dropping the last two characters gives the parent code. For example, selecting "0102" gives
    // "01", so a new child of "01" is proposed; selecting "01" gives "", which is the first level.
    // On the root the code is empty, and left() with a negative count still returns the empty
    // string.
    beginNew(NewChildSortCode(frmDM->qryAll(), SortType, code.left(code.size() - 2)));
}

void TfrmSort::btndownClick()
{
    // The point is in dialog coordinates. The toolbar sits at the top with zero margins, so the
    // menu opens just under it at the window's left edge.
    pmSort->popup(mapToGlobal(QPoint(0, tbrSort->geometry().bottom() + 1)));
}

void TfrmSort::tvSortContextMenu(const QPoint &pos)
{
    // A right-click on a node selects it first, so the menu acts on that node; a right-click on
    // empty space keeps the current selection.
    if (QTreeWidgetItem *node = tvSort->itemAt(pos))
        tvSort->setCurrentItem(node);
    pmSort->popup(tvSort->viewport()->mapToGlobal(pos));
}

void TfrmSort::btnEditClick()
{
    if (IsSortRootSelected(tvSort)) {
        Messages::error(QStringLiteral("错误"), QStringLiteral("根节点不允许编辑！请重新选择其它节点。"));
        return;
    }
    edtCode->setText(GetSortCode(tvSort));
    // The boxes are filled before SetNew locks the tree; setText does not trigger TVOnchange.
    edtName->setText(GetSortName(tvSort));
    SetNew();
}

// A refused save (empty name) also ends the edit: the tree is read afresh.
void TfrmSort::btnSaveClick()
{
    SaveSortNode(frmDM->qryAll(), edtCode->text(), edtName->text(), SortType);
    reloadTree();
}

void TfrmSort::btnCancelClick()
{
    // SetDefault must come first, because it disables save and so ends editing(); otherwise
    // TVOnchange would return early. When the root is selected, the placeholders stay.
    SetDefault();
    if (!IsSortRootSelected(tvSort))
        TVOnchange();
}

void TfrmSort::btnDelClick()
{
    // The tree is read again only when the deletion reports success; otherwise the tree and boxes
    // are left as they were.
    if (DeleteSortNode(frmDM->qryAll(), tvSort, SortType))
        reloadTree();
}

void TfrmSort::btnSelectClick()
{
    // This guard also covers the double-click path and any direct caller.
    if (!IsSelectMode() || editing())
        return;
    if (IsSortRootSelected(tvSort)) {
        Messages::information(QStringLiteral("提示"), QStringLiteral("根节点不能作为分类资料！"));
        return;
    }
    // The call runs on a copy, so nothing the target does to m_target can destroy the function
    // while it is running.
    const SelectTarget target = m_target;
    target(GetSortCode(tvSort));
    close();
}

void TfrmSort::tvSortDblClick()
{
    // btnSelect is disabled in edit state, so a double-click during an edit selects nothing.
    if (IsSelectMode() && btnSelect->isEnabled())
        btnSelectClick();
}

void TfrmSort::btnQuitClick()
{
    close();
}
