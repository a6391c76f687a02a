#pragma once
#include "RecordWindow.h"
#include <functional>

class DataGrid;
class QAction;
class QLineEdit;
class QToolButton;

// The simple lists kept in the table Other, told apart by Type (部门资料,
// 员工资料, 单位符号, 安全规范, 数量单位): one window shows whichever list its
// opener names and, opened as a picker, hands the chosen entry back.
class TfrmOther : public RecordWindow {
    Q_OBJECT
public:
    // Receives the chosen entry's name; the opener puts it where it belongs
    // and moves its focus. The window closes afterwards.
    using SelectTarget = std::function<void(const QString &name)>;

    explicit TfrmOther(QWidget *parent = nullptr);

    QString ListName; // the Type shown

    // Shows the list modally under the caption; with a target the window is
    // in select mode ("选择&R" shown) until it closes.
    int Open(const QString &listName, const QString &caption, SelectTarget target = {});
    bool IsSelectMode() const { return bool(m_target); }

    void btnNewClick() override;
    void btnSelectClick();

protected:
    void SetDefault() override;
    void SetNew() override;
    void FormShow() override;
    void FormClose() override;

private:
    QWidget *buildBoxes();
    void buildGrid();

    SelectTarget m_target;
    QToolButton *btnSelect;
    QAction *actSelect;
    QAction *spcrSelect;
    QLineEdit *edtType;
    QLineEdit *edtName;
    QLineEdit *edtTMemo;
    DataGrid *dbgrdhOther = nullptr;
};

extern TfrmOther *frmOther;

// The main menu's lists, each under its own caption: 部门资料, 员工资料,
// 单位符号, 安全规范. The opener has checked the permission.
void OpenSimpleList(const QString &listName);
