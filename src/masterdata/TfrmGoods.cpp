#include "TfrmGoods.h"
#include "ConnectCommand.h"
#include "AppError.h"
#include "DataSet.h"
#include "FreshCode.h"
#include "FormGrid.h"
#include "Messages.h"
#include "RecordCodes.h"
#include "TfrmDM.h"
#include "TfrmOther.h"
#include "TfrmSort.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

TfrmGoods *frmGoods = nullptr;

namespace {

// A goods code typed by hand that another goods record holds.
const QString GoodsCodeTaken = QStringLiteral("数据库中已经存在此编号的货物资料！");

// Labels of the free parameter fields Text01 … Text17, in field order.
const char *const ParamLabels[] = {"材质：",  "加厚方式：", "外径：",   "壁厚：",   "长度：",   "L接头长度：",
                                   "R/L：",   "扣型：",     "OD：",     "ID：",     "台肩：",   "耐磨带：",
                                   "内涂层：", "磷化：",     "自定义1：", "自定义2：", "自定义3："};

} // namespace

TfrmGoods::TfrmGoods(QWidget *parent) : RecordWindow(frmDM->tblT_Goods, "tbrGoods", parent)
{
    setObjectName("frmGoods");
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    SetModeCaptions(QStringLiteral("浏览货物资料"), QStringLiteral("新增货物资料"), QStringLiteral("编辑货物资料"));

    AddCommand(CmdNew, QStringLiteral("新增&A"), {5, 2});
    AddCommand(CmdEdit, QStringLiteral("编辑&E"), {5, 3});
    AddCommand(CmdDel, QStringLiteral("删除&D"), {5, 4});
    AddSeparator();
    AddCommand(CmdSave, QStringLiteral("保存&S"));
    AddCommand(CmdCancel, QStringLiteral("取消&C"));
    AddSeparator();
    AddCommand(CmdBack, QStringLiteral("前单&B"));
    AddCommand(CmdNext, QStringLiteral("后单&R"));
    AddSeparator();
    AddCommand(CmdQuit, QStringLiteral("退出&Q"));

    QWidget *goods = buildGoodsGroup();
    QWidget *params = buildParamGroup();
    splGoods = new QSplitter(Qt::Vertical, this);
    splGoods->setObjectName("splGoods");
    splGoods->setChildrenCollapsible(false);
    splGoods->addWidget(goods);
    splGoods->addWidget(params);
    splGoods->setStretchFactor(0, 1);
    splGoods->setStretchFactor(1, 0);
    bodyLayout()->addWidget(splGoods);
    resize(780, 500);
    SetDefault();
}

QWidget *TfrmGoods::buildGoodsGroup()
{
    auto *group = new QGroupBox(QStringLiteral("【商品资料】"), this);
    group->setObjectName("grpGoods");

    edtType = PickerEdit("edtType", "Type", [this] { edtTypeEditButtons0Click(); });
    edtCode = LineEdit("edtCode", "Code");
    chkSetCode = new QCheckBox(QStringLiteral("自动"), this);
    chkSetCode->setObjectName("chkSetCode");
    ConnectCommand(chkSetCode, &QCheckBox::clicked, this, &TfrmGoods::chkSetCodeClick);
    auto *code = new QWidget(group);
    auto *codeRow = new QHBoxLayout(code);
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->addWidget(edtCode, 1);
    codeRow->addWidget(chkSetCode);

    edtName = LineEdit("edtName", "Name");
    edtSafety = PickerEdit("edtSafety", "Safety", [this] { edtSafetyEditButtons0Click(); });
    edtModel = LineEdit("edtModel", "Model");
    edtSpec = LineEdit("edtSpec", "Spec");
    edtUnits = PickerEdit("edtUnits", "Units", [this] { edtUnitsEditButtons0Click(); });
    edtBarcode = LineEdit("edtBarcode", "Barcode");
    edtInPrice = LineEdit("edtInPrice", "InPrice");
    edtOutPrice = LineEdit("edtOutPrice", "OutPrice");
    edtInPrice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtOutPrice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtProduct = LineEdit("edtProduct", "Product");
    QPlainTextEdit *mmoTMemo = MemoEdit("mmoTMemo", "TMemo");
    mmoTMemo->setMinimumHeight(64);

    FormGrid grid(group, 2);
    grid.add(QStringLiteral("货物类别："), edtType);
    grid.add(QStringLiteral("货物编号："), code);
    grid.addRow(QStringLiteral("货物名称："), edtName);
    grid.add(QStringLiteral("安全规范："), edtSafety);
    grid.add(QStringLiteral("货物型号："), edtModel);
    grid.addRow(QStringLiteral("货物规格："), edtSpec);
    grid.add(QStringLiteral("数量单位："), edtUnits);
    grid.add(QStringLiteral("货物条码："), edtBarcode);
    grid.add(QStringLiteral("货物进价："), edtInPrice);
    grid.add(QStringLiteral("货物售价："), edtOutPrice);
    grid.addRow(QStringLiteral("生产厂家："), edtProduct);
    grid.addRow(QStringLiteral("备          注："), mmoTMemo);
    return group;
}

