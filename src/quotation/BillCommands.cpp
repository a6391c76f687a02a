// The workspace's bill side: the bill toolbar, the calculation, printing
// and the pickers that fill a bill.
#include "AppError.h"
#include "BillLines.h"
#include "BillStore.h"
#include "ChargeSheet.h"
#include "CostCalculation.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "GridLayout.h"
#include "Messages.h"
#include "Program.h"
#include "RateSet.h"
#include "RecordCodes.h"
#include "ShowReport.h"
#include "TfrmChoiceGoods.h"
#include "TfrmDM.h"
#include "TfrmFjCalc.h"
#include "TfrmKeTi.h"
#include "TfrmList.h"
#include "TfrmNavigation.h"
#include <QDateTime>
#include <QLineEdit>

namespace {

QString NewBillCode()
{
    return NewDateCode(frmDM->qryAll(), QStringLiteral("T_Bill"), QStringLiteral("PQ"), QStringLiteral("BillCode"));
}

void NoBillToCalculate()
{
    Messages::information(QStringLiteral("提示"), QStringLiteral("当前没有可以统计的项目！请先选择或新建一个项目。"));
}

} // namespace

bool TfrmNavigation::HasBill() const
{
    return m_bills->isActive() && m_bills->recNo() >= 0 && m_bills->state() != DataSet::Insert;
}

void TfrmNavigation::btnNewClick()
{
    if (!HasProject() || m_projects->text(QStringLiteral("MasterProjID")).isEmpty()) {
        Messages::information(QStringLiteral("提示"), QStringLiteral("请选择项目所属的工程！"));
        return;
    }
    CreateBill();
    IsNewBill = true;
    SetNew();
}

// The bill, its charge sheet with the default rates and one empty line are
// stored together before the operator types anything, or none of them is.
void TfrmNavigation::CreateBill()
{
    const QString code = NewBillCode();
    m_bills->append();
    m_bills->setValue(QStringLiteral("MasterProjID"), m_projects->value(QStringLiteral("MasterProjID")));
    m_bills->setValue(QStringLiteral("MasterProjName"), m_projects->value(QStringLiteral("MasterProjName")));
    m_bills->setValue(QStringLiteral("BillCode"), code);
    m_bills->setValue(QStringLiteral("ProjDate"), QDateTime::currentDateTime());
    m_bills->setValue(QStringLiteral("Parameter"), 1);
    m_bills->setValue(QStringLiteral("Amount"), 1);
    m_bills->setValue(QStringLiteral("Maker"), frmDM->CurOperator);
    try {
        StoreWithFreshCode(*m_bills, QStringLiteral("BillCode"), NewBillCode, [this] {
            frmDM->CurBillCode = m_bills->text(QStringLiteral("BillCode"));
            m_bills->post();
            m_bills->edit();
            m_charges->append();
            m_charges->setValue(QStringLiteral("PP4Money"), 0);
            RateSet::Default(frmDM->qryAll()).WriteTo(*m_charges);
            m_charges->post();
            m_charges->edit();
            AddLine();
        });
    } catch (const AppError &) {
        // Rolled back: what the data sets hold of the new bill goes too.
        CancelPending();
        m_bills->refresh();
        throw;
    }
    m_newBillId = m_bills->currentId();
    m_newBillCode = m_bills->text(QStringLiteral("BillCode"));
}

// Storing a line reads the lines again and makes the first one current.
void TfrmNavigation::AddLine()
{
    m_lines->append();
    m_lines->post();
    m_lines->edit();
}

void TfrmNavigation::CancelPending()
{
    m_lines->cancel();
    m_charges->cancel();
    m_bills->cancel();
}

void TfrmNavigation::btnEditClick()
{
    if (!HasBill())
        return;
    m_bills->edit();
    if (!m_lines->isEmpty())
        m_lines->edit();
    IsNewBill = false;
    SetNew();
}

void TfrmNavigation::btnDelClick()
{
    if (!HasBill())
        return;
    const qint64 id = m_bills->currentId();
    const QString code = m_bills->text(QStringLiteral("BillCode"));
    CancelPending();
    DeleteBill(frmDM->conQ, id, code);
    m_bills->refresh();
}

