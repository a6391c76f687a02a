// The workspace's project side: the category tree and the project toolbar.
#include "BillStore.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "GridLayout.h"
#include "Messages.h"
#include "RecordCodes.h"
#include "SortTree.h"
#include "TfrmDM.h"
#include "TfrmNavigation.h"

namespace {

QString NewProjectCode()
{
    // The serial is drawn by NewSerialCode with the prefix PJ, over T_Proj's MasterProjID column.
    return NewSerialCode(frmDM->qryAll(), QStringLiteral("T_Proj"), QStringLiteral("PJ"), QStringLiteral("MasterProjID"));
}

} // namespace

void TfrmNavigation::tvProjTypeClick()
{
    // The project grid is filtered to the MasterProjType of the selected tree node.
    FilterByTreeNode(tvProjType, dbgrdhProjList, QStringLiteral("MasterProjType"));
}

void TfrmNavigation::btnNewProjClick()
{
    // The root is not a category, and a new project must belong to one.
    if (IsSortRootSelected(tvProjType)) {
        Messages::information(QStringLiteral("提示"), QStringLiteral("请选择工程所属的类别后重新操作！"));
        return;
    }
    const QString type = GetSortCode(tvProjType);
    const QString code = NewProjectCode();
    m_projects->append();
    m_projects->setValue(QStringLiteral("MasterProjID"), code);
    m_projects->setValue(QStringLiteral("MasterProjType"), type);
    SetProjectEditing(true);
}

void TfrmNavigation::btnEditProjClick()
{
    if (!HasProject())
        return;
    m_projects->edit();
    SetProjectEditing(true);
}

void TfrmNavigation::btnSaveProjClick()
{
    // A value still open in the grid's cell editor is written into the record before the name
    // check reads it.
    dbgrdhProjList->commitEdit();
    if (m_projects->text(QStringLiteral("MasterProjName")).trimmed().isEmpty()) {
        Messages::information(QStringLiteral("提示"), QStringLiteral("工程名称不能为空！"));
        return;
    }
    // A new project is stored through StoreWithFreshCode, which is given NewProjectCode as the
    // code generator and the post to run.
    if (m_projects->state() == DataSet::Insert)
        StoreWithFreshCode(*m_projects, QStringLiteral("MasterProjID"), NewProjectCode, [this] { m_projects->post(); });
    else if (m_projects->isEditing())
        m_projects->post();
    // This is reached only when the post did not throw, so a failed store leaves editing on.
    SetProjectEditing(false);
}

void TfrmNavigation::btnCancelProjClick()
{
    if (!m_projectEditing)
        return;
    // The grid's pending cell text is dropped before the record's edit is cancelled.
    dbgrdhProjList->discardEdit();
    m_projects->cancel();
    SetProjectEditing(false);
}

// A project goes only once it is empty: its bills are the estimators' work
// and are deleted one by one, knowingly.
void TfrmNavigation::btnDelProjClick()
{
    if (!HasProject())
        return;
    // Bills are counted by the project's code.
    if (ProjectBillCount(frmDM->qryAll(), m_projects->text(QStringLiteral("MasterProjID"))) > 0) {
        Messages::information(QStringLiteral("提示"), QStringLiteral("该工程下还有报价项目，不能删除！请先删除其中的项目。"));
        return;
    }
    // Cancel is passed as the dialog's default choice.
    if (!Messages::confirm(QStringLiteral("警告"), QStringLiteral("此操作不可恢复！您确定要删除所选的工程吗？"),
                           Messages::Cancel))
        return;
    m_projects->remove();
}

bool TfrmNavigation::HasProject() const
{
    // A row still being inserted is not a stored project, so edit and delete ignore it.
    return m_projects->isActive() && m_projects->recNo() >= 0 && m_projects->state() != DataSet::Insert;
}
