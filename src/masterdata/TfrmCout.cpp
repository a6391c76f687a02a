/*
 * A record window over frmDM->tblT_Cout that shows, adds and edits one business contact at a time.
 * The toolbar holds save-and-new, a save button that doubles as edit, a printing drop-down and a
 * row of record-moving buttons. SetDefault and SetNew switch which of these show for browse and
 * for entry. A new contact gets an automatic code from NewContactCode, kept in m_lastCode. The
 * "自动编号" box either restores that code or clears it for a typed one, and PostRecord stores through
 * StoreNumberedContact or a plain post to match. The country, province and city drop-downs rebuild
 * their lists each time they are entered.
 */
#include "TfrmCout.h"
#include "ConnectCommand.h"
#include "FreshCode.h"
#include "AppError.h"
#include "DataSet.h"
#include "DropDownComboBox.h"
#include "FormGrid.h"
#include "NoAuthority.h"
#include "PrintMenus.h"
#include "RecordCodes.h"
#include "ShowReport.h"
#include "TextToolButton.h"
#include "TfrmDM.h"
#include "TfrmPost_Area.h"
#include "TfrmSort.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmCout *frmCout = nullptr;

namespace {

// The countries offered by the country box, in list order; the first entry equals China below.
const char *const Countries[] = {"中国",      "United States", "United Kingdom", "Singapore",
                                 "Australia", "New Zealand",   "Japan",          "South Korea",
                                 "Canada",    "France",        "Germany"};

// The province list is filled only when the country box holds exactly this text.
const QString China = QStringLiteral("中国");

// Draws a 16×16 transparent pixmap with a dark grey plus through its centre, used as the trailing
// button of the city box.
QIcon plusIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(64, 64, 64), 2));
    painter.drawLine(8, 3, 8, 13);
    painter.drawLine(3, 8, 13, 8);
    return QIcon(pixmap);
}

// Red labels are the required fields, matching the note shown in the notes group.
void markRequired(QLabel *label)
{
    label->setStyleSheet(QStringLiteral("color: red;"));
}

} // namespace

// Asks NewSerialCode for the next value of column Code in T_Cout, passing "WL", using the scratch
// query of frmDM.
QString NewContactCode()
{
    return NewSerialCode(frmDM->qryAll(), QStringLiteral("T_Cout"), QStringLiteral("WL"), QStringLiteral("Code"));
}

void StoreNumberedContact(DataSet &contacts)
{
    // Posts through PostWithFreshCode, which is given NewContactCode to produce a replacement
    // value for Code.
    PostWithFreshCode(contacts, QStringLiteral("Code"), NewContactCode);
}

TfrmCout::TfrmCout(QWidget *parent) : RecordWindow(frmDM->tblT_Cout, "tbrCout", parent)
{
    setObjectName("frmCout");
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    SetModeCaptions(QStringLiteral("浏览往来资料"), QStringLiteral("新增往来资料"), QStringLiteral("编辑往来资料"));
    // These five fields must be filled before a save; SetUniqueField then guards Code against
    // duplicates.
    SetRequiredFields({"Code", "Name", "Type", "Contact", "Fax"}, Messages::Icon::Error, QStringLiteral("错误"),
                      QStringLiteral("以红色标注的项目不能为空！"));
    SetUniqueField("Code", Messages::Icon::Warning, QStringLiteral("错误"),
                   QStringLiteral("自定义编号已经存在，请检查您的录入！"));

    buildToolBar();
    bodyLayout()->addWidget(buildContactGroup());
    bodyLayout()->addWidget(buildNotesGroup());
    // The width is fixed at 720 and the height taken from the layout's preferred size.
    setFixedSize(720, sizeHint().height());
    SetDefault();
}

void TfrmCout::buildToolBar()
{
    btnNew = AddButton("btnNew", QStringLiteral("保存并新增(&N)"), InEdit, [this] { btnNewClick(); });
    // A widget placed on a toolbar can only be hidden through its action, so the action just added
    // is kept for SetDefault and SetNew.
    actNew = toolBar()->actions().last();
    btnSave = AddCommand(CmdSave, QStringLiteral("保存(&S)"));
    // Enabled in every state, because in browse the same button puts the contact into edit.
    SetEnabledIn(btnSave, Always);
    AddSeparator();
    // The click handler is empty; the button's only use is its menu, which pops up at once.
    btnPost = AddButton("btnPost", QStringLiteral("打印寄件单(&P)"), Always, [] {});
    btnPost->setMenu(buildPrintMenu());
    btnPost->setPopupMode(QToolButton::InstantPopup);
    AddSeparator();
    // addWidget returns the action holding the navigator, which is hidden while a contact is being
    // entered.
    actNavigator = toolBar()->addWidget(buildNavigator());
    AddSeparator();
    AddCommand(CmdQuit, QStringLiteral("退出(&Q)"));
}

