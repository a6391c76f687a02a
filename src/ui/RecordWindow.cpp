/*
 * Implements the shared record window: a toolbar of commands over boxes bound through a
 * FieldBinder to the current record of one DataSet. One edit flag decides which buttons and
 * pickers are enabled and which boxes are shaded read-only; SetDefault and SetNew flip it and
 * reapply. Showing restarts the requested mode from browse; hiding cancels a pending change and
 * emits closed.
 */
#include "RecordWindow.h"
#include "ConnectCommand.h"
#include "TextToolButton.h"
#include "AppError.h"
#include "DataSet.h"
#include "DropDownComboBox.h"
#include "RecordCodes.h"
#include "FieldBinder.h"
#include "Messages.h"
#include "Modal.h"
#include "NoAuthority.h"
#include "TfrmDM.h"
#include <QAction>
#include <QHideEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Object names for the standard buttons; the empty string is only reached for a value outside
// Command.
const char *commandName(RecordWindow::Command command)
{
    switch (command) {
    case RecordWindow::CmdNew: return "btnNew";
    case RecordWindow::CmdEdit: return "btnEdit";
    case RecordWindow::CmdDel: return "btnDel";
    case RecordWindow::CmdSave: return "btnSave";
    case RecordWindow::CmdCancel: return "btnCancel";
    case RecordWindow::CmdBack: return "btnBack";
    case RecordWindow::CmdNext: return "btnNext";
    case RecordWindow::CmdQuit: return "btnQuit";
    }
    return "";
}

// Save and cancel act only on a record in edit; quit works in both states; the rest move or change
// records and belong to browse.
RecordWindow::Enabled usualState(RecordWindow::Command command)
{
    switch (command) {
    case RecordWindow::CmdSave:
    case RecordWindow::CmdCancel:
        return RecordWindow::InEdit;
    case RecordWindow::CmdQuit:
        return RecordWindow::Always;
    default:
        return RecordWindow::InBrowse;
    }
}

// Three dots, drawn so the button needs no picture file.
QIcon ellipsisIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(64, 64, 64));
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(3.5 + 4.5 * i, 11.0), 1.5, 1.5);
    return QIcon(pixmap);
}

} // namespace

RecordWindow::RecordWindow(DataSet *dataSet, const char *toolBarName, QWidget *parent)
    : QDialog(parent), m_ds(dataSet), m_binder(new FieldBinder(dataSet, this))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(toolBarName);
    m_toolBar->setMovable(false);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(8, 4, 8, 8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addLayout(m_body, 1);
}

// Captions are indexed by Mode; reapplying the current mode puts the right caption up at once.
void RecordWindow::SetModeCaptions(const QString &browse, const QString &insert, const QString &edit)
{
    m_captions[Browse] = browse;
    m_captions[New] = insert;
    m_captions[Edit] = edit;
    SetMode(m_mode);
}

void RecordWindow::SetMode(Mode mode)
{
    m_mode = mode;
    // An empty caption leaves the title as it was, e.g. when no mode captions were set.
    if (!m_captions[mode].isEmpty())
        setWindowTitle(m_captions[mode]);
}

// The mode is only recorded here; FormShow, run as the window appears, starts the new or edit
// command.
int RecordWindow::Open(Mode mode)
{
    SetMode(mode);
    return ShowModal(this);
}

// --- toolbar and boxes ---------------------------------------------------------

QToolButton *RecordWindow::AddButton(const char *name, const QString &caption, Enabled when,
                                     const std::function<void()> &onClick)
{
    // Each button is kept with its Enabled value so applyState can switch it; applyState runs now
    // so the button starts in the right state.
    QToolButton *button = MakeTextToolButton(m_toolBar, name, caption);
    m_toolBar->addWidget(button);
    ConnectCommand(button, &QToolButton::clicked, this, onClick);
    m_buttons.append({button, when});
    applyState();
    return button;
}

