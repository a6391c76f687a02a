/*
 * Creates editor widgets and binds each one to a field of a single record through a FieldBinder.
 * It keeps the list of editors so that all of them can be made read-only together. Writability is
 * one flag: setWritable passes it to the binder's auto-edit and applies it. Every state change of
 * the record re-applies it, after the binder's own handler has run.
 */
#include "BoundEditors.h"
#include "DataSet.h"
#include "FieldBinder.h"
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>

BoundEditors::BoundEditors(DataSet *record, QObject *parent)
    : QObject(parent), m_record(record), m_binder(new FieldBinder(record, this))
{
    // After the binder's own handler, which opens the boxes of a record in edit.
    connect(record, &DataSet::stateChanged, this, &BoundEditors::applyReadOnly);
}

void BoundEditors::add(QWidget *editor, const QString &field)
{
    m_binder->bind(editor, field);
    m_editors << editor;
    // Applied at once, so an editor added while the sheet is not writable starts read-only.
    applyReadOnly();
}

QLineEdit *BoundEditors::lineEdit(const QString &name, const QString &field, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    // The cursor jumps to the start only while the box has no focus. A record change then shows
    // the text from its beginning, but typing is left alone.
    connect(box, &QLineEdit::textChanged, box, [box] {
        if (!box->hasFocus())
            box->setCursorPosition(0);
    });
    add(box, field);
    return box;
}

QDoubleSpinBox *BoundEditors::numberEdit(const QString &name, const QString &field, int decimals, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    // With the C locale the box shows "." as the decimal point and no grouping on every system.
    box->setLocale(QLocale::c());
    box->setDecimals(decimals);
    // Qt's default spin-box range of 0 to 99.99 would clamp amounts and negatives. This range
    // covers 13-digit values either way.
    box->setRange(-1e13, 1e13);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    add(box, field);
    return box;
}

QComboBox *BoundEditors::comboBox(const QString &name, const QString &field, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Typed text becomes the box's value without being added to its list.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Shown in the browse state as data to read, not greyed out.
    box->setStyleSheet(QStringLiteral("QComboBox:disabled { color: palette(text); }"));
    add(box, field);
    return box;
}

QDateEdit *BoundEditors::dateEdit(const QString &name, const QString &field, QWidget *parent)
{
    auto *box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    // An empty date shows as nothing rather than as the earliest date.
    box->setSpecialValueText(QStringLiteral(" "));
    add(box, field);
    return box;
}

void BoundEditors::setWritable(bool writable)
{
    // The flag is set before applyReadOnly runs, because that method reads it.
    m_writable = writable;
    m_binder->setAutoEdit(writable);
    applyReadOnly();
}

void BoundEditors::applyReadOnly()
{
    // In the writable state nothing is reopened here. Reopening is left to the binder's handler,
    // which opens the boxes once the record is in edit.
    if (m_writable)
        return;
    for (QWidget *editor : qAsConst(m_editors)) {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setReadOnly(true);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(editor))
            spin->setReadOnly(true);
        else
            editor->setEnabled(false); // a combo box has no read-only mode
    }
}
