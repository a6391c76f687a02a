#pragma once
#include <QDialog>
#include <QVector>

class QLineEdit;

// The print-menu editor "自定义打印菜单": the captions of the eight bill
// entries and of the twenty courier entries, read from config.ini each time
// it is shown and written back by "保存". The menus take them at the next
// start of the program.
class TfrmMenu : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMenu(QWidget *parent = nullptr);
    ~TfrmMenu() override;

    void FormShow();
    void btnSaveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *menuPage(const char *namePrefix, int count, QVector<QLineEdit *> &edits);

    QVector<QLineEdit *> edtQ;     // edtQ01 … edtQ08
    QVector<QLineEdit *> edtYeWu;  // edtYeWu01 … edtYeWu10
    QVector<QLineEdit *> edtCaiWu; // edtCaiWu01 … edtCaiWu10
};

extern TfrmMenu *frmMenu;

// "打印菜单": the editor, created on first use, shown modally.
void OpenPrintMenuEditor();
