#pragma once
#include <QWidget>

class BoundEditors;
class DataSet;
class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

// The editors of the current bill ("【项目信息】"): item name, model, numbers,
// quantity, unit, adjustment factor (three decimals), price (two decimals),
// attachment with its choose and "查看" buttons, memo and date; and the
// "编制：" and "复核：" boxes, which the workspace places under the charge
// sheet. All are bound to the bill's current record.
class BillEditors : public QWidget {
    Q_OBJECT
public:
    BillEditors(DataSet *bill, QWidget *parent = nullptr);

    // Writable in the workspace's edit state (see BoundEditors).
    void SetWritable(bool writable);
    bool IsWritable() const;

    QComboBox *makerBox() const { return cbbMaker; }
    QComboBox *auditerBox() const { return cbbAuditer; }
    QAction *filesButton() const { return m_filesButton; }

    // The staff list is read afresh each time a box is entered, keeping what
    // the box holds.
    void cbbMakerEnter();
    void cbbAuditerEnter();
    // Attachment: a file chosen in the open dialog, kept relative to the
    // working folder when it lies inside it. The file is not copied.
    void edtFilesEditButtons0Click();
    // Opens the attachment with the desktop's program for it, in any state.
    void btn2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *filesRow();
    void refillStaff(QComboBox *box);

    DataSet *m_bill;
    BoundEditors *m_editors;
    QLineEdit *edtFiles;
    QAction *m_filesButton;
    QPushButton *btn2;
    QComboBox *cbbMaker;
    QComboBox *cbbAuditer;
};