QToolButton *RecordWindow::AddCommand(Command command, const QString &caption, Guard guard)
{
    // Guards are indexed by Command; entries never set stay {0, 0} and allow the command.
    m_guards[command] = guard;
    // In the order of Command.
    static void (RecordWindow::*const handlers[])() = {
        &RecordWindow::btnNewClick,  &RecordWindow::btnEditClick,   &RecordWindow::btnDelClick,
        &RecordWindow::btnSaveClick, &RecordWindow::btnCancelClick, &RecordWindow::btnBackClick,
        &RecordWindow::btnNextClick, &RecordWindow::btnQuitClick};
    // The table must keep Command's order: CmdNew is 0 and picks btnNewClick, CmdQuit is 7 and
    // picks btnQuitClick.
    const auto handler = handlers[command];
    return AddButton(commandName(command), caption, usualState(command), [this, handler] { (this->*handler)(); });
}

void RecordWindow::SetEnabledIn(QToolButton *button, Enabled when)
{
    for (Button &b : m_buttons)
        if (b.button == button)
            b.when = when;
    applyState();
}

QAction *RecordWindow::AddSeparator()
{
    return m_toolBar->addSeparator();
}

QLineEdit *RecordWindow::LineEdit(const char *name, const QString &field)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    m_binder->bind(box, field);
    m_boxes.append(box);
    return box;
}

QLineEdit *RecordWindow::PickerEdit(const char *name, const QString &field, const std::function<void()> &pick)
{
    QLineEdit *box = LineEdit(name, field);
    QAction *button = box->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
    button->setObjectName(QString(name) + "EditButton");
    button->setToolTip(QStringLiteral("选择"));
    // Without a picker the button is shown disabled and is not listed in m_pickers, so applyState
    // never enables it.
    if (!pick) {
        button->setEnabled(false);
        return box;
    }
    ConnectCommand(button, &QAction::triggered, this, [this, pick] {
        if (m_editState)
            pick();
    });
    m_pickers.append(button);
    applyState();
    return box;
}

QPlainTextEdit *RecordWindow::MemoEdit(const char *name, const QString &field)
{
    auto *box = new QPlainTextEdit(this);
    box->setObjectName(name);
    box->setTabChangesFocus(true);
    m_binder->bind(box, field);
    m_boxes.append(box);
    return box;
}

QComboBox *RecordWindow::ComboEdit(const char *name, const QString &field, const std::function<void()> &fillList)
{
    auto *box = new DropDownComboBox(this);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(20);
    // The fill runs on each drop-down, and its errors go to the default error box rather than into
    // the event loop.
    if (fillList)
        box->setOnDropDown([fillList] { Messages::RunReported(fillList); });
    m_binder->bind(box, field);
    m_boxes.append(box);
    return box;
}

void RecordWindow::LockBox(QWidget *box, bool locked)
{
    m_binder->setLocked(box, locked);
    showReadOnly();
}

// --- rules on a save -----------------------------------------------------------

void RecordWindow::SetRequiredFields(const QStringList &fields, Messages::Icon icon, const QString &caption,
                                     const QString &text)
{
    m_required = {fields, icon, caption, text};
}

bool RecordWindow::CheckRequired()
{
    // The first field that is empty after trimming, e.g. "  ", shows the single rule box; later
    // fields are not checked.
    for (const QString &field : qAsConst(m_required.fields))
        if (m_ds->text(field).trimmed().isEmpty()) {
            Messages::show(m_required.icon, m_required.caption, m_required.text);
            return false;
        }
    return true;
}

void RecordWindow::SetUniqueField(const QString &field, Messages::Icon icon, const QString &caption,
                                  const QString &text)
{
    m_unique = {{field}, icon, caption, text};
}

bool RecordWindow::CheckUnique()
{
    // Records being edited are not checked, and with no unique field set the rule is off.
    if (m_mode != New || m_unique.fields.isEmpty())
        return true;
    const QString value = m_ds->text(m_unique.fields[0]);
    // A blank value passes, leaving blanks to the required rule; otherwise ValueExists looks it up
    // in the data set's table through a scratch query on its database.
    if (value.trimmed().isEmpty() || !ValueExists(ScratchQuery(m_ds->database()), m_ds->tableName(), m_unique.fields[0], value))
        return true;
    Messages::show(m_unique.icon, m_unique.caption, m_unique.text);
    return false;
}

// --- states ------------------------------------------------------------------

void RecordWindow::SetDefault()
{
    m_editState = false;
    applyState();
}

void RecordWindow::SetNew()
{
    m_editState = true;
    applyState();
}

