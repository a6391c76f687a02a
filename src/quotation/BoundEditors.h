#pragma once
#include <QObject>
#include <QVector>

class DataSet;
class FieldBinder;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QWidget;

// The editors of one record of the workspace (the bill, its charge sheet),
// bound to its fields. They are writable only in the workspace's edit state,
// where typing puts the record into edit; in the browse state they stay
// read-only even while results of the calculation wait to be stored.
class BoundEditors : public QObject {
    Q_OBJECT
public:
    BoundEditors(DataSet *record, QObject *parent);

    // A text box shows a long text from its beginning; text longer than its
    // field holds is refused when the record is stored.
    QLineEdit *lineEdit(const QString &name, const QString &field, QWidget *parent);
    // A number with that many fixed decimals, right-aligned.
    QDoubleSpinBox *numberEdit(const QString &name, const QString &field, int decimals, QWidget *parent);
    // An editable box: a list to choose from, any text allowed.
    QComboBox *comboBox(const QString &name, const QString &field, QWidget *parent);
    QDateEdit *dateEdit(const QString &name, const QString &field, QWidget *parent);

    void setWritable(bool writable);
    bool isWritable() const { return m_writable; }

private:
    void add(QWidget *editor, const QString &field);
    void applyReadOnly();

    DataSet *m_record;
    FieldBinder *m_binder;
    QVector<QWidget *> m_editors;
    bool m_writable = false;
};
