/*
 * Keeps bound edit boxes and the data set's current record in step, in both directions. The
 * constructor's connections redraw the boxes through refresh and show on every move, reset, change
 * of the current row or change of state. connectEditor sends each box's change signal to write,
 * which puts the value into the record. Two members stop the loop: m_showing makes write ignore
 * the signals that show itself raises, and m_typing keeps refresh from overwriting the box being
 * typed into when the data set reports the change. updateReadOnly works out again which boxes may
 * be edited whenever bindings, auto-edit, locks or the state change.
 */
#include "FieldBinder.h"
#include "AppError.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "Messages.h"
#include "NumberInput.h"
#include "Schema.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

FieldBinder::FieldBinder(DataSet *dataSet, QObject *parent) : QObject(parent), m_ds(dataSet)
{
    connect(dataSet, &DataSet::currentChanged, this, &FieldBinder::refresh);
    connect(dataSet, &DataSet::rowsReset, this, &FieldBinder::refresh);
    // Only a change to the current record matters, because no other record is shown.
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        if (m_ds && row == m_ds->recNo())
            refresh();
    });
    // Label captions are taken on entering edit, before the boxes are made writable and redrawn.
    connect(dataSet, &DataSet::stateChanged, this, [this] {
        if (m_ds && m_ds->isEditing())
            adoptLabelCaptions();
        updateReadOnly();
        refresh();
    });
}

void FieldBinder::bind(QWidget *editor, const QString &field)
{
    // Checked before anything is stored, so an unsupported editor throws without leaving a
    // half-made binding. QDateEdit is covered through QDateTimeEdit.
    const bool known = qobject_cast<QLineEdit *>(editor) || qobject_cast<QPlainTextEdit *>(editor)
                       || qobject_cast<QTextEdit *>(editor) || qobject_cast<QComboBox *>(editor)
                       || qobject_cast<QCheckBox *>(editor) || qobject_cast<QDoubleSpinBox *>(editor)
                       || qobject_cast<QDateTimeEdit *>(editor);
    if (!known)
        throw AppError(QStringLiteral("编辑框“%1”不能绑定到字段“%2”").arg(editor->objectName(), field));
    Binding binding{editor, field};
    // Numbers are shown with their field's decimals, and a box typed into
    // takes nothing but a number.
    if (const FieldDef *def = m_ds ? FindSchemaField(m_ds->tableName(), field) : nullptr) {
        const bool number = def->kind == FieldKind::Number || def->kind == FieldKind::Integer;
        // Integer fields and fields not in the schema keep -1, so they show as the value reads.
        // Only Number fields use the schema's decimals.
        binding.decimals = def->kind == FieldKind::Number ? def->decimals : -1;
        auto *combo = qobject_cast<QComboBox *>(editor);
        // An editable combo box is filtered through its line edit. A non-editable one has none, so
        // it gets no filter.
        QLineEdit *line = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(editor);
        if (number && line)
            AcceptNumbersOnly(line, def->kind == FieldKind::Number, def->mayBeNegative);
    }
    m_bindings.append(binding);
    connectEditor(editor, field);
    // The box shows the current value at once. last() is the binding just appended.
    show(m_bindings.last());
    updateReadOnly();
}

