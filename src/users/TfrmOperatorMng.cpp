/*
 * Operator management, built on RecordWindow over frmDM->tblOperator. The constructor adds the
 * toolbar commands, an edit panel and a read-only grid of names and notes. The panel has boxes
 * bound to Name and Tmemo, a hidden box bound to Authority, and a password box that is not bound.
 * The overrides hook into the record states: SetDefault and SetNew switch the grid and reset the
 * password box. CheckSave refuses an empty or shared name and writes the hash of a typed password
 * into the row. btnDelClick keeps at least one operator who may manage operators, and btnNewClick
 * gives a new row no rights. The permission editor is fed from the hidden Authority box.
 */
#include "TfrmOperatorMng.h"
#include "Authority.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "Messages.h"
#include "Modal.h"
#include "PasswordEdit.h"
#include "PasswordHash.h"
#include "TfrmAuthority.h"
#include "TfrmDM.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

// Null when no window exists; the destructor sets it back.
TfrmOperatorMng *frmOperatorMng = nullptr;

namespace {

// Every right refused until "权限&R" grants some.
const QString NewOperatorAuthority(56, QLatin1Char('0'));

} // namespace

TfrmOperatorMng::TfrmOperatorMng(QWidget *parent) : RecordWindow(frmDM->tblOperator, "tbrOperatorMng", parent)
{
    setObjectName("frmOperatorMng");
    setWindowTitle(QStringLiteral("操作员管理"));

    AddCommand(CmdNew, QStringLiteral("新增&A"));
    AddCommand(CmdEdit, QStringLiteral("编辑&E"));
    AddCommand(CmdDel, QStringLiteral("删除&D"));
    AddSeparator();
    AddCommand(CmdSave, QStringLiteral("保存&S"));
    AddCommand(CmdCancel, QStringLiteral("取消&C"));
    AddSeparator();
    // The rights button works only in browse state, so rights are given to a saved row and not in
    // the middle of an edit.
    AddButton("btnAuthority", QStringLiteral("权限&R"), InBrowse, [this] { btnAuthorityClick(); });
    AddSeparator();
    // Quit is tied to browse state, so an edit must be saved or cancelled before the window is
    // left.
    SetEnabledIn(AddCommand(CmdQuit, QStringLiteral("退出&Q")), InBrowse);

    bodyLayout()->addWidget(buildEditPanel());
    dbgrdhOperatorMng = new DataGrid(this);
    dbgrdhOperatorMng->setObjectName("dbgrdhOperatorMng");
    GridColumn name, memo;
    name.field = "Name";
    name.title = QStringLiteral("名称");
    name.width = 120;
    memo.field = "TMemo";
    memo.title = QStringLiteral("备注");
    memo.width = 240;
    dbgrdhOperatorMng->setGridColumns({name, memo});
    // Nothing is typed into the grid; every change goes through the panel's boxes, and so through
    // CheckSave.
    dbgrdhOperatorMng->setReadOnly(true);
    dbgrdhOperatorMng->setFitColumnsToWidth(true);
    dbgrdhOperatorMng->setDataSet(dataSet());
    bodyLayout()->addWidget(dbgrdhOperatorMng, 1);

    // The password box is not bound, so each move to another row must refresh its hint and clear
    // what was typed.
    connect(dataSet(), &DataSet::currentChanged, this, [this] { showPasswordBox(); });
    resize(560, 460);
    // Called last because the override uses dbgrdhOperatorMng and edtPassWord, which exist only
    // from this point on.
    SetDefault();
}

// Made by its owner window and destroyed with it: the next use makes a new one.
TfrmOperatorMng::~TfrmOperatorMng()
{
    // The global is cleared only when it points at this window, so a newer window is not
    // forgotten.
    if (frmOperatorMng == this)
        frmOperatorMng = nullptr;
}

QWidget *TfrmOperatorMng::buildEditPanel()
{
    auto *panel = new QGroupBox(this);
    panel->setObjectName("grpOperator");
    edtName = LineEdit("edtName", "Name");
    // Not bound to PassWord: the row holds a hash, which is no password to
    // show or to type over.
    edtPassWord = new QLineEdit(panel);
    edtPassWord->setObjectName("edtPassWord");
    MaskPassword(edtPassWord);
    mmoTmemo = MemoEdit("mmoTmemo", "Tmemo");
    mmoTmemo->setFixedHeight(60);
    // Bound but hidden: it carries the current row's permission string to btnAuthorityClick.
    edtAuthority = LineEdit("edtAuthority", "Authority");
    edtAuthority->hide();

    auto *form = new QFormLayout(panel);
    form->setVerticalSpacing(8);
    form->addRow(QStringLiteral("名称："), edtName);
    form->addRow(QStringLiteral("密码："), edtPassWord);
    form->addRow(QStringLiteral("备注："), mmoTmemo);
    return panel;
}

// --- states ------------------------------------------------------------------

void TfrmOperatorMng::SetDefault()
{
    RecordWindow::SetDefault();
    // A move of the current record would post the edit past the checks of
    // a save: the grid follows only in browse state.
    dbgrdhOperatorMng->setEnabled(true);
    showPasswordBox();
}

