/*
 * Shows the FieldShow table in a grid that starts read-only, with a toolbar to unlock, save and
 * pick a colour. Edit unlocks the grid only after the operator confirms the warning. Save pushes
 * the open cell edit into the table and posts it, then locks the grid again, or leaves it editable
 * when posting fails. The colour picker only fills the read-only colour box with hex text and
 * paints the box in that colour; it writes nothing to the table. The global frmFieldShow points at
 * the live instance.
 */
#include "TfrmFieldShow.h"
#include "ConnectCommand.h"
#include "TextToolButton.h"
#include "AppError.h"
#include "ColorText.h"
#include "DataGrid.h"
#include "GridLayout.h"
#include "Messages.h"
#include "Modal.h"
#include "TfrmDM.h"
#include <QAction>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmFieldShow *frmFieldShow = nullptr;

namespace {

// Five points separated by blank lines, shown in the confirmation before the grid unlocks.
const QString EditWarning = QStringLiteral(
    "1、修改此表的内容将直接影响系统的运作\r\n\r\n"
    "2、请确保您即将进行的修改是符合系统规则的\r\n\r\n"
    "3、请确保您了解您修改的项目所带来的后果\r\n\r\n"
    "4、您一旦对系统表格进行修改将不可逆转\r\n\r\n"
    "5、恢复系统表格的数据，起价费用RMB200.00元");

// Draws an ellipsis in the owner's button-text colour so the action icon follows the palette.
QIcon EllipsisIcon(const QWidget *owner)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(owner->palette().color(QPalette::ButtonText));
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("…"));
    return QIcon(pixmap);
}

} // namespace

TfrmFieldShow::TfrmFieldShow(QWidget *parent) : QWidget(parent)
{
    setObjectName("frmFieldShow");
    setWindowTitle(QStringLiteral("设置系统加载参数"));
    // Must run first, because the layout below adds tbrFieldShow, which this call creates.
    buildToolBar();

    dbgrdhFieldShow = new DataGrid(this);
    dbgrdhFieldShow->setObjectName("dbgrdhFieldShow");
    dbgrdhFieldShow->setFitColumnsToWidth(true);
    LoadGridColumns(frmDM->qryAll(), dbgrdhFieldShow, QStringLiteral("FieldShow"), frmDM->tblFieldShow, true);
    // Locked after the columns are loaded; only btnEditClick unlocks it.
    dbgrdhFieldShow->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbrFieldShow);
    layout->addWidget(dbgrdhFieldShow, 1);
    resize(900, 560);
}

TfrmFieldShow::~TfrmFieldShow()
{
    // Cleared only while it still points here, so a pointer to another instance is left as it is.
    if (frmFieldShow == this)
        frmFieldShow = nullptr;
}

QToolButton *TfrmFieldShow::toolButton(const char *name, const QString &text)
{
    // Buttons appear on the toolbar in the order of these calls.
    QToolButton *button = MakeTextToolButton(tbrFieldShow, name, text);
    tbrFieldShow->addWidget(button);
    return button;
}

void TfrmFieldShow::buildToolBar()
{
    tbrFieldShow = new QToolBar(this);
    tbrFieldShow->setObjectName("tbrFieldShow");
    tbrFieldShow->setMovable(false);
    btnEdit = toolButton("btnEdit", QStringLiteral("修改 &E"));
    btnSave = toolButton("btnSave", QStringLiteral("保存 &S"));
    tbrFieldShow->addSeparator();
    auto *label = new QLabel(QStringLiteral("颜色数值："), tbrFieldShow);
    label->setObjectName("lblColor");
    tbrFieldShow->addWidget(label);
    edtColor = new QLineEdit(tbrFieldShow);
    edtColor->setObjectName("edtColor");
    edtColor->setReadOnly(true);
    edtColor->setFixedWidth(120);
    actColor = edtColor->addAction(EllipsisIcon(edtColor), QLineEdit::TrailingPosition);
    actColor->setObjectName("actColor");
    actColor->setToolTip(QStringLiteral("选择颜色"));
    tbrFieldShow->addWidget(edtColor);

    ConnectCommand(btnEdit, &QToolButton::clicked, this, &TfrmFieldShow::btnEditClick);
    ConnectCommand(btnSave, &QToolButton::clicked, this, &TfrmFieldShow::btnSaveClick);
    ConnectCommand(actColor, &QAction::triggered, this, &TfrmFieldShow::edtColorButtonClick);
}

void TfrmFieldShow::btnEditClick()
{
    if (Messages::confirm(QStringLiteral("警告"), EditWarning, Messages::Cancel))
        dbgrdhFieldShow->setReadOnly(false);
}

void TfrmFieldShow::btnSaveClick()
{
    // Commits the cell editor first, so a value still being typed reaches the table before the
    // post.
    dbgrdhFieldShow->commitEdit();
    try {
        frmDM->tblFieldShow->post();
    } catch (const AppError &) {
        // Nothing being edited, or the database refused the row: the
        // operator keeps editing.
        Messages::information(QStringLiteral("提示"), QStringLiteral("系统参数没有更改！"));
        return;
    }
    dbgrdhFieldShow->setReadOnly(true);
    Messages::information(QStringLiteral("提示"), QStringLiteral("系统加载参数保存成功！重启程序后即可生效。"));
}

void TfrmFieldShow::edtColorButtonClick()
{
    QColorDialog dialog(this);
    dialog.setObjectName("dlgColor");
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (ShowModal(&dialog) != QDialog::Accepted)
        return;
    const QColor color = dialog.selectedColor();
    if (!color.isValid())
        return;
    edtColor->setText(ColorToHex({color.red(), color.green(), color.blue()}));
    QPalette palette = edtColor->palette();
    palette.setColor(QPalette::Base, color);
    // The text colour follows the colour's lightness: navy (0,0,128) has lightness 64, below 128,
    // so its text is white.
    palette.setColor(QPalette::Text, color.lightness() < 128 ? Qt::white : Qt::black);
    edtColor->setPalette(palette);
}
