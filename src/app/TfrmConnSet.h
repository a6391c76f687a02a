#pragma once
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "配置连接参数": chooses the embedded database or the server and the
// server's values. OK writes config.ini and restarts the program; the running
// connection is never switched.
class TfrmConnSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConnSet(QWidget *parent = nullptr);

    // 0 = embedded ("Access"), 1 = server ("SQL").
    int modeIndex() const;

    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QGroupBox *buildModeGroup();
    QGroupBox *buildServerGroup();
    QLineEdit *serverEdit(const char *name);
    void FormShow();
    void changed();

    bool m_loading = false;
    QGroupBox *rzrdgrpMemo;
    QRadioButton *rbtnAccess;
    QRadioButton *rbtnSQL;
    QGroupBox *grpbxSQL;
    QLineEdit *edtServer;
    QLineEdit *edtDataBase;
    QLineEdit *edtUser;
    QLineEdit *edtPassWord;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

extern TfrmConnSet *frmConnSet;
