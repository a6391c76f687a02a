#pragma once
#include "ToolbarIcons.h"
#include <QMainWindow>

class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

// The MDI main window: menu, toolbar and status bar from which every other
// window is reached. It is the application's main form; it stays hidden until
// the first successful login and closing it ends the program.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    TfrmMain();

    QMdiArea *mdiArea() const { return m_mdiArea; }

    // Runs Tools/<fileName> of the working directory; without it the first
    // of the desktop's own programs found on the PATH. Nothing is reported
    // when none can be started.
    void OpenToolsExe(const QString &fileName, const QStringList &desktopPrograms);
    // The delivered manual, Help.html (or Help.chm) among the delivered
    // files; empty when there is none.
    static QString HelpFile();

    // Commands of the menu and toolbar. The permission check runs before
    // each (see command()), so a handler is reached only when allowed.
    void mniRewordClick();
    void mniChangeOperatorClick();
    void mniOperatorMngClick();
    void mniConnSetClick();
    void mniQuitClick();
    void mniCalcClick();
    void mniNotepadClick();
    void mniHelpClick();
    void mniFeedbackClick();
    void mniHomepageClick();
    void mniAboutClick();
    void mniRPDesignerClick();
    void mniPrintMenuClick();
    void mniGoodsSortClick();
    void mniCoutSortClick();
    void mniProjSortClick();
    void mniKeTiSortClick();
    void mniFieldShowClick();
    void mniUnitSymbolClick();
    void mniSafetyRuleClick();
    void mniPostAreaClick();
    void mniEmployeeClick();
    void mniDepartmentClick();
    void mniCompanyClick();
    void mniFjCalcClick();
    void btnNavigationClick();
    void mniClearDataClick();
    void mniBackupDataBaseClick();
    void mniCompactDataBaseClick();
    void mniImportGoodsClick();
    void mniImportCoutClick();
    void btnGoodsClick();
    void btnCoutClick();
    void btnKeTiClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // (group, item) of the permission string; {0, 0} for an unguarded command.
    struct Guard {
        int group = 0;
        int item = 0;
    };
    using Handler = void (TfrmMain::*)();

    // A menu entry. A command whose window is not part of the program yet
    // has no handler: it is shown disabled.
    QAction *command(QMenu *menu, const char *name, const QString &caption, Guard guard, Handler handler);
    QAction *toolButton(const char *name, const QString &caption, ToolbarIcon icon, Guard guard, Handler handler);
    QAction *guardedAction(const QString &caption, Guard guard, Handler handler);
    QMenu *subMenu(QMenu *parent, const char *name, const QString &caption);

    void buildMenu();
    void buildSystemMenu(QMenu *menu);
    void buildBaseMenu(QMenu *menu);
    void buildToolBar();
    void buildStatusBar();
    void FormShow();
    void updateClock();
    bool LeaveEdits();
    void CloseOperatorWindows();

    QMdiArea *m_mdiArea;
    QToolBar *tbrMain;
    QLabel *fslOperator;
    QLabel *fslDataPach;
    QLabel *rzclckstsMain;
};

extern TfrmMain *frmMain;
