#pragma once
#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class SideTabWidget;

// The permission editor: the permission string of one operator as check
// boxes on seven pages, one box per position in use. "授权 (&O)" writes the
// string into the current row of frmDM->tblOperator (the operator selected
// in the operator-management window); "退出 (&Q)" closes the window.
class TfrmAuthority : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAuthority(QWidget *parent = nullptr);
    ~TfrmAuthority() override;

    // Set by the opener before each showing: the string being edited and
    // whose it is (for the heading).
    QString OperatorAuthority;
    QString OperatorName;

    // Whether the character of OperatorAuthority at (group, item) is "1".
    bool readAuthority(int group, int item) const;
    // source with the box's position set to "1" (checked) or "0" (clear);
    // a source shorter than 56 characters is first padded with "0", so that
    // every check reads what the boxes show.
    static QString writeAuthority(const QString &source, const QCheckBox *box);
    void CreateAuthority();

    void btnOKClick();
    void btnQuitClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildPages();
    QLabel *lblTitle;
    SideTabWidget *pgcAuthority;
    QList<QCheckBox *> m_boxes; // the 42 boxes in page and item order
    QPushButton *btnOK;
    QPushButton *btnQuit;
};

extern TfrmAuthority *frmAuthority;