// Nothing is dropped: a record the database refuses stays in edit with what
// was typed, and the workspace stays in the edit state. When lines, rates,
// the enclosure or the adjustment factor changed, the bill is calculated
// again first, so the stored price always follows the stored lines; a
// calculation that fails stores nothing either.
void TfrmNavigation::btnSaveClick()
{
    // Asked first: storing a record of a deleted bill fails part-way, line
    // by line, wherever the lines move.
    if (!BillStillStored()) {
        OfferReload();
        return;
    }
    dbgrdhBill->commitEdit();
    dbgrdhBillDetail->commitEdit();
    try {
        if (m_needsCalculation && HasBill())
            CalculateCost(ScriptControl1, *m_bills, *m_charges, *m_lines, *frmDM->tblFJCaption);
        if (m_bills->isEditing())
            m_bills->post();
        if (m_charges->isEditing())
            m_charges->post();
        if (m_lines->isEditing())
            m_lines->post();
    } catch (const AppError &e) {
        if (!BillStillStored())
            OfferReload();
        else
            Messages::defaultError(e.message(), e.details());
        return;
    }
    IsNewBill = false;
    m_needsCalculation = false;
    SetDefault();
}

bool TfrmNavigation::BillStillStored() const
{
    return !m_bills->isActive() || m_bills->recNo() < 0
        || BillExists(frmDM->qryAll(), m_bills->text(QStringLiteral("BillCode")));
}

// Another station deleted the bill being edited: none of it can be stored.
// The operator may drop the edit and read the lists again.
void TfrmNavigation::OfferReload()
{
    if (Messages::show(Messages::Icon::Question, QStringLiteral("提示"),
                       BillGoneText + QStringLiteral("\r\n\r\n是否放弃修改并重新读取项目列表？"),
                       Messages::Yes | Messages::No, Messages::Yes) != Messages::Yes)
        return;
    CancelPending();
    IsNewBill = false;
    m_needsCalculation = false;
    SetDefault();
    btnRefreshClick();
}

// A new bill goes with its lines and charge sheet, whichever bill is current
// by now; an edited one drops what was typed and not yet stored.
void TfrmNavigation::btnCancelClick()
{
    dbgrdhBill->commitEdit();
    dbgrdhBillDetail->commitEdit();
    CancelPending();
    if (IsNewBill) {
        DeleteBill(frmDM->conQ, m_newBillId, m_newBillCode);
        m_bills->refresh();
    }
    IsNewBill = false;
    m_needsCalculation = false;
    SetDefault();
}

bool TfrmNavigation::CanLeave()
{
    if (m_projectEditing) {
        const QString name = m_projects->text(QStringLiteral("MasterProjName")).trimmed();
        const int answer = Messages::askSave(name.isEmpty() ? QStringLiteral("新工程") : QStringLiteral("工程“%1”").arg(name));
        if (answer == Messages::Cancel)
            return false;
        if (answer == Messages::Save)
            btnSaveProjClick();
        else
            btnCancelProjClick();
        if (m_projectEditing)
            return false;
    }
    if (m_editState) {
        const QString name = m_bills->text(QStringLiteral("ProjName")).trimmed();
        const int answer = Messages::askSave(QStringLiteral("项目“%1”").arg(name.isEmpty() ? m_bills->text(QStringLiteral("BillCode")) : name));
        if (answer == Messages::Cancel)
            return false;
        if (answer == Messages::Save)
            btnSaveClick();
        else
            btnCancelClick();
        if (m_editState)
            return false;
    }
    return true;
}

void TfrmNavigation::btnAddRowClick()
{
    if (!HasBill())
        return;
    if (!BillStillStored()) {
        OfferReload();
        return;
    }
    try {
        AddLine();
    } catch (const AppError &) {
        if (BillStillStored())
            throw;
        m_lines->cancel();
        OfferReload();
    }
}