void FieldBinder::connectEditor(QWidget *editor, const QString &field)
{
    if (auto *e = qobject_cast<QLineEdit *>(editor)) {
        // textEdited is raised only by typing, not by setText, so show does not trigger a write
        // here. editingFinished checks text the record refused.
        connect(e, &QLineEdit::textEdited, this, [=](const QString &text) { write(e, field, text); });
        connect(e, &QLineEdit::editingFinished, this, [=] { revertIfRefused(e, field); });
    } else if (auto *e = qobject_cast<QPlainTextEdit *>(editor)) {
        connect(e, &QPlainTextEdit::textChanged, this, [=] { write(e, field, e->toPlainText()); });
    } else if (auto *e = qobject_cast<QTextEdit *>(editor)) {
        connect(e, &QTextEdit::textChanged, this, [=] { write(e, field, e->toPlainText()); });
    } else if (auto *e = qobject_cast<QComboBox *>(editor)) {
        // currentTextChanged also fires when show sets the text; write ignores it while m_showing
        // is set.
        connect(e, &QComboBox::currentTextChanged, this, [=](const QString &text) { write(e, field, text); });
        if (e->lineEdit())
            connect(e->lineEdit(), &QLineEdit::editingFinished, this, [=] { revertIfRefused(e, field); });
    } else if (auto *e = qobject_cast<QCheckBox *>(editor)) {
        connect(e, &QCheckBox::toggled, this, [=](bool on) { write(e, field, on); });
    } else if (auto *e = qobject_cast<QDoubleSpinBox *>(editor)) {
        connect(e, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                [=](double v) { write(e, field, v); });
    } else if (auto *e = qobject_cast<QDateTimeEdit *>(editor)) {
        connect(e, &QDateTimeEdit::dateTimeChanged, this, [=](const QDateTime &dt) {
            // A QDateEdit is also a QDateTimeEdit, so this check tells it apart from a plain
            // date-time box.
            if (!qobject_cast<QDateEdit *>(e)) {
                write(e, field, dt);
                return;
            }
            // A date box changes the day of a date-time field, not its time.
            const QDateTime old = m_ds ? m_ds->value(field).toDateTime() : QDateTime();
            // A field that holds a valid date-time keeps its time of day and takes the new date. A
            // null or date-only field gets just the date.
            write(e, field, old.isValid() ? QVariant(QDateTime(dt.date(), old.time())) : QVariant(dt.date()));
        });
    }
}

void FieldBinder::write(QWidget *editor, const QString &field, const QVariant &value)
{
    // Nothing is written while the binder itself is showing a value, without an open data set, or
    // in browse state without auto-edit.
    if (m_showing || !m_ds || !m_ds->isActive() || (!m_autoEdit && !m_ds->isEditing()))
        return;
    // Set so that a refresh raised by setValue skips this box and leaves the operator's text and
    // caret alone.
    m_typing = editor;
    try {
        m_ds->setValue(field, value);
    } catch (const AppError &e) {
        // Text on its way to a number ("-", "1e") is checked when the box
        // is left; any other refusal is reported now.
        const bool typedText = qobject_cast<QLineEdit *>(editor) || qobject_cast<QComboBox *>(editor);
        if (!typedText) {
            // Cleared before refresh, so the refusing box itself is redrawn with the record's
            // value.
            m_typing = nullptr;
            Messages::defaultError(e.message());
            refresh();
        }
    }
    m_typing = nullptr;
}

// The box was left: text the record did not take is reported and the
// record's value shown again.
void FieldBinder::revertIfRefused(QWidget *editor, const QString &field)
{
    if (!m_ds || !m_ds->isActive() || m_ds->fieldIndex(field) < 0)
        return;
    const auto *line = qobject_cast<QLineEdit *>(editor);
    const auto *combo = qobject_cast<QComboBox *>(editor);
    // This slot is connected only for line edits and for combo boxes' line edits, so combo is not
    // null when line is.
    const QString text = line ? line->text() : combo->currentText();
    // Text equal to what the record shows (280 with 2 decimals shows "280.00") means the last
    // write was taken. In browse state without auto-edit nothing was written.
    if (text == DataSetModel::displayText(m_ds->value(field), decimalsOf(editor)) || (!m_autoEdit && !m_ds->isEditing()))
        return;
    try {
        // Set once more with the final text, so any refusal is reported for what the box finally
        // holds.
        m_ds->setValue(field, text);
    } catch (const AppError &e) {
        Messages::defaultError(e.message());
    }
    // Runs either way: it replaces refused text with the stored value, or shows accepted text in
    // its display form.
    refresh();
}

void FieldBinder::setAutoEdit(bool on)
{
    m_autoEdit = on;
    updateReadOnly();
}

void FieldBinder::setLocked(QWidget *editor, bool locked)
{
    // Removing first keeps each box in the list only once. Removing null drops entries whose
    // widget was destroyed, because a QPointer to a deleted widget becomes null.
    m_locked.removeAll(editor);
    m_locked.removeAll(nullptr);
    if (locked)
        m_locked.append(editor);
    updateReadOnly();
}

void FieldBinder::refresh()
{
    // Skips destroyed editors and the box whose change is being written.
    for (const Binding &b : qAsConst(m_bindings))
        if (b.editor && b.editor != m_typing)
            show(b);
}

