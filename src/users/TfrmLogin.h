#pragma once
#include <QWidget>

class DropDownComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: the first window the operator sees, and again after
// "更改操作员". Three attempts per showing; success stores the operator's
// permission string in frmDM->CurAuthority and shows the main window.
class TfrmLogin : public QWidget {
    Q_OBJECT
public:
    // Sets the main window's title from AppInfo and shows itself.
    explicit TfrmLogin(QWidget *mainWindow);

    QString operatorName() const;
    int attemptsLeft() const { return m_attempts; }

    void btnOkClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void FormShow();
    void cbbNameDropDown();
    void loggedIn(const QString &storedPassword, const QString &authority);
    void reportNotRemembered(const QString &reason);

    QWidget *m_mainWindow;
    int m_attempts = 3;
    bool m_notRememberedReported = false;
    QLabel *imgLogin;
    DropDownComboBox *cbbName;
    QLineEdit *edtPassWord;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

extern TfrmLogin *frmLogin;

// The name the operator logged in under: the text of the login window's name
// box ("" before the login window exists).
QString CurrentOperatorName();
