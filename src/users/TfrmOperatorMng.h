#pragma once
#include "RecordWindow.h"

class DataGrid;
class QLineEdit;
class QPlainTextEdit;

// Operator management: the operators of the shared table frmDM->tblOperator,
// added, edited and deleted one at a time, and their rights given through
// the permission editor ("权限&R").
//
// The password box never shows what is stored (a hash): it is empty, with a
// hint, and only a typed text replaces the stored password when the row is
// saved.
class TfrmOperatorMng : public RecordWindow {
    Q_OBJECT
public:
    explicit TfrmOperatorMng(QWidget *parent = nullptr);
    ~TfrmOperatorMng() override;

    void SetDefault() override;
    void SetNew() override;
    void btnNewClick() override;
    void btnDelClick() override;
    void btnAuthorityClick();

protected:
    bool CheckSave() override;
    void FormShow() override;

private:
    QWidget *buildEditPanel();
    void showPasswordBox();
    bool nameTaken(const QString &name) const;
    bool lastManager() const;

    QLineEdit *edtName;
    QLineEdit *edtPassWord;
    QPlainTextEdit *mmoTmemo;
    QLineEdit *edtAuthority;
    DataGrid *dbgrdhOperatorMng;
};

extern TfrmOperatorMng *frmOperatorMng;
