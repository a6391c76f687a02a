#include "TfrmFjCalc.h"
#include "ConnectCommand.h"
#include "TextToolButton.h"
#include "AppError.h"
#include "ChargeRows.h"
#include "DataGrid.h"
#include "FieldBinder.h"
#include "GridLayout.h"
#include "Messages.h"
#include "Modal.h"
#include "RecordWindow.h"
#include "TfrmDM.h"
#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmFjCalc *frmFjCalc = nullptr;

namespace {

const char *const RateNote =
    "1、用户可以自建费率条目；2、费率中的“名称”可以自定义；3、第一个被选择的费率则为默认值，"
    "新建报价项目时，即被自动引用到报价中；4、双击某费率项目即完成选择操作。";
const char *const FormulaNote = "1、公式必须为英文半角字符；2、“名称”及“部分计算公式显示”可以自动引用至报表中。";

// Column heads of the formula table, spaced as the operator knows them.
const char *const FormulaHeads[] = {"序  号", "名      称", "数值代码", "计  算  公  式", "费率代码", "部分计算公式显示"};

// Row 1's source text is shown by the workspace only; it has no editor here.
bool HasSourceEditor(const ChargeRow &row)
{
    return !row.sourceField.isEmpty() && row.number != 1;
}

QGroupBox *NoteGroup(QWidget *parent, const char *name, const char *text)
{
    auto *group = new QGroupBox(QStringLiteral("【说明】"), parent);
    group->setObjectName(name);
    auto *note = new QLabel(QString::fromUtf8(text), group);
    note->setObjectName(QString(name).replace("grp", "lbl"));
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(note);
    return group;
}

QLabel *TableCell(const QString &text, QWidget *parent, bool head = false)
{
    auto *cell = new QLabel(text, parent);
    cell->setAlignment(Qt::AlignCenter);
    if (head) {
        cell->setStyleSheet("background: #e4ecf7; border: 1px solid #b8c8de; padding: 3px 6px;");
        cell->setMinimumHeight(24);
    }
    return cell;
}

} // namespace

