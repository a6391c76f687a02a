#pragma once
#include <QWidget>

class DataGrid;
class QAction;
class QLineEdit;
class QToolBar;
class QToolButton;

// The field display settings: the whole FieldShow table in a grid laid out
// by its own FieldShow rows ("FieldShow"), read-only until the operator
// confirms the warning of "修改 &E". Changes reach the other grids when they
// are laid out again, for most windows at the next start. An MDI child of
// the main window; the colour edit picks a colour and shows its "#rrggbb"
// text for copying into a Color cell.
class TfrmFieldShow : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFieldShow(QWidget *parent = nullptr);
    // A long-lived MDI child (see MdiChild.h); the global instance is
    // cleared when the main window takes it down.
    ~TfrmFieldShow() override;

    void btnEditClick();
    void btnSaveClick();
    void edtColorButtonClick();

private:
    QToolButton *toolButton(const char *name, const QString &text);
    void buildToolBar();

    QToolBar *tbrFieldShow;
    QToolButton *btnEdit;
    QToolButton *btnSave;
    QLineEdit *edtColor;
    QAction *actColor;
    DataGrid *dbgrdhFieldShow;
};

extern TfrmFieldShow *frmFieldShow;
