/*
 * A record window over tblPost_Area that keeps postal areas, each with province, city, area code
 * and zip code. Two free functions read the province list and a province's cities from the same
 * table for other windows. The constructor adds the record commands and requires province and
 * city, then builds the edit boxes, a read-only grid and a search row. SetDefault and SetNew
 * switch the grid and search row on and off around new entries. OpenPostArea creates the window on
 * first use.
 */
#include "TfrmPost_Area.h"
#include "ConnectCommand.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "DropDownComboBox.h"
#include "FormGrid.h"
#include "GridLayout.h"
#include "Modal.h"
#include "Program.h"
#include "TfrmDM.h"
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

// Null until OpenPostArea first runs.
TfrmPost_Area *frmPost_Area = nullptr;

namespace {

// Takes column 0 of each row as text; no rows give an empty list.
QStringList firstColumn(const QList<QSqlRecord> &rows)
{
    QStringList out;
    for (const QSqlRecord &row : rows)
        out << row.value(0).toString();
    return out;
}

} // namespace

QStringList PostAreaProvinces()
{
    // Lists each non-empty province once, in the order of its lowest ID. For example, rows ID 1
    // 广东, 2 湖南, 3 广东 give 广东, 湖南.
    return firstColumn(frmDM->qryAll().select(
        QStringLiteral("select Province from Post_Area where Province <> '' group by Province order by min(ID)")));
}

QStringList PostAreaCities(const QString &province)
{
    // The province is a bound parameter. There is no grouping, so a city stored twice comes back
    // twice, in ID order.
    return firstColumn(frmDM->qryAll().select(
        QStringLiteral("select City from Post_Area where Province = ? order by ID"), {province}));
}

TfrmPost_Area::TfrmPost_Area(QWidget *parent) : RecordWindow(frmDM->tblPost_Area, "tbrPost_Area", parent)
{
    setObjectName("frmPost_Area");
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    SetModeCaptions(QStringLiteral("邮政区域管理"), QStringLiteral("新增邮政区域"), QStringLiteral("编辑邮政区域"));

    AddCommand(CmdNew, QStringLiteral("新增&A"));
    AddCommand(CmdEdit, QStringLiteral("编辑&E"));
    AddCommand(CmdDel, QStringLiteral("删除&D"));
    AddSeparator();
    AddCommand(CmdSave, QStringLiteral("保存&S"));
    AddCommand(CmdCancel, QStringLiteral("取消&C"));
    AddSeparator();
    // Quit is usable only in browse, so an entry being typed must be saved or cancelled first.
    SetEnabledIn(AddCommand(CmdQuit, QStringLiteral("退出&Q")), InBrowse);

    // An area without its province or city would be an empty entry in the
    // contact window's lists.
    SetRequiredFields({"Province", "City"}, Messages::Icon::Information, QStringLiteral("提示"),
                      QStringLiteral("省籍和市籍不能为空！"));

    bodyLayout()->addWidget(buildAreaGroup());
    dbgrdhPost_Area = new DataGrid(this);
    dbgrdhPost_Area->setObjectName("dbgrdhPost_Area");
    // Grid columns come from the stored layout of table Post_Area.
    LoadGridColumns(frmDM->qryAll(), dbgrdhPost_Area, "Post_Area", dataSet(), true);
    dbgrdhPost_Area->setReadOnly(true);
    dbgrdhPost_Area->setFitColumnsToWidth(true);
    dbgrdhPost_Area->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdhPost_Area->setSelectionMode(QAbstractItemView::SingleSelection);
    bodyLayout()->addWidget(dbgrdhPost_Area, 1);
    grpSearch = buildSearchGroup();
    bodyLayout()->addWidget(grpSearch);
    // 市籍 is the search field preselected.
    LoadSearchFields(cbbPost_Area, frmDM->qryAll(), "Post_Area", QStringLiteral("市籍"));
    resize(560, 520);
    // Called last, once the grid and search group exist.
    SetDefault();
}

QWidget *TfrmPost_Area::buildAreaGroup()
{
    auto *group = new QGroupBox(QStringLiteral("【区域信息】"), this);
    group->setObjectName("grpArea");
    // cbbProvinceEnter runs each time the box is entered.
    cbbProvince = ComboEdit("cbbProvince", "Province", [this] { cbbProvinceEnter(); });
    edtCity = LineEdit("edtCity", "City");
    edtArea = LineEdit("edtArea", "Area");
    edtZip = LineEdit("edtZip", "Zip");
    FormGrid grid(group, 2);
    grid.add(QStringLiteral("省籍："), cbbProvince);
    grid.add(QStringLiteral("市籍："), edtCity);
    grid.add(QStringLiteral("区号："), edtArea);
    grid.add(QStringLiteral("邮编："), edtZip);
    return group;
}

