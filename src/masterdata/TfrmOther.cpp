#include "TfrmOther.h"
#include "ConnectCommand.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "FormGrid.h"
#include "GridLayout.h"
#include "TfrmDM.h"
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmOther *frmOther = nullptr;

TfrmOther::TfrmOther(QWidget *parent) : RecordWindow(frmDM->tblOther, "tbrOther", parent)
{
    setObjectName("frmOther");
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    AddCommand(CmdNew, QStringLiteral("新增&A"));
    AddCommand(CmdEdit, QStringLiteral("编辑&E"));
    AddCommand(CmdDel, QStringLiteral("删除&D"));
    AddSeparator();
    AddCommand(CmdSave, QStringLiteral("保存&S"));
    AddCommand(CmdCancel, QStringLiteral("取消&C"));
    spcrSelect = AddSeparator();
    spcrSelect->setObjectName("spcrSelect");
    btnSelect = AddButton("btnSelect", QStringLiteral("选择&R"), Always, [this] { btnSelectClick(); });
    actSelect = toolBar()->actions().last();
    AddSeparator();
    // Quit goes with the record commands: an entry being typed is saved or
    // cancelled first.
    SetEnabledIn(AddCommand(CmdQuit, QStringLiteral("退出&Q")), InBrowse);
    actSelect->setVisible(false);
    spcrSelect->setVisible(false);

    // An entry is nothing without its name.
    SetRequiredFields({"Name"}, Messages::Icon::Information, QStringLiteral("提示"),
                      QStringLiteral("名称不能为空，请填写后再保存！"));

    bodyLayout()->addWidget(buildBoxes());
    buildGrid();
    resize(600, 460);
    SetDefault();
}

QWidget *TfrmOther::buildBoxes()
{
    auto *group = new QGroupBox(this);
    group->setObjectName("grpOther");
    edtType = LineEdit("edtType", "Type");
    edtType->setVisible(false);
    edtName = LineEdit("edtName", "Name");
    edtTMemo = LineEdit("edtTMemo", "TMemo");
    FormGrid grid(group, 1);
    grid.add(QStringLiteral("名称："), edtName);
    grid.add(QStringLiteral("备注："), edtTMemo);
    return group;
}

void TfrmOther::buildGrid()
{
    dbgrdhOther = new DataGrid(this);
    dbgrdhOther->setObjectName("dbgrdhOther");
    GridColumn name;
    name.field = "Name";
    name.title = QStringLiteral("名称");
    name.width = 160;
    GridColumn memo;
    memo.field = "TMemo";
    memo.title = QStringLiteral("备注");
    memo.width = 300;
    dbgrdhOther->setGridColumns({name, memo});
    dbgrdhOther->setDataSet(dataSet());
    dbgrdhOther->setReadOnly(true);
    dbgrdhOther->setFitColumnsToWidth(true);
    dbgrdhOther->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdhOther->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click chooses, as "选择&R" does, when the window is a picker.
    ConnectCommand(dbgrdhOther, &QAbstractItemView::doubleClicked, this, [this] {
        if (IsSelectMode() && !IsEditState())
            btnSelectClick();
    });
    bodyLayout()->addWidget(dbgrdhOther, 1);
}

int TfrmOther::Open(const QString &listName, const QString &caption, SelectTarget target)
{
    ListName = listName;
    setWindowTitle(caption);
    m_target = std::move(target);
    actSelect->setVisible(IsSelectMode());
    spcrSelect->setVisible(IsSelectMode());
    return RecordWindow::Open(Browse);
}

// The list read afresh, so entries added through another opener show.
void TfrmOther::FormShow()
{
    DataSet *ds = dataSet();
    ds->close();
    ds->open();
    ds->setFilter("Type = " + QuotedFilterText(ListName));
    ds->setFiltered(true);
    RecordWindow::FormShow();
}

void TfrmOther::FormClose()
{
    RecordWindow::FormClose();
    m_target = {};
    actSelect->setVisible(false);
    spcrSelect->setVisible(false);
}

void TfrmOther::btnNewClick()
{
    RecordWindow::btnNewClick();
    dataSet()->setValue("Type", ListName);
}

// The grid would move to another entry and so store the one being typed
// past the save's check: it waits while an entry is edited.
void TfrmOther::SetDefault()
{
    RecordWindow::SetDefault();
    if (dbgrdhOther)
        dbgrdhOther->setEnabled(true);
}

void TfrmOther::SetNew()
{
    RecordWindow::SetNew();
    dbgrdhOther->setEnabled(false);
    edtName->setFocus();
}

// An entry typed and chosen at once is stored first, so what the opener
// receives is on the list; a refused save chooses nothing.
void TfrmOther::btnSelectClick()
{
    if (!IsSelectMode())
        return;
    if (IsEditState()) {
        btnSaveClick();
        if (IsEditState())
            return;
    }
    if (dataSet()->isEmpty())
        return;
    const SelectTarget target = m_target;
    target(dataSet()->text("Name"));
    close();
}

void OpenSimpleList(const QString &listName)
{
    struct List {
        const char *name;
        const char *caption;
    };
    static const List lists[] = {
        {"部门资料", "企业信息管理 - [部门资料]"},
        {"员工资料", "企业信息管理 - [员工资料]"},
        {"单位符号", "货币单位管理 - [单位符号]"},
        {"安全规范", "货物资料管理 - [安全规范]"},
    };
    for (const List &list : lists)
        if (listName == QString::fromUtf8(list.name))
            frmOther->Open(listName, QString::fromUtf8(list.caption));
}
