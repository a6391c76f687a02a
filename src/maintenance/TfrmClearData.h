#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;

// Clearing of data by the actions kept in the ClearData table: the operator
// ticks actions and runs them together. Created at first use and kept.
class TfrmClearData : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClearData(QWidget *parent = nullptr);
    ~TfrmClearData() override;

    void FormCreate();
    // One question, then every ticked action in one transaction: all of
    // them are done or, on an error, none.
    void btnDelClick();
    void btnQuitClick();

private:
    QListWidget *lstClearData;
    QPushButton *btnDel;
    QPushButton *btnQuit;
};

extern TfrmClearData *frmClearData;
