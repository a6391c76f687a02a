#pragma once
#include "DataSet.h"
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Ties edit boxes to fields of a data set's current record: QLineEdit,
// QPlainTextEdit, QTextEdit, QComboBox (its text), QCheckBox,
// QDoubleSpinBox, QDateEdit and QDateTimeEdit. The boxes show the current
// record and follow every move and change; what the operator types goes
// straight into the record with DataSet::setValue, so a post from a toolbar
// button sees it. The boxes are read-only in browse state and writable
// while the record is edited; with auto-edit they are always writable and
// typing puts the record into edit. Fields the database computes and
// calculated fields stay read-only. A number shows with the decimals its
// field has in the schema (a price "280.00"), and a text box bound to a
// number takes only digits, the point and, where the field may be
// negative, the minus sign. A field the grid layout gives no title is named
// in messages as its box's label reads.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(DataSet *dataSet, QObject *parent = nullptr);
    DataSet *dataSet() const { return m_ds; }

    // Throws AppError for an editor of another kind.
    void bind(QWidget *editor, const QString &field);
    void setAutoEdit(bool on);
    bool autoEdit() const { return m_autoEdit; }
    // A locked box stays read-only while the record is edited.
    void setLocked(QWidget *editor, bool locked);
    // Shows the current record in every box again.
    void refresh();

private:
    struct Binding {
        QPointer<QWidget> editor;
        QString field;
        int decimals = -1;
    };
    void connectEditor(QWidget *editor, const QString &field);
    void show(const Binding &b);
    void write(QWidget *editor, const QString &field, const QVariant &value);
    void revertIfRefused(QWidget *editor, const QString &field);
    void updateReadOnly();
    bool writable(const QString &field) const;
    int decimalsOf(const QWidget *editor) const;
    void adoptLabelCaptions();

    QPointer<DataSet> m_ds;
    QList<Binding> m_bindings;
    QList<QPointer<QWidget>> m_locked;
    bool m_autoEdit = false;
    QWidget *m_typing = nullptr; // the box whose change is being written
    bool m_showing = false;
    bool m_captionsAdopted = false;
};
