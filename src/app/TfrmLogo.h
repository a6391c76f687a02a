#pragma once
#include <QWidget>

class QLabel;

// The splash picture, visible while the data module opens the database and
// the long-lived windows are made.
class TfrmLogo : public QWidget {
    Q_OBJECT
public:
    TfrmLogo();
    // Shows the splash and paints it before start-up goes on.
    void showNow();

private:
    QLabel *imgLogo;
};

extern TfrmLogo *frmLogo;
