/*
 * Shows the fields of one bill record as editors bound to that data set, laid out in a two-column
 * form, and starts them read-only until SetWritable(true). The maker and auditor boxes refill
 * their staff list each time they gain focus, except when focus returns from their own popup, and
 * they keep whatever text the bill holds. The attachment field stores a file chosen in a dialog,
 * relative to the working folder when possible. "查看" opens that path with the desktop's default
 * program.
 */
#include "BillEditors.h"
#include "ConnectCommand.h"
#include "BoundEditors.h"
#include "ComboItems.h"
#include "DataSet.h"
#include "FormGrid.h"
#include "Modal.h"
#include "TfrmDM.h"
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QAbstractItemView>
#include <QEvent>
#include <QFocusEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QUrl>

BillEditors::BillEditors(DataSet *bill, QWidget *parent)
    : QWidget(parent), m_bill(bill), m_editors(new BoundEditors(bill, this))
{
    setObjectName("pnlBillEditors");
    // Each line edit is created by the shared BoundEditors, which is also what SetWritable
    // switches as a whole.
    auto text = [this](const char *name, const char *field) { return m_editors->lineEdit(name, field, this); };
    FormGrid form(this, 2);
    form.layout()->setContentsMargins(0, 0, 0, 0);
    form.layout()->setVerticalSpacing(5);
    // Project name, attachment and memo take both columns; the other fields take one cell each.
    form.add(QStringLiteral("项目名称："), text("edtProjName", "ProjName"), 2);
    form.add(QStringLiteral("型号："), text("edtProjModel", "ProjModel"));
    form.add(QStringLiteral("编号："), text("edtProjCode", "ProjCode"));
    form.add(QStringLiteral("屏号："), text("edtPinNo", "PinNo"));
    form.add(QStringLiteral("图号："), text("edtPicNo", "PicNo"));
    QLineEdit *amount = text("edtAmount", "Amount");
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form.add(QStringLiteral("数量："), amount);
    form.add(QStringLiteral("单位："), text("edtUnits", "Units"));
    form.add(QStringLiteral("调价系数："), m_editors->numberEdit("edtParameter", "Parameter", 3, this));
    form.add(QStringLiteral("造价："), m_editors->numberEdit("edtCost", "Cost", 2, this));
    form.add(QStringLiteral("附件："), filesRow(), 2);
    form.add(QStringLiteral("备注："), text("edtTmemo", "Tmemo"), 2);
    form.add(QStringLiteral("日期："), m_editors->dateEdit("edtProjDate", "ProjDate", this));
    // An empty row after the last one takes all spare height, so the editors stay packed at the
    // top.
    form.layout()->setRowStretch(form.layout()->rowCount(), 1);

    cbbMaker = m_editors->comboBox("cbbMaker", "Maker", this);
    cbbAuditer = m_editors->comboBox("cbbAuditer", "Auditer", this);
    for (QComboBox *box : {cbbMaker, cbbAuditer}) {
        // Focus can land on the combo box or on its inner line edit, so both are watched.
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    SetWritable(false);
}

QWidget *BillEditors::filesRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    edtFiles = m_editors->lineEdit("edtFiles", "Files", row);
    // The folder icon sits inside the line edit and is enabled only while the editors are
    // writable.
    m_filesButton = edtFiles->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    m_filesButton->setObjectName("edtFilesEditButton");
    m_filesButton->setToolTip(QStringLiteral("选择附件"));
    ConnectCommand(m_filesButton, &QAction::triggered, this, &BillEditors::edtFilesEditButtons0Click);
    btn2 = new QPushButton(QStringLiteral("查看"), row);
    btn2->setObjectName("btn2");
    btn2->setAutoDefault(false);
    ConnectCommand(btn2, &QPushButton::clicked, this, &BillEditors::btn2Click);
    layout->addWidget(edtFiles, 1);
    layout->addWidget(btn2);
    return row;
}

void BillEditors::SetWritable(bool writable)
{
    m_editors->setWritable(writable);
    m_filesButton->setEnabled(writable);
}

bool BillEditors::IsWritable() const
{
    return m_editors->isWritable();
}

bool BillEditors::eventFilter(QObject *watched, QEvent *event)
{
    // Focus coming back from the box's own list is no entering: refilling
    // then would reset the list under the choice being made and empty the box.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == cbbMaker || watched == cbbMaker->lineEdit())
            cbbMakerEnter();
        else if (watched == cbbAuditer || watched == cbbAuditer->lineEdit())
            cbbAuditerEnter();
    }
    // The event is never consumed, so focus is delivered normally after the refill.
    return QWidget::eventFilter(watched, event);
}

void BillEditors::cbbMakerEnter()
{
    refillStaff(cbbMaker);
}

void BillEditors::cbbAuditerEnter()
{
    refillStaff(cbbAuditer);
}

// Replacing the items of an editable box would put the first name into it;
// what the bill holds stays. An unchanged list is left as it is.
void BillEditors::refillStaff(QComboBox *box)
{
    // While the box's list is open, it must not be replaced.
    if (box->view()->isVisible())
        return;
    // The current list is loaded into a throw-away box and compared item by item. For example, if
    // the box holds [A, B] and the database now gives [A, B, D], the counts differ, so the box is
    // refilled.
    QComboBox fresh;
    LoadComboItems(&fresh, frmDM->qryAll(), QStringLiteral("Other"), QStringLiteral("员工资料"), QStringLiteral("Name"));
    bool same = fresh.count() == box->count();
    for (int i = 0; same && i < fresh.count(); ++i)
        same = fresh.itemText(i) == box->itemText(i);
    if (same)
        return;
    const QString held = box->currentText();
    // Blocking signals keeps clear() and addItem() from emitting index or text changes while the
    // list is swapped.
    const QSignalBlocker quiet(box);
    box->clear();
    for (int i = 0; i < fresh.count(); ++i)
        box->addItem(fresh.itemText(i));
    box->setCurrentIndex(-1);
    // With no item selected, the held text is put back, even a name that is no longer in the list.
    box->setEditText(held);
}

void BillEditors::edtFilesEditButtons0Click()
{
    // The action is already disabled when read-only; this check also covers direct calls.
    if (!IsWritable())
        return;
    QFileDialog dialog(this, QStringLiteral("选择附件"), QDir::currentPath());
    dialog.setObjectName("dlgOpen1");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ShowModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = QDir::cleanPath(dialog.selectedFiles().first());
    const QString relative = QDir::current().relativeFilePath(chosen);
    // Kept as "./name" inside the working folder, as attachments always were;
    // a file elsewhere keeps its full path, or "查看" would not find it.
    const bool inside = !relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative);
    m_bill->setValue(QStringLiteral("Files"), inside ? QStringLiteral("./") + relative : chosen);
}

void BillEditors::btn2Click()
{
    const QString files = m_bill->isActive() ? m_bill->text(QStringLiteral("Files")).trimmed() : QString();
    if (files.isEmpty())
        return;
    // absoluteFilePath resolves "./docs/a.pdf" against the current folder and returns an absolute
    // path unchanged. This works in read-only state as well, and does nothing when the bill is
    // inactive or the field is blank.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(QDir::current().absoluteFilePath(files))));
}
