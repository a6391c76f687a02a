/*
 * Declares the password-change dialog, with public OK and Cancel handlers, and the global
 * frmReword pointer.
 */
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The logged-in operator changes their own password.
class TfrmReword : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReword(QWidget *parent = nullptr);

    void btnOkClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormOnShow();
    // Compares the typed old password with the one stored for that name.
    bool oldPasswordMatches(const QString &name) const;

    QLineEdit *edtOldPassWord;
    QLineEdit *edtNewPassWord;
    QLineEdit *edtCheckNewPassWord;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

extern TfrmReword *frmReword;