void TfrmNavigation::btnDelRowClick()
{
    if (!m_lines->isActive() || m_lines->isEmpty())
        return;
    m_lines->remove();
}

// Another station's projects, bills and lines, read again; the selected
// project, bill and line stay selected while they exist. A failed read is
// reported: lists that silently stay old are what this command is against.
void TfrmNavigation::btnRefreshClick()
{
    if (m_editState || m_projectEditing)
        return;
    const qint64 bill = m_bills->currentId();
    const qint64 line = m_lines->currentId();
    m_projects->refresh(); // the bills, and their lines and charge sheets, follow
    if (bill != 0 && m_bills->currentId() != bill)
        m_bills->locate(QStringLiteral("ID"), bill);
    if (line != 0 && m_lines->currentId() != line)
        m_lines->locate(QStringLiteral("ID"), line);
}

// A print shows what is stored now, not what this station read earlier:
// another station may have changed the lines or deleted the bill.
bool TfrmNavigation::RereadBill()
{
    if (!HasBill())
        return true; // the calculation says there is none
    const qint64 bill = m_bills->currentId();
    m_bills->refresh(); // its lines and charge sheet follow
    if (m_bills->currentId() == bill)
        return true;
    Messages::information(QStringLiteral("提示"),
                          QStringLiteral("这个项目已被其他工作站删除，不能打印。项目列表已重新读取。"));
    return false;
}

bool TfrmNavigation::Calculate()
{
    if (!HasBill()) {
        NoBillToCalculate();
        return false;
    }
    // In the browse state nothing else is pending: the results are stored at
    // once, or dropped with the error, so the stored price and the charge
    // sheet always agree with the stored lines and rates.
    try {
        CalculateCost(ScriptControl1, *m_bills, *m_charges, *m_lines, *frmDM->tblFJCaption);
        StoreCalculation(*m_bills, *m_charges);
    } catch (const AppError &e) {
        m_charges->cancel();
        m_bills->cancel();
        Messages::defaultError(e.message(), e.details());
        return false;
    }
    return true;
}

void TfrmNavigation::btnCalcClick()
{
    Calculate();
}

// The printed price is the stored one: calculated and stored first.
void TfrmNavigation::mniBillClick(int entry)
{
    if (RereadBill() && Calculate())
        ShowReport(BillTemplate(entry));
}

void TfrmNavigation::btnExportClick()
{
    ExportGrid(dbgrdhBillDetail, QStringLiteral("项目构成明细表"));
}

// --- pickers ----------------------------------------------------------------

void TfrmNavigation::btn1Click()
{
    if (!m_editState || !HasBill())
        return;
    if (!frmFjCalc)
        frmFjCalc = new TfrmFjCalc(MainForm());
    frmFjCalc->OpenSelect([this](const RateSet &rates) { ApplyRates(rates); });
}

void TfrmNavigation::ApplyRates(const RateSet &rates)
{
    rates.WriteTo(*m_charges);
}

void TfrmNavigation::edtKeTiEditButtons0Click()
{
    if (m_chargeSheet->keTiEditor()->isReadOnly() || !HasBill())
        return;
    KeTiWindow()->OpenSelect([this](const QString &text) { m_charges->setValue("KeTi", text); });
}

// The list copies the contact into the current bill, which stays in edit.
void TfrmNavigation::dbgrdhBillEditButtonClick(const QString &field)
{
    if (dbgrdhBill->isReadOnly() || field.compare(QLatin1String("CoutName"), Qt::CaseInsensitive) != 0)
        return;
    ListWindow()->OpenPicker(QStringLiteral("项目报价"));
}

void TfrmNavigation::dbgrdhBillDetailEditButtonClick(const QString &field)
{
    if (dbgrdhBillDetail->isReadOnly() || field.compare(QLatin1String("GoodsName"), Qt::CaseInsensitive) != 0
        || !HasBill())
        return;
    if (!frmChoiceGoods)
        frmChoiceGoods = new TfrmChoiceGoods(MainForm());
    frmChoiceGoods->OpenFor(m_lines);
}
