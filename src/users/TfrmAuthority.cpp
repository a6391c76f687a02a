/*
 * Edits one operator's permission string with one check box per permission, grouped on side tabs.
 * Each box's group and item are kept in its object name. Showing the dialog loads the boxes from
 * OperatorAuthority, and the grant button writes every box back into a copy of that string, which
 * is stored in the Authority field of tblOperator's current row. The global frmAuthority tracks
 * the live dialog.
 */
#include "TfrmAuthority.h"
#include "ConnectCommand.h"
#include "Authority.h"
#include "DataSet.h"
#include "Messages.h"
#include "SideTabWidget.h"
#include "TfrmDM.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmAuthority *frmAuthority = nullptr;

namespace {

// Saved strings are padded with '0' up to this length; a longer string keeps its length.
const int AuthorityLength = 56;

struct Page {
    const char *name;
    const char *caption;
    QList<const char *> boxes; // captions of items 1, 2, … of the group
};

// One page per group of the permission string, its boxes in item order.
const QList<Page> &Pages()
{
    static const QList<Page> pages = {
        {"tsSystem", "系统设置",
         {"修改自身登录密码", "操作员管理", "数据初始化", "应用配置", "打印管理", "导入数据", "备份与恢复数据库",
          "压缩与修复数据库"}},
        {"tsBase", "基础资料",
         {"类别资料设置", "邮政区域设置", "杂项资料设置", "业务状态管理", "企业人员管理", "企业信息管理"}},
        {"tsQuotation", "询价报价",
         {"浏览单据", "新增单据", "编辑单据", "删除单据", "打印单据", "导出单据", "审核单据"}},
        {"tsSample", "样品寄送", {"浏览单据", "新增单据", "编辑单据", "删除单据", "打印单据", "导出单据"}},
        {"tsGoods", "货物管理",
         {"浏览货物明细", "新增货物明细", "编辑货物明细", "删除货物明细", "打印货物清单", "导出货物清单"}},
        {"tsCout", "往来管理",
         {"浏览往来明细", "新增往来明细", "编辑往来明细", "删除往来明细", "打印往来清单", "导出往来清单"}},
        {"tsQuery", "查询分析", {"报表中心", "时效预警", "业务查询"}},
    };
    return pages;
}

// A box's position is in its name: chk<group><item>.
int boxGroup(const QCheckBox *box) { return box->objectName().mid(3, 1).toInt(); }
// Each reads one character, so groups and items stay single digits: "chk37" gives group 3, item 7.
// The pages here reach group 7 and item 8.
int boxItem(const QCheckBox *box) { return box->objectName().mid(4, 1).toInt(); }

QCheckBox *makeBox(QWidget *page, int group, int item, const QString &caption)
{
    auto *box = new QCheckBox(caption, page);
    box->setObjectName(QString("chk%1%2").arg(group).arg(item));
    return box;
}

} // namespace

