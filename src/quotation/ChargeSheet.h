#pragma once
#include <QVector>
#include <QWidget>

class BoundEditors;
class DataSet;
class QAction;
class QLabel;
class QLineEdit;

// The charge sheet of a bill as the estimator reads it: eleven rows of
// item, source (with the row's rate where it has one, the enclosure text on
// row 4), amount and remark, bound to the T_PlusCharge record of the
// current bill. Amounts show two decimals, rates three.
//
// Item and source texts are the defaults until ShowCaptions reads them from
// the formula record.
class ChargeSheet : public QWidget {
    Q_OBJECT
public:
    ChargeSheet(DataSet *charges, QWidget *parent = nullptr);

    void ShowCaptions(const DataSet &formulas);
    // Writable in the workspace's edit state (see BoundEditors).
    void SetWritable(bool writable);
    bool IsWritable() const;

    QLabel *captionLabel(int row) const { return m_captions[row - 1]; }
    QLabel *sourceLabel(int row) const { return m_sources[row - 1]; }
    QLineEdit *keTiEditor() const { return m_keTi; }
    QAction *keTiButton() const { return m_keTiButton; }

private:
    QWidget *header(const QString &text);
    QWidget *sourceCell(int row);

    BoundEditors *m_editors;
    QVector<QLabel *> m_captions;
    QVector<QLabel *> m_sources;   // nullptr on row 4
    QLineEdit *m_keTi = nullptr;
    QAction *m_keTiButton = nullptr;
};