// Builds four buttons, each calling a DataSet move (first, prior, next, last) on the window's data
// set through a member-function pointer.
QWidget *TfrmCout::buildNavigator()
{
    auto *navigator = new QWidget(toolBar());
    navigator->setObjectName("rzdbnvgtrCout");
    auto *row = new QHBoxLayout(navigator);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const struct {
        const char *name;
        const char *text;
        void (DataSet::*move)();
    } moves[] = {{"btnFirst", "首条", &DataSet::first},
                 {"btnPrior", "上条", &DataSet::prior},
                 {"btnNext", "下条", &DataSet::next},
                 {"btnLast", "末条", &DataSet::last}};
    for (const auto &m : moves) {
        QToolButton *button = MakeTextToolButton(navigator, m.name, QString::fromUtf8(m.text));
        // The pointer is copied out of the loop's array, so each lambda captures it by value
        // rather than through a reference into an array local to this function.
        const auto move = m.move;
        ConnectCommand(button, &QToolButton::clicked, this, [this, move] { (dataSet()->*move)(); });
        row->addWidget(button);
    }
    return navigator;
}

// Entry n prints slip template n, whatever its caption says.
QMenu *TfrmCout::buildPrintMenu()
{
    // The captions are split by position. The first ten go to the business submenu, the next ten
    // to the finance submenu. With 15 captions the first submenu gets 10 entries and the second
    // gets 5.
    const QStringList captions = ReadPrintMenu();
    auto *menu = new QMenu(this);
    menu->setObjectName("pmPost");
    QMenu *business = menu->addMenu(QStringLiteral("向业务投送快递"));
    business->setObjectName("mniYeWu");
    AddPrintEntries(business, "mniYeWu", captions.mid(0, 10),
                    [](int entry) { Messages::RunReported([entry] { ShowReport(YeWuTemplate(entry)); }); });
    QMenu *finance = menu->addMenu(QStringLiteral("向财务投送快递"));
    finance->setObjectName("mniCaiWu");
    AddPrintEntries(finance, "mniCaiWu", captions.mid(10, 10),
                    [](int entry) { Messages::RunReported([entry] { ShowReport(CaiWuTemplate(entry)); }); });
    return menu;
}