QWidget *TfrmGoods::buildParamGroup()
{
    auto *group = new QGroupBox(QStringLiteral("【其他参数】"), this);
    group->setObjectName("grpParams");
    auto *boxes = new QWidget;
    FormGrid grid(boxes, 3);
    for (int i = 0; i < 17; ++i) {
        const QString number = QString::number(i + 1).rightJustified(2, '0');
        grid.add(QString::fromUtf8(ParamLabels[i]),
                 LineEdit(qPrintable("edtText" + number), "Text" + number));
    }
    grid.layout()->setRowStretch(6, 1);

    auto *scroll = new QScrollArea(group);
    scroll->setObjectName("sclParams");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(boxes);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return group;
}

// The parameters are seldom filled: at first only their heading shows, until
// the operator drags the splitter up; later showings keep where it was left.
void TfrmGoods::FormShow()
{
    if (!m_splitterPlaced) {
        QWidget *params = splGoods->widget(1);
        const int heading = params->height() - params->findChild<QScrollArea *>("sclParams")->height();
        params->setMinimumHeight(heading);
        splGoods->setSizes({splGoods->height() - heading, heading});
        m_splitterPlaced = true;
    }
    RecordWindow::FormShow();
}

// --- commands ----------------------------------------------------------------

void TfrmGoods::edtTypeEditButtons0Click()
{
    if (!IsEditState() || !frmSort)
        return;
    frmSort->Open("Goods", QStringLiteral("货物类别"), QStringLiteral("货物资料管理 - [货物类别]"),
                  [this](const QString &code) { Messages::RunReported([&] { handBackCategory(code); }); });
}

void TfrmGoods::edtSafetyEditButtons0Click()
{
    if (!IsEditState() || !frmOther)
        return;
    frmOther->Open(QStringLiteral("安全规范"), QStringLiteral("商品资料管理 - [安全规范]"), [this](const QString &name) {
        dataSet()->setValue("Safety", name);
        edtModel->setFocus();
    });
}

void TfrmGoods::edtUnitsEditButtons0Click()
{
    if (!IsEditState() || !frmOther)
        return;
    frmOther->Open(QStringLiteral("数量单位"), QStringLiteral("货币单位管理 - [数量单位]"), [this](const QString &name) {
        dataSet()->setValue("Units", name);
        edtBarcode->setFocus();
    });
}

// A new goods code is proposed only for a new record: an existing record keeps
// its code when it moves to another category.
void TfrmGoods::handBackCategory(const QString &code)
{
    dataSet()->setValue("Type", code);
    edtCode->setFocus();
    if (chkSetCode->isChecked() && mode() == New) {
        m_proposedCode = NewPrefixCode(frmDM->qryAll(), code, "T_Goods", "Code");
        dataSet()->setValue("Code", m_proposedCode);
    }
}

void TfrmGoods::chkSetCodeClick()
{
    if (mode() != New)
        return;
    if (!chkSetCode->isChecked())
        dataSet()->setValue("Code", QString());
    edtCode->setFocus();
}

// An empty code is no code: several goods may be without one. A code typed
// by hand must be free; an automatic one is made free as it is saved.
bool TfrmGoods::CheckSave()
{
    if (dataSet()->text("Type").trimmed().isEmpty() || dataSet()->text("Name").trimmed().isEmpty()) {
        Messages::information(QStringLiteral("提示"), QStringLiteral("必需填写货物类别及名称。"));
        return false;
    }
    const QString code = dataSet()->text("Code");
    if (mode() == New && !code.trimmed().isEmpty() && !hasAutomaticCode()
        && ValueExists(frmDM->qryAll(), "T_Goods", "Code", code)) {
        Messages::error(QStringLiteral("错误"), GoodsCodeTaken);
        return false;
    }
    return true;
}

bool TfrmGoods::hasAutomaticCode() const
{
    return chkSetCode->isChecked() && !m_proposedCode.isEmpty() && dataSet()->text("Code") == m_proposedCode;
}

// Another workstation may save the same code meanwhile: an automatic code
// then becomes the next free one, a typed one is refused and stays in edit.
void TfrmGoods::PostRecord()
{
    if (mode() == New && hasAutomaticCode()) {
        const QString category = dataSet()->text("Type");
        PostWithFreshCode(*dataSet(), "Code",
                          [category] { return NewPrefixCode(frmDM->qryAll(), category, "T_Goods", "Code"); });
        return;
    }
    try {
        dataSet()->post();
    } catch (const DbError &e) {
        if (e.kind() != DbError::Duplicate)
            throw;
        throw AppError(GoodsCodeTaken);
    }
}

// The goods are read again so the window shows what the database holds, and
// the saved record stays current: found by its AutoCode, so neither a sorted
// list nor goods another workstation added meanwhile can take its place. A
// record the list's filter (a search, a category) hides is shown all the
// same: the filter goes, as the operator asked to see what was saved.
void TfrmGoods::AfterPost()
{
    const QVariant saved = dataSet()->value("AutoCode");
    dataSet()->refresh();
    if (dataSet()->locate("AutoCode", saved))
        return;
    if (dataSet()->filtered()) {
        dataSet()->setFiltered(false);
        if (dataSet()->locate("AutoCode", saved))
            return;
    }
    if (mode() == New)
        dataSet()->last();
}