TfrmAuthority::TfrmAuthority(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmAuthority");
    setWindowTitle(QStringLiteral("配置权限"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *grpTitle = new QGroupBox(this);
    grpTitle->setObjectName("grpTitle");
    lblTitle = new QLabel(grpTitle);
    lblTitle->setObjectName("lblTitle");
    QFont bold = lblTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblTitle->setFont(bold);
    lblTitle->setStyleSheet("color: #0000ff;");
    auto *titleLayout = new QHBoxLayout(grpTitle);
    titleLayout->addWidget(lblTitle);

    pgcAuthority = new SideTabWidget(this);
    pgcAuthority->setObjectName("pgcAuthority");
    buildPages();

    btnOK = new QPushButton(QStringLiteral("授权 (&O)"), this);
    btnOK->setObjectName("btnOK");
    // Not auto-default, so neither button becomes the dialog's Return button.
    btnOK->setAutoDefault(false);
    ConnectCommand(btnOK, &QPushButton::clicked, this, &TfrmAuthority::btnOKClick);
    btnQuit = new QPushButton(QStringLiteral("退出 (&Q)"), this);
    btnQuit->setObjectName("btnQuit");
    btnQuit->setAutoDefault(false);
    ConnectCommand(btnQuit, &QPushButton::clicked, this, &TfrmAuthority::btnQuitClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnQuit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpTitle);
    layout->addWidget(pgcAuthority, 1);
    layout->addLayout(buttons);
    resize(440, 400);
}

// Made by its owner window and destroyed with it: the next use makes a new one.
TfrmAuthority::~TfrmAuthority()
{
    if (frmAuthority == this)
        frmAuthority = nullptr;
}

void TfrmAuthority::buildPages()
{
    // Groups count from 1 in the order of Pages(), matching the digits built into each box name.
    int group = 0;
    for (const Page &page : Pages()) {
        ++group;
        auto *sheet = new QWidget(pgcAuthority);
        sheet->setObjectName(page.name);
        auto *boxes = new QVBoxLayout(sheet);
        boxes->setContentsMargins(16, 12, 16, 12);
        boxes->setSpacing(8);
        int item = 0;
        for (const char *caption : page.boxes) {
            QCheckBox *box = makeBox(sheet, group, ++item, QString::fromUtf8(caption));
            boxes->addWidget(box);
            // Only the listed boxes join m_boxes, the set that is loaded and saved; the hidden box
            // below stays out.
            m_boxes.append(box);
        }
        if (group == 4) {
            // Kept for the sample pages' approval, which no command checks
            // yet: hidden, never loaded or saved.
            QCheckBox *approve = makeBox(sheet, 4, 7, QStringLiteral("审核单据"));
            approve->hide();
            boxes->addWidget(approve);
        }
        boxes->addStretch(1);
        pgcAuthority->addTab(sheet, QString::fromUtf8(page.caption));
    }
}

void TfrmAuthority::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show made by the program reloads the title and boxes. A spontaneous show from the
    // window system keeps the ticks the operator changed.
    if (!event->spontaneous()) {
        lblTitle->setText(QStringLiteral("为操作员“%1”配置权限").arg(OperatorName));
        CreateAuthority();
    }
}

bool TfrmAuthority::readAuthority(int group, int item) const
{
    // Positions are 1-based, and a permission past the end of a shorter string reads as unchecked.
    const int index = AuthorityPosition(group, item) - 1;
    return index < OperatorAuthority.size() && OperatorAuthority[index] == QLatin1Char('1');
}

QString TfrmAuthority::writeAuthority(const QString &source, const QCheckBox *box)
{
    // Pads a short string with '0' so that any position within the length exists before it is
    // written.
    QString result = source.leftJustified(AuthorityLength, QLatin1Char('0'));
    result[AuthorityPosition(boxGroup(box), boxItem(box)) - 1] = box->isChecked() ? '1' : '0';
    return result;
}

void TfrmAuthority::CreateAuthority()
{
    for (QCheckBox *box : qAsConst(m_boxes))
        box->setChecked(readAuthority(boxGroup(box), boxItem(box)));
}

// Always from the string handed in, so saving twice gives what the boxes show.
void TfrmAuthority::btnOKClick()
{
    QString authority = OperatorAuthority;
    // Each box rewrites only its own position; positions without a box keep their value from
    // OperatorAuthority.
    for (const QCheckBox *box : qAsConst(m_boxes))
        authority = writeAuthority(authority, box);
    DataSet *operators = frmDM->tblOperator;
    // With no operator row, nothing is saved and no message is shown.
    if (operators->isEmpty())
        return;
    // Written into tblOperator's current row, then posted.
    operators->edit();
    operators->setValue("Authority", authority);
    operators->post();
}

void TfrmAuthority::btnQuitClick()
{
    // Only closes; ticks not yet granted are not written.
    close();
}