QWidget *TfrmCout::buildContactGroup()
{
    auto *group = new QGroupBox(QStringLiteral("【客户信息】"), this);
    group->setObjectName("grpCout");
    FormGrid grid(group, 2);

    // Boxes are made in reading order, which is also the order of the Tab key.
    auto *code = new QWidget(group);
    edtCode = LineEdit("edtCode", "Code");
    chkCode = new QCheckBox(QStringLiteral("自动编号"), code);
    chkCode->setObjectName("chkCode");
    chkCode->setChecked(true);
    ConnectCommand(chkCode, &QCheckBox::clicked, this, &TfrmCout::chkCodeClick);
    auto *codeRow = new QHBoxLayout(code);
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->addWidget(edtCode, 1);
    codeRow->addWidget(chkCode);
    // grid.add returns the label it makes, so the label can be marked red.
    markRequired(grid.add(QStringLiteral("往来编号："), code));
    edtType = PickerEdit("edtType", "Type", [this] { edtTypeEditButtons0Click(); });
    LockBox(edtType, true); // filled by the category picker only
    markRequired(grid.add(QStringLiteral("往来类别："), edtType));
    edtName = LineEdit("edtName", "Name");
    markRequired(grid.addRow(QStringLiteral("往来名称："), edtName));
    markRequired(grid.add(QStringLiteral("联  系  人："), LineEdit("edtContact", "Contact")));
    grid.add(QStringLiteral("联 系 人2："), LineEdit("edtContact2", "Contact2"));
    grid.add(QStringLiteral("固定电话："), LineEdit("edtTel", "Tel"));
    markRequired(grid.add(QStringLiteral("传真号码："), LineEdit("edtFax", "Fax")));
    grid.add(QStringLiteral("移动电话："), LineEdit("edtMobile", "Mobile"));
    grid.add(QStringLiteral("邮件地址："), LineEdit("edtEmail", "Email"));
    grid.add(QStringLiteral("财务总监："), LineEdit("edtCFO", "CFO"));
    grid.add(QStringLiteral("财务电话："), LineEdit("edtCFOTel", "CFOTel"));
    grid.addRow(QStringLiteral("联系地址："), LineEdit("edtAddress", "Address"));
    // Each combo's enter handler refills its list just before it drops down, so the province and
    // city lists follow the current country and province.
    cbbCountry = ComboEdit("cbbCountry", "Country", [this] { cbbCountryEnter(); });
    grid.add(QStringLiteral("国        别："), cbbCountry);
    cbbProvince = ComboEdit("cbbProvince", "Province", [this] { cbbProvinceEnter(); });
    grid.add(QStringLiteral("省         籍："), cbbProvince);
    cbbCity = ComboEdit("cbbCity", "City", [this] { cbbCityEnter(); });
    // The plus button sits inside the city box's line edit and opens the postal areas.
    QAction *addArea = cbbCity->lineEdit()->addAction(plusIcon(), QLineEdit::TrailingPosition);
    addArea->setObjectName("cbbCityEditButton");
    addArea->setToolTip(QStringLiteral("邮政区域"));
    ConnectCommand(addArea, &QAction::triggered, this, &TfrmCout::cbbCityEditButtons0Click);
    grid.add(QStringLiteral("市         籍："), cbbCity);
    grid.add(QStringLiteral("邮         编："), LineEdit("edtZip", "Zip"));
    grid.add(QStringLiteral("开户银行："), LineEdit("edtbank", "bank"));
    grid.add(QStringLiteral("账号："), LineEdit("edtzh", "zh"));
    grid.add(QStringLiteral("税号："), LineEdit("edtTax", "Tax"));
    grid.add(QStringLiteral("旧制编号："), LineEdit("edtOldCode", "OldCode"));
    grid.addRow(QStringLiteral("送样："), LineEdit("edtSample", "Sample"));
    // The memo's height is fixed so the grid keeps the same height.
    QPlainTextEdit *memo = MemoEdit("mmoTMemo", "TMemo");
    memo->setFixedHeight(64);
    grid.addRow(QStringLiteral("备        注："), memo);
    return group;
}

QWidget *TfrmCout::buildNotesGroup()
{
    auto *group = new QGroupBox(QStringLiteral("【说明】"), this);
    group->setObjectName("grpNotes");
    auto *note = new QLabel(QStringLiteral("红色项目为必填内容"), group);
    markRequired(note);
    auto *layout = new QHBoxLayout(group);
    layout->addWidget(note);
    return group;
}

// --- states and modes -------------------------------------------------------------

void TfrmCout::lockCode()
{
    // The code box is read-only while "自动编号" is ticked and can be typed into when it is not.
    LockBox(edtCode, chkCode->isChecked());
}

// The browse look: the save button reads as edit, and the navigator is back while save-and-new and
// the auto-number box are hidden.
void TfrmCout::SetDefault()
{
    RecordWindow::SetDefault();
    btnSave->setText(QStringLiteral("编辑(&E)"));
    actNew->setVisible(false);
    chkCode->setVisible(false);
    actNavigator->setVisible(true);
}

void TfrmCout::SetNew()
{
    RecordWindow::SetNew();
    btnSave->setText(QStringLiteral("保存(&S)"));
    // Both tests use mode(), so in any mode but New the save-and-new action and the auto-number
    // box stay hidden.
    actNew->setVisible(mode() == New);
    chkCode->setVisible(mode() == New);
    actNavigator->setVisible(false);
    lockCode();
}

void TfrmCout::FormShow()
{
    if (!dataSet()->isActive())
        dataSet()->open();
    // The mode asked for is read before SetMode(Browse) resets it, and is then replayed as a new
    // contact or an edit.
    const Mode wanted = mode();
    SetMode(Browse);
    SetDefault();
    if (wanted == New) {
        btnNewCodeClick();
        // A new contact starts with the country preset to China, which also makes the province
        // list available.
        dataSet()->setValue("Country", China);
        edtName->setFocus();
    } else if (wanted == Edit) {
        btnEditClick();
        edtName->setFocus();
    }
}

