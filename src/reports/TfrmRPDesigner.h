#pragma once
#include <QList>
#include <QMainWindow>
#include <memory>

class KPropertyEditorView;
class KReportDesigner;
class QAction;
class QDomElement;
class QActionGroup;
class QMenu;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class ReportPreview;
class ReportScriptSource;

// The built-in report designer "内置报表设计器": KReport's designer in the tab
// "报表设计" with its item toolbox, the property editor and the data tree
// beside it, and a preview of the template as it stands in the tab "报表预览".
// It edits the report component's template (the one printed last) and saves
// it back to its file. Created at start-up, shown modally and maximised.
class TfrmRPDesigner : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmRPDesigner(QWidget *parent = nullptr);
    ~TfrmRPDesigner() override;

    KReportDesigner *designer() const { return m_designer; }
    ReportPreview *frxPreview1() const { return m_preview; }

    void FormShow();
    void PageControl1Change(int index);
    void ExitMIClick();
    void mniNewClick();
    void mniOpenClick();
    // False when nothing was written (no file chosen, or the write failed).
    bool mniSaveClick();
    bool mniSaveAsClick();
    void mniPageSettingsClick();
    void mniSelectAllClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void buildMenu();
    void buildDesignPage();
    QAction *command(QMenu *menu, const char *name, const QString &caption, void (TfrmRPDesigner::*handler)(),
                     const QKeySequence &key = QKeySequence());
    QAction *designerCommand(QMenu *menu, const char *name, const QString &caption, void (KReportDesigner::*slot)(),
                             const QKeySequence &key = QKeySequence());
    QAction *missing(QMenu *menu, const QString &caption);
    QAction *toggle(QMenu *menu, const char *name, const QString &caption, QWidget *target);
    void embedDesigner(const QDomElement &content);
    void closeDesigner();
    bool saveTo(const QString &path);
    // Asks before edits would be lost; false when the operator cancels.
    bool confirmDiscard();
    void fillDataTree();
    void tvDataTreeDblClick(QTreeWidgetItem *item);
    void updateCaption();

    QTabWidget *PageControl1;
    QToolBar *tbrStandard;
    QToolBar *tbrItems;
    QScrollArea *scrDesigner;
    KPropertyEditorView *edtProperties;
    QTreeWidget *tvDataTree;
    ReportPreview *m_preview;
    KReportDesigner *m_designer = nullptr;
    QActionGroup *m_itemGroup;
    QList<QAction *> m_itemActions;
    std::unique_ptr<ReportScriptSource> m_scripts;
};

extern TfrmRPDesigner *frmRPDesigner;

// "报表设计": the designer window (made when missing), modal and maximised.
void OpenReportDesigner();