void RecordWindow::applyState()
{
    for (const Button &b : qAsConst(m_buttons))
        b.button->setEnabled(b.when == Always || (b.when == InEdit) == m_editState);
    for (QAction *picker : qAsConst(m_pickers))
        picker->setEnabled(m_editState);
    showReadOnly();
}

// Read-only boxes are shaded, so the operator sees at once whether typing
// would go into the record.
void RecordWindow::showReadOnly()
{
    // Read-only boxes take the window background as their base colour; the others take the
    // window's normal base colour.
    const QColor shaded = palette().color(QPalette::Window);
    for (QWidget *box : qAsConst(m_boxes)) {
        QPalette look = box->palette();
        look.setColor(QPalette::Base, box->property("readOnly").toBool() ? shaded : palette().color(QPalette::Base));
        box->setPalette(look);
    }
}

// --- commands ----------------------------------------------------------------

bool RecordWindow::allowed(Guard guard) const
{
    // Only the group decides: a guard with group 0 is unchecked whatever its item; without frmDM
    // an empty permission string is checked.
    if (guard.group == 0)
        return true;
    return !NoAuthority(frmDM ? frmDM->CurAuthority : QString(), guard.group, guard.item);
}

void RecordWindow::btnNewClick()
{
    if (!allowed(m_guards[CmdNew]))
        return;
    m_ds->append();
    SetMode(New);
    SetNew();
}

void RecordWindow::btnEditClick()
{
    if (!allowed(m_guards[CmdEdit]) || m_ds->isEmpty())
        return;
    m_ds->edit();
    SetMode(Edit);
    SetNew();
}

void RecordWindow::btnDelClick()
{
    if (!allowed(m_guards[CmdDel]) || m_ds->isEmpty())
        return;
    m_ds->remove();
}

// A post the database refuses throws: the record stays in edit, in its mode.
void RecordWindow::btnSaveClick()
{
    // Ignored in browse; a refusal by CheckSave leaves the edit state as it is.
    if (!m_editState || !CheckSave())
        return;
    if (m_ds->isEditing())
        PostRecord();
    AfterPost();
    SetMode(Browse);
    SetDefault();
}

void RecordWindow::PostRecord()
{
    m_ds->post();
}

void RecordWindow::btnCancelClick()
{
    SetMode(Browse);
    if (m_ds->isEditing())
        m_ds->cancel();
    SetDefault();
}

void RecordWindow::btnBackClick()
{
    m_ds->prior();
}

void RecordWindow::btnNextClick()
{
    m_ds->next();
}

void RecordWindow::btnQuitClick()
{
    close();
}

// --- showing and closing -------------------------------------------------------

void RecordWindow::FormShow()
{
    if (!m_ds->isActive())
        m_ds->open();
    // The requested mode is saved before SetMode(Browse) overwrites it; the matching command then
    // starts from browse, so its guard applies.
    const Mode wanted = m_mode;
    SetMode(Browse);
    SetDefault();
    if (wanted == New)
        btnNewClick();
    else if (wanted == Edit)
        btnEditClick();
}

void RecordWindow::FormClose()
{
    SetMode(Browse);
    if (m_editState && m_ds->isEditing())
        m_ds->cancel();
    SetDefault();
    emit closed();
}

void RecordWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, e.g. restoring from minimised, and must
    // not restart the mode.
    if (!event->spontaneous())
        Messages::RunReported([this] { FormShow(); });
}

void RecordWindow::reject()
{
    if (m_editState && m_ds->isEditing()) {
        const int answer = Messages::askSave(QStringLiteral("“%1”").arg(windowTitle()));
        if (answer == Messages::Cancel)
            return;
        // The window stays open when the save threw (RunReported false) or was refused by
        // CheckSave, which leaves m_editState true.
        if (answer == Messages::Save && (!Messages::RunReported([this] { btnSaveClick(); }) || m_editState))
            return;
    }
    // After a Discard answer, the hide that follows runs FormClose, which cancels the change.
    QDialog::reject();
}

void RecordWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A hide from the window system, such as minimising, is spontaneous and keeps the record in
    // edit.
    if (!event->spontaneous())
        Messages::RunReported([this] { FormClose(); });
}
