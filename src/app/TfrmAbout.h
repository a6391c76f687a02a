#pragma once
#include <QDialog>

class QLabel;

// "关于我们": the product banner, the software line and how to reach the maker.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    void setAppInfo(const QString &text);

private:
    QLabel *imgAbout;
    QLabel *lblAppInfo;
};

extern TfrmAbout *frmAbout;