TfrmFjCalc::TfrmFjCalc(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmFjCalc");
    setWindowTitle(QStringLiteral("附加费用设定"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    pgcFjCalc = new QTabWidget(this);
    pgcFjCalc->setObjectName("pgcFjCalc");
    pgcFjCalc->addTab(buildRatePage(), QStringLiteral("费率"));
    pgcFjCalc->addTab(buildFormulaPage(), QStringLiteral("公式及界面"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(pgcFjCalc);
    resize(860, 560);
    setSelectHandler({});
}

QToolButton *TfrmFjCalc::toolButton(const char *name, const QString &text)
{
    QToolButton *button = MakeTextToolButton(tbrCalc, name, text);
    return button;
}

QWidget *TfrmFjCalc::buildRatePage()
{
    auto *page = new QWidget(this);
    page->setObjectName("tabRate");
    tbrCalc = new QToolBar(page);
    tbrCalc->setObjectName("tbrCalc");
    tbrCalc->setMovable(false);
    btnSelect = toolButton("btnSelect", QStringLiteral("选择&R"));
    btnNew = toolButton("btnNew", QStringLiteral("新增&A"));
    btnDel = toolButton("btnDel", QStringLiteral("删除&D"));
    btnQuit = toolButton("btnQuit", QStringLiteral("退出&Q"));
    // A widget in a toolbar is shown and hidden through its action.
    actSelect = tbrCalc->addWidget(btnSelect);
    spcrSelect = tbrCalc->addSeparator();
    spcrSelect->setObjectName("spcrSelect");
    tbrCalc->addWidget(btnNew);
    tbrCalc->addWidget(btnDel);
    tbrCalc->addSeparator();
    tbrCalc->addWidget(btnQuit);
    ConnectCommand(btnSelect, &QToolButton::clicked, this, &TfrmFjCalc::btnSelectClick);
    ConnectCommand(btnNew, &QToolButton::clicked, this, &TfrmFjCalc::btnNewClick);
    ConnectCommand(btnDel, &QToolButton::clicked, this, &TfrmFjCalc::btnDelClick);
    ConnectCommand(btnQuit, &QToolButton::clicked, this, &TfrmFjCalc::btnQuitClick);

    dbgrdhCalc = new DataGrid(page);
    dbgrdhCalc->setObjectName("dbgrdhCalc");
    LoadGridColumns(frmDM->qryAll(), dbgrdhCalc, "T_Calc", frmDM->tblT_Calc, false);
    ConnectCommand(dbgrdhCalc, &DataGrid::doubleClicked, this, &TfrmFjCalc::dbgrdhCalcDblClick);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(tbrCalc);
    layout->addWidget(dbgrdhCalc, 1);
    layout->addWidget(NoteGroup(page, "grpRateNote", RateNote));
    return page;
}

QWidget *TfrmFjCalc::buildFormulaPage()
{
    auto *page = new QWidget(this);
    page->setObjectName("tabFormula");
    m_formulas = new FieldBinder(frmDM->tblFJCaption, this);
    m_formulas->setAutoEdit(true);

    auto *btn1 = new QPushButton(QStringLiteral("默认"), page);
    btn1->setObjectName("btn1");
    auto *btn2 = new QPushButton(QStringLiteral("确定"), page);
    btn2->setObjectName("btn2");
    btn2->setDefault(true);
    ConnectCommand(btn1, &QPushButton::clicked, this, &TfrmFjCalc::btn1Click);
    ConnectCommand(btn2, &QPushButton::clicked, this, &TfrmFjCalc::btn2Click);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(buildFormulaTable());
    layout->addLayout(buttons);
    layout->addStretch(1);
    layout->addWidget(NoteGroup(page, "grpFormulaNote", FormulaNote));
    return page;
}

// Text too long for its field is refused when the record is stored, with
// the row and the column named, rather than cut as it is typed.
QLineEdit *TfrmFjCalc::formulaEditor(const QString &field, int row, const QString &column)
{
    auto *box = new QLineEdit(this);
    box->setObjectName("edt" + field);
    frmDM->tblFJCaption->setFieldCaption(field, QStringLiteral("第(%1)行的%2").arg(row).arg(column));
    m_formulas->bind(box, field);
    return box;
}

// One row per charge row: its number, caption, value variable, formula (or
// what stands in for one), rate variable and source text.
QWidget *TfrmFjCalc::buildFormulaTable()
{
    auto *table = new QFrame(this);
    table->setObjectName("pnlFormulas");
    table->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(table);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    for (int c = 0; c < 6; ++c)
        grid->addWidget(TableCell(QString::fromUtf8(FormulaHeads[c]), table, true), 0, c);

    for (const ChargeRow &row : ChargeRows()) {
        const int r = row.number;
        grid->addWidget(TableCell(QStringLiteral("(%1)").arg(r), table), r, 0);
        grid->addWidget(formulaEditor(row.captionField, r, QStringLiteral("名称")), r, 1);
        QLabel *value = TableCell(QStringLiteral("pc%1").arg(r), table);
        value->setObjectName(QStringLiteral("lblpc%1").arg(r));
        grid->addWidget(value, r, 2);
        if (row.hasFormula()) {
            grid->addWidget(formulaEditor(row.formulaField, r, QStringLiteral("计算公式")), r, 3);
        } else {
            QLabel *fixed = TableCell(r == 1 ? QStringLiteral("承继元件合计金额") : QStringLiteral("手工录入此金额"), table);
            fixed->setObjectName(QStringLiteral("lblFixed%1").arg(r, 2, 10, QLatin1Char('0')));
            grid->addWidget(fixed, r, 3);
        }
        if (row.hasRate()) {
            QLabel *rate = TableCell(row.rateVariable, table);
            rate->setObjectName("lbl" + row.rateVariable);
            grid->addWidget(rate, r, 4);
        }
        if (HasSourceEditor(row))
            grid->addWidget(formulaEditor(row.sourceField, r, QStringLiteral("部分计算公式显示")), r, 5);
    }
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 3);
    grid->setColumnStretch(5, 2);
    grid->setColumnMinimumWidth(0, 56);
    grid->setColumnMinimumWidth(2, 64);
    grid->setColumnMinimumWidth(4, 64);
    return table;
}

// --- modes ---------------------------------------------------------------------

int TfrmFjCalc::OpenPlain()
{
    setSelectHandler({});
    return ShowModal(this);
}

int TfrmFjCalc::OpenSelect(SelectHandler onSelect)
{
    setSelectHandler(std::move(onSelect));
    return ShowModal(this);
}

bool TfrmFjCalc::IsSelectMode() const
{
    return bool(m_onSelect);
}

void TfrmFjCalc::setSelectHandler(SelectHandler onSelect)
{
    m_onSelect = std::move(onSelect);
    actSelect->setVisible(IsSelectMode());
    spcrSelect->setVisible(IsSelectMode());
}

// In select mode a double-click chooses the rate set; neither it nor the click
// before it may also open the cell for editing (F2 or typing still do).
// Applied as the window shows: the double-click that closes the window is
// still being handled by the grid when the window hides.
void TfrmFjCalc::applyEditTriggers()
{
    dbgrdhCalc->setReadOnly(false);
    if (IsSelectMode())
        dbgrdhCalc->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void TfrmFjCalc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    applyEditTriggers();
    if (IsSelectMode())
        pgcFjCalc->setCurrentIndex(0);  // the rate sets to choose from
    Messages::RunReported([] {
        if (!frmDM->tblT_Calc->isActive())
            frmDM->tblT_Calc->open();
        if (!frmDM->tblFJCaption->isActive())
            frmDM->tblFJCaption->open();
    });
    m_formulas->refresh();
}

// A rate set edited in the grid is stored as the window closes, as it would
// be by moving to another row (a refusal is reported and the edit dropped, so
// the window can close). Formulas typed but not confirmed with "确定" are
// dropped: the calculation must not pick up text the operator walked away from.
void TfrmFjCalc::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    setSelectHandler({});
    if (frmDM->tblFJCaption->isEditing())
        frmDM->tblFJCaption->cancel();
    Messages::RunReported([this] {
        DataSet *calc = frmDM->tblT_Calc;
        try {
            storeRateEdit();
        } catch (const AppError &) {
            calc->cancel();
            throw;
        }
    });
}

// --- rate sets -----------------------------------------------------------------

void TfrmFjCalc::storeRateEdit()
{
    dbgrdhCalc->commitEdit();
    if (frmDM->tblT_Calc->isEditing())
        frmDM->tblT_Calc->post();
}

void TfrmFjCalc::btnSelectClick()
{
    if (!IsSelectMode() || frmDM->tblT_Calc->isEmpty())
        return;
    storeRateEdit();
    const SelectHandler onSelect = m_onSelect;
    onSelect(RateSet::FromCurrent(*frmDM->tblT_Calc));
    close();
}

void TfrmFjCalc::dbgrdhCalcDblClick()
{
    if (IsSelectMode())
        btnSelectClick();
}

// The new rate set is stored at once, empty: the operator fills it in the grid.
void TfrmFjCalc::btnNewClick()
{
    DataSet *calc = frmDM->tblT_Calc;
    storeRateEdit();
    calc->append();
    calc->setValue("Tdefault", false);
    calc->post();
    dbgrdhCalc->setFocus();
}

void TfrmFjCalc::btnDelClick()
{
    DataSet *calc = frmDM->tblT_Calc;
    dbgrdhCalc->commitEdit();
    // A row not yet stored goes by dropping it.
    const bool stored = calc->state() != DataSet::Insert;
    if (calc->isEditing())
        calc->cancel();
    if (stored && !calc->isEmpty())
        calc->remove();
}

void TfrmFjCalc::btnQuitClick()
{
    close();
}

// --- formula record ------------------------------------------------------------

void TfrmFjCalc::storeFormulas()
{
    DataSet *formulas = frmDM->tblFJCaption;
    if (formulas->isEditing())
        formulas->post();
}

void TfrmFjCalc::btn1Click()
{
    DataSet *formulas = frmDM->tblFJCaption;
    for (const ChargeRow &row : ChargeRows()) {
        formulas->setValue(row.captionField, row.defaultCaption);
        if (row.hasFormula())
            formulas->setValue(row.formulaField, row.defaultFormula);
        if (HasSourceEditor(row))
            formulas->setValue(row.sourceField, row.defaultSource);
    }
    storeFormulas();
    Messages::information(QStringLiteral("提示"), QStringLiteral("恢复默认设置成功！公式的引用即时有效。"));
}

void TfrmFjCalc::btn2Click()
{
    storeFormulas();
    Messages::information(QStringLiteral("提示"), QStringLiteral("保存设置成功！公式的引用即时有效。"));
}