QWidget *TfrmPost_Area::buildSearchGroup()
{
    auto *group = new QGroupBox(QStringLiteral("【区域查询】"), this);
    group->setObjectName("grpSearch");
    cbbPost_Area = new QComboBox(group);
    cbbPost_Area->setObjectName("cbbPost_Area");
    cbbPost_Area->setMinimumContentsLength(6);
    edtKeyWord = new QLineEdit(group);
    edtKeyWord->setObjectName("edtKeyWord");
    auto *btnFind = new QPushButton(QStringLiteral("查找&F"), group);
    btnFind->setObjectName("btnFind");
    auto *btnAll = new QPushButton(QStringLiteral("全部&B"), group);
    btnAll->setObjectName("btnAll");
    ConnectCommand(btnFind, &QPushButton::clicked, this, &TfrmPost_Area::btnFindClick);
    ConnectCommand(edtKeyWord, &QLineEdit::returnPressed, this, &TfrmPost_Area::btnFindClick);
    ConnectCommand(btnAll, &QPushButton::clicked, this, &TfrmPost_Area::btnAllClick);
    // Enter in the keyword box searches; it must not close the window.
    btnFind->setAutoDefault(false);
    btnAll->setAutoDefault(false);

    auto *row = new QHBoxLayout(group);
    auto *field = new QLabel(QStringLiteral("搜索字段："), group);
    field->setBuddy(cbbPost_Area);
    auto *keyword = new QLabel(QStringLiteral("关键字："), group);
    keyword->setBuddy(edtKeyWord);
    row->addWidget(field);
    row->addWidget(cbbPost_Area);
    row->addSpacing(8);
    row->addWidget(keyword);
    row->addWidget(edtKeyWord, 1);
    row->addWidget(btnFind);
    row->addWidget(btnAll);
    return group;
}

void TfrmPost_Area::cbbProvinceEnter()
{
    // The province list is read afresh on each entry, so provinces saved meanwhile appear. The
    // cast requires ComboEdit to have made a DropDownComboBox.
    static_cast<DropDownComboBox *>(cbbProvince)->replaceItems(PostAreaProvinces());
}

void TfrmPost_Area::btnFindClick()
{
    SearchGrid(cbbPost_Area, dbgrdhPost_Area, frmDM->qryAll(), edtKeyWord, "Post_Area");
}

void TfrmPost_Area::btnAllClick()
{
    // Shows all areas again; the keyword box keeps its text.
    dataSet()->setFiltered(false);
}

void TfrmPost_Area::btnDelClick()
{
    // An empty table returns at once without asking.
    if (dataSet()->isEmpty()
        || !Messages::confirm(QStringLiteral("警告"), QStringLiteral("此操作不可逆，您确定要删除当前的邮政区域吗？"),
                              Messages::Cancel))
        return;
    RecordWindow::btnDelClick();
}

// The notice comes once the window is back in browse state.
void TfrmPost_Area::btnSaveClick()
{
    // The state is taken before saving. A notice then means an entry was being edited and the save
    // left edit state; a refused save keeps edit state and shows nothing.
    const bool editing = IsEditState();
    RecordWindow::btnSaveClick();
    if (editing && !IsEditState())
        Messages::information(QStringLiteral("提示"), QStringLiteral("当前邮政区域保存成功！"));
}

// The grid would move to another row and so store the one being typed past
// the save's check; searching waits too.
void TfrmPost_Area::SetDefault()
{
    RecordWindow::SetDefault();
    // Skipped while the grid or search group is still unset, as in a call before the constructor
    // has built them.
    if (dbgrdhPost_Area && grpSearch) {
        dbgrdhPost_Area->setEnabled(true);
        grpSearch->setEnabled(true);
    }
}

void TfrmPost_Area::SetNew()
{
    RecordWindow::SetNew();
    dbgrdhPost_Area->setEnabled(false);
    grpSearch->setEnabled(false);
    // Entry starts at the province, the first required field.
    cbbProvince->setFocus();
}

void OpenPostArea()
{
    // Created once with the main window as parent, then reopened in browse mode on each call.
    if (!frmPost_Area)
        frmPost_Area = new TfrmPost_Area(MainForm());
    frmPost_Area->Open(RecordWindow::Browse);
}
