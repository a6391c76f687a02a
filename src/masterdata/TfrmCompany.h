#pragma once
#include <QDialog>

class FieldBinder;
class QLineEdit;
class QPushButton;

// The company's own profile, the one row of the table Company, which the
// reports print in their headings. Its boxes are always editable while the
// dialog is open; "确定 (&O)" stores them and the dialog stays open, closing
// it drops what was not confirmed.
class TfrmCompany : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCompany(QWidget *parent = nullptr);

    void btnOkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLineEdit *box(const char *name, const QString &field);
    void FormShow();
    void FormClose();

    FieldBinder *m_binder;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

extern TfrmCompany *frmCompany;

// "企业资料" of the main menu: the dialog, made on first use. The opener has
// checked the permission.
void OpenCompany();