void TfrmOperatorMng::SetNew()
{
    RecordWindow::SetNew();
    dbgrdhOperatorMng->setEnabled(false);
    showPasswordBox();
}

void TfrmOperatorMng::showPasswordBox()
{
    const bool editing = IsEditState();
    // Cleared at every state change and every move, so a typed password never passes to another
    // row.
    edtPassWord->clear();
    edtPassWord->setReadOnly(!editing);
    QPalette look = edtPassWord->palette();
    // A read-only box takes the window colour and an editable one the base colour, which shows
    // which state the box is in.
    look.setColor(QPalette::Base, editing ? palette().color(QPalette::Base) : palette().color(QPalette::Window));
    edtPassWord->setPalette(look);

    const DataSet *ds = dataSet();
    QString hint;
    // Insert asks for a first password and an edit says that a blank keeps the old one. Browse
    // shows whether PassWord is null. An empty table gets no hint.
    if (editing && ds->state() == DataSet::Insert)
        hint = QStringLiteral("输入新操作员的登录密码");
    else if (editing)
        hint = QStringLiteral("输入新密码；留空则保留原密码");
    else if (!ds->isEmpty())
        hint = ds->value("PassWord").isNull() ? QStringLiteral("（未设密码）") : QStringLiteral("（已设密码）");
    edtPassWord->setPlaceholderText(hint);
}

// --- commands ----------------------------------------------------------------

void TfrmOperatorMng::btnNewClick()
{
    RecordWindow::btnNewClick();
    // Set after the base class has made the new row, so it goes into that row and shows in the
    // hidden Authority box.
    dataSet()->setValue("Authority", NewOperatorAuthority);
}

bool TfrmOperatorMng::CheckSave()
{
    // The name is taken from the dataset and compared as it is stored; only the emptiness check
    // trims it, so " admin" and "admin" are two names here.
    const QString name = dataSet()->text("Name");
    if (name.trimmed().isEmpty()) {
        Messages::error(QStringLiteral("错误"), QStringLiteral("操作员名称不能为空，请输入名称！"));
        edtName->setFocus();
        return false;
    }
    // Login finds an operator by name; a name two rows share never logs in.
    if (nameTaken(name)) {
        Messages::error(QStringLiteral("错误"),
                        QStringLiteral("操作员名称“%1”已经存在，请换一个名称！").arg(name));
        edtName->setFocus();
        return false;
    }
    // An empty box leaves the stored PassWord as it is. A typed text goes into the row only as its
    // hash, and only once both checks have passed.
    if (!edtPassWord->text().isEmpty())
        dataSet()->setValue("PassWord", HashPassword(edtPassWord->text()));
    return true;
}

bool TfrmOperatorMng::nameTaken(const QString &name) const
{
    // The current row's own ID is left out, so an edit that keeps the operator's name does not
    // count as a clash with itself.
    const auto rows = frmDM->qryAll().select("select count(*) from Operator where Name = ? and ID <> ?",
                                             {name, dataSet()->currentId()});
    // A count above zero means the name is taken; no result row at all counts as free.
    return !rows.isEmpty() && rows.first().value(0).toLongLong() > 0;
}

// Whether the current row is the only one left that may manage operators.
bool TfrmOperatorMng::lastManager() const
{
    // Position (1, 2) is the right checked here. If the current row lacks it, the row is not a
    // manager and the answer is false at once. Otherwise the answer is true only when every other
    // row refuses it.
    if (AuthorityRefuses(dataSet()->text("Authority"), 1, 2))
        return false;
    const auto rows = frmDM->qryAll().select("select Authority from Operator where ID <> ?",
                                             {dataSet()->currentId()});
    for (const QSqlRecord &row : rows)
        if (!AuthorityRefuses(row.value(0).toString(), 1, 2))
            return false;
    return true;
}

void TfrmOperatorMng::btnDelClick()
{
    if (dataSet()->isEmpty())
        return;
    // Checked before the confirmation, so the operator is never asked to confirm a deletion that
    // is then refused.
    if (lastManager()) {
        Messages::error(QStringLiteral("错误"),
                        QStringLiteral("“%1”是最后一个拥有操作员管理权限的操作员，不能删除！")
                            .arg(dataSet()->text("Name")));
        return;
    }
    if (!Messages::confirm(QStringLiteral("警告"), QStringLiteral("此操作不可恢复！您确定要删除所选的操作员吗？"),
                           Messages::Cancel))
        return;
    RecordWindow::btnDelClick();
}

void TfrmOperatorMng::btnAuthorityClick()
{
    if (dataSet()->isEmpty())
        return;
    if (!frmAuthority)
        frmAuthority = new TfrmAuthority(this);
    // Read from the hidden box, which holds the current row's Authority field.
    frmAuthority->OperatorAuthority = edtAuthority->text();
    frmAuthority->OperatorName = dataSet()->text("Name");
    ShowModal(frmAuthority);
}

// --- showing -----------------------------------------------------------------

// The table as it is now: logins and other workstations change it too.
void TfrmOperatorMng::FormShow()
{
    // A dataset that is not yet active is left for the base class to open.
    if (dataSet()->isActive())
        dataSet()->refresh();
    RecordWindow::FormShow();
}