void TfrmCout::FormClose()
{
    RecordWindow::FormClose();
    // The next opening starts with automatic numbering again.
    chkCode->setChecked(true);
    lockCode();
}

// --- commands ----------------------------------------------------------------

void TfrmCout::btnNewCodeClick()
{
    // The code is made before append() and kept, so unticking and re-ticking "自动编号" can restore
    // it.
    m_lastCode = NewContactCode();
    chkCode->setChecked(true);
    dataSet()->append();
    dataSet()->setValue("Code", m_lastCode);
    SetMode(New);
    SetNew();
}

void TfrmCout::btnSaveClick()
{
    // Required fields are checked even from browse, before the button switches to edit.
    if (!CheckRequired())
        return;
    if (!IsEditState()) {
        btnEditClick();
        return;
    }
    RecordWindow::btnSaveClick();
}

void TfrmCout::btnNewClick()
{
    // This applies only to a new contact still in edit whose checks pass. PostRecord stores it,
    // and a fresh contact is then started.
    if (mode() != New || !IsEditState() || !CheckSave())
        return;
    PostRecord();
    btnNewCodeClick();
    edtName->setFocus();
}

// A code the operator typed must be new; an automatic one is renumbered
// when taken (StoreNumberedContact).
bool TfrmCout::CheckSave()
{
    if (!CheckRequired())
        return false;
    // An automatic code in New mode skips the uniqueness test, because a clash is settled when it
    // is stored. Any other code must pass CheckUnique.
    return (mode() == New && chkCode->isChecked()) || CheckUnique();
}

void TfrmCout::PostRecord()
{
    if (mode() == New && chkCode->isChecked()) {
        StoreNumberedContact(*dataSet());
        // The stored code may differ from the one proposed if it was renumbered on a clash, so
        // m_lastCode takes the stored one.
        m_lastCode = dataSet()->text("Code");
    } else {
        dataSet()->post();
    }
}

void TfrmCout::chkCodeClick()
{
    // Acts only on a new contact in edit. Elsewhere the box changes nothing in the record.
    if (mode() != New || !IsEditState())
        return;
    lockCode();
    if (chkCode->isChecked()) {
        dataSet()->setValue("Code", m_lastCode);
        edtName->setFocus();
    } else {
        // Unticking empties the code and moves the cursor into the code box for the operator's own
        // value.
        dataSet()->setValue("Code", QString());
        edtCode->setFocus();
    }
}

void TfrmCout::edtTypeEditButtons0Click()
{
    // The picker is used only in edit state and only once frmSort exists. The chosen category code
    // is written to Type, and focus moves on to the name.
    if (!IsEditState() || !frmSort)
        return;
    frmSort->Open("Cout", QStringLiteral("往来类别"), QStringLiteral("往来资料管理 - [往来类别]"),
                  [this](const QString &code) {
                      dataSet()->setValue("Type", code);
                      edtName->setFocus();
                  });
}

void TfrmCout::cbbCityEditButtons0Click()
{
    // Nothing opens when NoAuthority reports the current rights fall short.
    if (NoAuthority(frmDM->CurAuthority, 2, 2))
        return;
    OpenPostArea();
}

void TfrmCout::cbbCountryEnter()
{
    QStringList countries;
    // The list is rebuilt from Countries on every entry.
    for (const char *country : Countries)
        countries << QString::fromUtf8(country);
    static_cast<DropDownComboBox *>(cbbCountry)->replaceItems(countries);
}

void TfrmCout::cbbProvinceEnter()
{
    static_cast<DropDownComboBox *>(cbbProvince)
        ->replaceItems(cbbCountry->currentText() == China ? PostAreaProvinces() : QStringList());
}

void TfrmCout::cbbCityEnter()
{
    const QString province = cbbProvince->currentText();
    // With no province chosen the city list is empty; otherwise it holds that province's
    // postal-area cities.
    static_cast<DropDownComboBox *>(cbbCity)->replaceItems(province.isEmpty() ? QStringList() : PostAreaCities(province));
}