void FieldBinder::show(const Binding &b)
{
    // v stays null without an open data set or the field, so the box shows empty, unchecked or
    // zero.
    QVariant v;
    if (m_ds && m_ds->isActive() && m_ds->fieldIndex(b.field) >= 0)
        v = m_ds->value(b.field);
    const QString text = DataSetModel::displayText(v, b.decimals);
    // Set around the setters, so the change signals they raise are not written back.
    m_showing = true;
    QWidget *w = b.editor;
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // The text is set only when it differs, so an unchanged box keeps its caret and raises no
        // signal.
        if (e->text() != text)
            e->setText(text);
    } else if (auto *e = qobject_cast<QPlainTextEdit *>(w)) {
        if (e->toPlainText() != text)
            e->setPlainText(text);
    } else if (auto *e = qobject_cast<QTextEdit *>(w)) {
        if (e->toPlainText() != text)
            e->setPlainText(text);
    } else if (auto *e = qobject_cast<QComboBox *>(w)) {
        if (e->currentText() != text) {
            if (e->isEditable())
                e->setEditText(text);
            else
                e->setCurrentIndex(e->findText(text));
        }
    } else if (auto *e = qobject_cast<QCheckBox *>(w)) {
        e->setChecked(v.toBool());
    } else if (auto *e = qobject_cast<QDoubleSpinBox *>(w)) {
        e->setValue(v.toDouble());
    } else if (auto *e = qobject_cast<QDateEdit *>(w)) {
        e->setDate(v.isNull() ? e->minimumDate() : v.toDate());
    } else if (auto *e = qobject_cast<QDateTimeEdit *>(w)) {
        e->setDateTime(v.isNull() ? e->minimumDateTime() : v.toDateTime());
    }
    m_showing = false;
}

// A field the grid layout gives no title is named in messages as its box's
// label reads ("企业名称：" gives 企业名称). Looked up when a record is first
// edited, once the window has laid out its labels.
void FieldBinder::adoptLabelCaptions()
{
    // Done once per binder, however often the record is edited later.
    if (m_captionsAdopted)
        return;
    m_captionsAdopted = true;
    for (const Binding &b : qAsConst(m_bindings)) {
        // Only fields whose caption equals their name, ignoring case, have no title of their own.
        if (!b.editor || m_ds->fieldCaption(b.field).compare(b.field, Qt::CaseInsensitive) != 0)
            continue;
        // The first label whose buddy is the box decides. The loop stops there even when the
        // cleaned text is empty.
        for (const QLabel *label : b.editor->window()->findChildren<QLabel *>()) {
            if (label->buddy() != b.editor)
                continue;
            QString caption = label->text();
            // Strips the mnemonic '&', the full-width and ASCII colons, ASCII spaces and the
            // ideographic space.
            caption.remove(QLatin1Char('&')).remove(QChar(0xFF1A)).remove(QLatin1Char(':'));
            caption.remove(QLatin1Char(' ')).remove(QChar(0x3000));
            if (!caption.isEmpty())
                m_ds->setFieldCaption(b.field, caption);
            break;
        }
    }
}

int FieldBinder::decimalsOf(const QWidget *editor) const
{
    // The first binding of the editor gives the decimals; an unbound editor gives -1.
    for (const Binding &b : m_bindings)
        if (b.editor == editor)
            return b.decimals;
    return -1;
}

bool FieldBinder::writable(const QString &field) const
{
    return m_ds && m_ds->isFieldWritable(m_ds->fieldIndex(field));
}

void FieldBinder::updateReadOnly()
{
    const bool open = m_ds && m_ds->isActive() && (m_autoEdit || m_ds->isEditing());
    for (const Binding &b : qAsConst(m_bindings)) {
        if (!b.editor)
            continue;
        // A locked box stays read-only even while the record is open for editing.
        const bool readOnly = !open || !writable(b.field) || m_locked.contains(b.editor);
        QWidget *w = b.editor;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(readOnly);
        else if (auto *e = qobject_cast<QPlainTextEdit *>(w))
            e->setReadOnly(readOnly);
        else if (auto *e = qobject_cast<QTextEdit *>(w))
            e->setReadOnly(readOnly);
        else if (auto *e = qobject_cast<QAbstractSpinBox *>(w))
            e->setReadOnly(readOnly);
        else
            w->setEnabled(!readOnly); // combo and check boxes have no read-only mode
    }
}
