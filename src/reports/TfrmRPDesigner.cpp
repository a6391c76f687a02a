/*
 * Hosts a KReport designer inside a window frame that is built once. The designer widget itself is
 * made anew from the shared report component's template on every opening, on New and on Open, and
 * closeDesigner destroys it on close or replacement. Menu commands reach the current designer
 * through m_designer, checked when they run, so they outlive each designer. Entering the preview
 * tab renders the designer's current, unsaved document. Saving copies that document to a file and
 * into the report component, which later openings and print commands read. confirmDiscard guards
 * every step that would drop unsaved edits.
 */
#include "TfrmRPDesigner.h"
#include "ConnectCommand.h"
#include "Messages.h"
#include "Modal.h"
#include "PreparedReport.h"
#include "Program.h"
#include "ReportData.h"
#include "ReportDataSource.h"
#include "ReportPreview.h"
#include "ReportScript.h"
#include "ReportTemplate.h"
#include "ReportTranslations.h"
#include "ShowReport.h"
#include <KPropertyEditorView>
#include <KPropertySet>
#include <KReportDesigner>
#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

TfrmRPDesigner *frmRPDesigner = nullptr;

namespace {

// Name of the item property that decides which data field an item prints; only items whose
// property set contains it react to a double-click in the data tree.
const char *const DataSourceProperty = "item-data-source";

// KReport ships the pictures of its items without an icon theme index, so
// they are taken from its resources by size.
QIcon itemIcon(const QAction *action)
{
    if (!action->icon().isNull())
        return action->icon();
    // The text after the last dot of the action's object name picks the file, so an action named
    // x.label looks for kreport-label-element.svg at 16, 22, 24 and 32 pixels; sizes without a
    // file are skipped, and none at all gives a null icon.
    QString element = action->objectName().section(QLatin1Char('.'), -1);
    QIcon icon;
    for (int size : {16, 22, 24, 32}) {
        const QString file = QStringLiteral(":/icons/breeze/actions/%1/kreport-%2-element.svg").arg(size).arg(element);
        if (QFileInfo::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

QDomDocument documentOf(const QDomElement &content)
{
    QDomDocument doc;
    // A deep import into a fresh document detaches the copy from the designer's document, so later
    // edits in the designer do not reach what was saved into the report component.
    doc.appendChild(doc.importNode(content, true));
    return doc;
}

} // namespace

TfrmRPDesigner::TfrmRPDesigner(QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_scripts(std::make_unique<ReportScriptSource>())
{
    FormCreate();
}

TfrmRPDesigner::~TfrmRPDesigner()
{
    // Destroys the embedded designer while the script source it was lent is still alive.
    closeDesigner();
    if (frmRPDesigner == this)
        frmRPDesigner = nullptr;
}

// The designer itself is made when the window is shown, on the template of
// that moment; here only the frame around it.
void TfrmRPDesigner::FormCreate()
{
    setObjectName("frmRPDesigner");
    setWindowTitle(QStringLiteral("内置报表设计器"));
    tbrStandard = addToolBar(QStringLiteral("Standard"));
    tbrStandard->setObjectName("tbrStandard");
    tbrStandard->setToolButtonStyle(Qt::ToolButtonTextOnly);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    // The design page must be added before the preview so that it is tab 0, the index that
    // FormShow and mniPageSettingsClick switch to.
    buildDesignPage();
    m_preview = new ReportPreview(PageControl1);
    m_preview->setObjectName("frxPreview1");
    PageControl1->addTab(m_preview, QStringLiteral("报表预览"));
    setCentralWidget(PageControl1);
    ConnectCommand(PageControl1, &QTabWidget::currentChanged, this, &TfrmRPDesigner::PageControl1Change);
    // The menu is built last because its view toggles connect to tbrStandard, edtProperties and
    // tvDataTree, which must already exist.
    buildMenu();
    resize(1200, 800);
}

void TfrmRPDesigner::buildDesignPage()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName("tsDesign");
    tbrItems = new QToolBar(page);
    tbrItems->setObjectName("tbrItems");
    tbrItems->setOrientation(Qt::Vertical);
    tbrItems->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_itemGroup = new QActionGroup(this);
    // These toolbox actions belong to the window, not to a designer; embedDesigner plugs them into
    // each newly embedded designer.
    m_itemActions = KReportDesigner::itemActions(m_itemGroup);
    for (QAction *action : qAsConst(m_itemActions)) {
        action->setIcon(itemIcon(action));
        action->setText(ReportDesignerText(action->text()));
        tbrItems->addAction(action);
    }

    scrDesigner = new QScrollArea(page);
    scrDesigner->setObjectName("scrDesigner");
    scrDesigner->setBackgroundRole(QPalette::Dark);

    edtProperties = new KPropertyEditorView(page);
    edtProperties->setObjectName("edtProperties");
    tvDataTree = new QTreeWidget(page);
    tvDataTree->setObjectName("tvDataTree");
    tvDataTree->setHeaderLabels({QStringLiteral("字段"), QStringLiteral("名称")});
    tvDataTree->setToolTip(QStringLiteral("双击字段：选中的字段框改为打印该字段"));
    ConnectCommand(tvDataTree, &QTreeWidget::itemDoubleClicked, this, &TfrmRPDesigner::tvDataTreeDblClick);

    auto *side = new QSplitter(Qt::Vertical, page);
    side->addWidget(edtProperties);
    side->addWidget(tvDataTree);
    auto *split = new QSplitter(Qt::Horizontal, page);
    split->addWidget(scrDesigner);
    split->addWidget(side);
    split->setStretchFactor(0, 1);
    split->setSizes({900, 320});

    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbrItems);
    layout->addWidget(split, 1);
    PageControl1->addTab(page, QStringLiteral("报表设计"));
}

QAction *TfrmRPDesigner::command(QMenu *menu, const char *name, const QString &caption,
                                 void (TfrmRPDesigner::*handler)(), const QKeySequence &key)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(key);
    ConnectCommand(action, &QAction::triggered, this, handler);
    return action;
}

// A command of the embedded designer, carried out on whichever designer is
// embedded when it is chosen.
QAction *TfrmRPDesigner::designerCommand(QMenu *menu, const char *name, const QString &caption,
                                         void (KReportDesigner::*slot)(), const QKeySequence &key)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(key);
    ConnectCommand(action, &QAction::triggered, this, [this, slot] {
        if (m_designer)
            (m_designer->*slot)();
    });
    return action;
}

// A command the embedded designer does not have: in the menu, disabled.
QAction *TfrmRPDesigner::missing(QMenu *menu, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setEnabled(false);
    return action;
}

QAction *TfrmRPDesigner::toggle(QMenu *menu, const char *name, const QString &caption, QWidget *target)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(true);
    // Starts checked because every target panel is visible when the frame is built; toggling shows
    // or hides the panel directly.
    action->setChecked(true);
    connect(action, &QAction::toggled, target, &QWidget::setVisible);
    return action;
}

void TfrmRPDesigner::buildMenu()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件"));
    command(file, "mniNew", QStringLiteral("New..."), &TfrmRPDesigner::mniNewClick, QKeySequence::New);
    command(file, "mniNewReport", QStringLiteral("New Report"), &TfrmRPDesigner::mniNewClick);
    missing(file, QStringLiteral("New Page"));
    missing(file, QStringLiteral("New Dialog"));
    file->addSeparator();
    command(file, "mniOpen", QStringLiteral("Open..."), &TfrmRPDesigner::mniOpenClick, QKeySequence::Open);
    QAction *save = file->addAction(QStringLiteral("Save"));
    save->setObjectName("mniSave");
    save->setShortcut(QKeySequence::Save);
    // Save and Save as return whether they wrote, so they are wrapped in lambdas instead of going
    // through command, whose handlers return void.
    ConnectCommand(save, &QAction::triggered, this, [this] { mniSaveClick(); });
    QAction *saveAs = file->addAction(QStringLiteral("Save as..."));
    saveAs->setObjectName("mniSaveAs");
    ConnectCommand(saveAs, &QAction::triggered, this, [this] { mniSaveAsClick(); });
    file->addSeparator();
    QAction *preview = file->addAction(QStringLiteral("Preview"));
    preview->setObjectName("mniPreview");
    // Changing the tab fires PageControl1Change, which renders the preview.
    connect(preview, &QAction::triggered, this, [this] { PageControl1->setCurrentWidget(m_preview); });
    command(file, "mniPageSettings", QStringLiteral("Page settings..."), &TfrmRPDesigner::mniPageSettingsClick);
    file->addSeparator();
    command(file, "ExitMI", QStringLiteral("退出"), &TfrmRPDesigner::ExitMIClick);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("编辑"));
    missing(edit, QStringLiteral("Undo"));
    missing(edit, QStringLiteral("Redo"));
    edit->addSeparator();
    designerCommand(edit, "mniCut", QStringLiteral("Cut"), &KReportDesigner::slotEditCut, QKeySequence::Cut);
    designerCommand(edit, "mniCopy", QStringLiteral("Copy"), &KReportDesigner::slotEditCopy, QKeySequence::Copy);
    designerCommand(edit, "mniPaste", QStringLiteral("Paste"), qOverload<>(&KReportDesigner::slotEditPaste),
                    QKeySequence::Paste);
    edit->addSeparator();
    designerCommand(edit, "mniDelete", QStringLiteral("Delete"), &KReportDesigner::slotEditDelete, QKeySequence::Delete);
    missing(edit, QStringLiteral("Delete Page"));
    command(edit, "mniSelectAll", QStringLiteral("Select All"), &TfrmRPDesigner::mniSelectAllClick, QKeySequence::SelectAll);
    missing(edit, QStringLiteral("Group"));
    missing(edit, QStringLiteral("Ungroup"));
    missing(edit, QStringLiteral("Edit"));
    edit->addSeparator();
    missing(edit, QStringLiteral("Find"));
    missing(edit, QStringLiteral("Replace"));
    missing(edit, QStringLiteral("Find Next"));
    edit->addSeparator();
    designerCommand(edit, "mniBringToFront", QStringLiteral("Bring to Front"), &KReportDesigner::slotRaiseSelected);
    designerCommand(edit, "mniSendToBack", QStringLiteral("Send to Back"), &KReportDesigner::slotLowerSelected);

    // KReport keeps a report's layout in its sections (headers, footers,
    // detail groups): their editor is what it has for report options.
    QMenu *report = menuBar()->addMenu(QStringLiteral("报表"));
    missing(report, QStringLiteral("Data..."));
    missing(report, QStringLiteral("Variables..."));
    missing(report, QStringLiteral("Styles..."));
    designerCommand(report, "mniOptions", QStringLiteral("Options..."), &KReportDesigner::slotSectionEditor);

    QMenu *view = menuBar()->addMenu(QStringLiteral("查看"));
    QMenu *toolbars = view->addMenu(QStringLiteral("Toolbars"));
    toggle(toolbars, "mniStandard", QStringLiteral("Standard"), tbrStandard);
    missing(toolbars, QStringLiteral("Text"));
    missing(toolbars, QStringLiteral("Frame"));
    missing(toolbars, QStringLiteral("Alignment Palette"));
    toggle(toolbars, "mniObjectInspector", QStringLiteral("Object Inspector"), edtProperties);
    toggle(toolbars, "mniDataTree", QStringLiteral("Data Tree"), tvDataTree);
    missing(toolbars, QStringLiteral("Report Tree"));
    view->addSeparator();
    missing(view, QStringLiteral("Rulers"));
    missing(view, QStringLiteral("Guides"));
    missing(view, QStringLiteral("Delete Guides"));
    view->addSeparator();
    // The grid settings are among the report's own properties.
    command(view, "mniViewOptions", QStringLiteral("Options..."), &TfrmRPDesigner::mniPageSettingsClick);

    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助"));
    missing(help, QStringLiteral("帮助"));
    missing(help, QStringLiteral("关于"));
}

void TfrmRPDesigner::showEvent(QShowEvent *event)
{
    // Qt sends a non-spontaneous show event when the program shows the window and spontaneous ones
    // from the window system, so the template is reloaded only when the program itself shows the
    // window.
    if (!event->spontaneous())
        Messages::RunReported([this] { FormShow(); });
    QMainWindow::showEvent(event);
}

void TfrmRPDesigner::FormShow()
{
    // Opens on the design tab and on whatever template the report component holds at this moment,
    // which may differ from the previous opening.
    PageControl1->setCurrentIndex(0);
    embedDesigner(frxReport1().content().documentElement());
    fillDataTree();
}

void TfrmRPDesigner::embedDesigner(const QDomElement &content)
{
    closeDesigner();
    QuietReportEngine();
    // Created without a parent; setWidget below hands it to the scroll area, and closeDesigner
    // takes it back out to delete it.
    auto *designer = new KReportDesigner(nullptr, content);
    designer->setObjectName("rptDesigner");
    designer->setDataSource(new ReportDataSource);
    designer->setScriptSource(m_scripts.get());
    designer->plugItemActions(m_itemActions);
    // A freshly loaded template counts as unmodified, so the caption has no asterisk and
    // confirmDiscard does not ask.
    designer->setModified(false);
    scrDesigner->setWidget(designer);
    m_designer = designer;

    connect(designer, &KReportDesigner::propertySetChanged, this, [this] {
        if (m_designer)
            edtProperties->changeSet(m_designer->selectedItemPropertySet());
    });
    // Once an item has been placed, its toolbox action is unchecked, so the toolbox no longer
    // shows that item as the one to insert.
    connect(designer, &KReportDesigner::itemInserted, this, [this](const QString &item) {
        for (QAction *action : qAsConst(m_itemActions))
            if (action->objectName() == item)
                action->setChecked(false);
    });
    connect(designer, &KReportDesigner::dirty, this, &TfrmRPDesigner::updateCaption);
    // The standard toolbar carries the actions of the designer just embedded, so the previous
    // designer's actions are removed first.
    tbrStandard->clear();
    for (QAction *action : designer->designerActions()) {
        action->setText(ReportDesignerText(action->text()));
        tbrStandard->addAction(action);
    }
    edtProperties->changeSet(designer->propertySet());
    updateCaption();
}

void TfrmRPDesigner::closeDesigner()
{
    if (!m_designer)
        return;
    // The property editor lets go of the designer's property set before the designer is deleted;
    // clearing m_designer afterwards turns every designer command into a no-op until the next
    // embed.
    edtProperties->changeSet(nullptr);
    tbrStandard->clear();
    delete scrDesigner->takeWidget();
    m_designer = nullptr;
}

void TfrmRPDesigner::updateCaption()
{
    const QString file = QFileInfo(frxReport1().fileName()).fileName();
    QString caption = QStringLiteral("内置报表设计器");
    // For Rpt_01.kreport with unsaved edits the caption becomes 内置报表设计器 - Rpt_01.kreport *; a new
    // report shows the bare title.
    if (!file.isEmpty())
        caption += QStringLiteral(" - ") + file;
    if (m_designer && m_designer->isModified())
        caption += QStringLiteral(" *");
    setWindowTitle(caption);
}

void TfrmRPDesigner::fillDataTree()
{
    tvDataTree->clear();
    QHash<QString, QTreeWidgetItem *> sets;
    for (const ReportField &f : ReportFieldCatalog()) {
        // A key such as Goods.Name files the field under a top node Goods, created the first time
        // sets[set] yields null, with Name and the caption as its columns.
        const QString set = f.key.section(QLatin1Char('.'), 0, 0);
        QTreeWidgetItem *&parent = sets[set];
        if (!parent)
            parent = new QTreeWidgetItem(tvDataTree, {set});
        auto *item = new QTreeWidgetItem(parent, {f.key.section(QLatin1Char('.'), 1), f.caption});
        // Only field rows carry the full key; top nodes have none, so double-clicking them changes
        // nothing.
        item->setData(0, Qt::UserRole, f.key);
    }
    tvDataTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void TfrmRPDesigner::tvDataTreeDblClick(QTreeWidgetItem *item)
{
    const QString key = item ? item->data(0, Qt::UserRole).toString() : QString();
    KPropertySet *set = m_designer ? m_designer->selectedItemPropertySet() : nullptr;
    // Nothing happens without a field key, without a selected item, or when the selected item has
    // no data-source property.
    if (key.isEmpty() || !set || !set->contains(DataSourceProperty))
        return;
    set->property(DataSourceProperty).setValue(key);
}

void TfrmRPDesigner::PageControl1Change(int index)
{
    // Only entering the preview tab renders, and it renders the designer's live document, so
    // unsaved edits show without saving.
    if (PageControl1->widget(index) == m_preview && m_designer)
        m_preview->setReport(m_designer->document(), QFileInfo(frxReport1().fileName()).fileName());
}

void TfrmRPDesigner::mniPageSettingsClick()
{
    if (!m_designer)
        return;
    PageControl1->setCurrentIndex(0);
    edtProperties->setVisible(true);
    // Shows the report's own property set, not the selected item's, which is where page and grid
    // settings are edited.
    edtProperties->changeSet(m_designer->propertySet());
}

void TfrmRPDesigner::mniSelectAllClick()
{
    if (!m_designer || !m_designer->activeScene())
        return;
    // Only selectable items are selected; the scene's other graphics stay as they are.
    for (QGraphicsItem *item : m_designer->activeScene()->items())
        if (item->flags() & QGraphicsItem::ItemIsSelectable)
            item->setSelected(true);
}

bool TfrmRPDesigner::confirmDiscard()
{
    // An unmodified or absent designer has nothing to lose.
    if (!m_designer || !m_designer->isModified())
        return true;
    const int answer = Messages::show(Messages::Icon::Question, QStringLiteral("提示"),
                                      QStringLiteral("报表模板已经修改，是否保存？"),
                                      Messages::Yes | Messages::No | Messages::Cancel, Messages::Yes);
    // Yes succeeds only if the save does, so cancelling the Save as dialog also cancels the New,
    // Open or close that asked; Cancel and closing the box return false.
    if (answer == Messages::Yes)
        return mniSaveClick();
    return answer == Messages::No;
}

void TfrmRPDesigner::mniNewClick()
{
    if (!confirmDiscard())
        return;
    // An empty file name makes the next Save fall through to Save as.
    frxReport1().setContent(EmptyReportTemplate(), QString());
    embedDesigner(frxReport1().content().documentElement());
}

void TfrmRPDesigner::mniOpenClick()
{
    if (!confirmDiscard())
        return;
    QFileDialog dialog(this, QStringLiteral("打开报表模板"), ReportsFolder());
    dialog.setObjectName("dlgOpen");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("报表模板 (*.kreport)"));
    if (ShowModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The dialog only accepts existing files; loadFromFile replaces both the content and the file
    // name of the shared component.
    frxReport1().loadFromFile(dialog.selectedFiles().first());
    embedDesigner(frxReport1().content().documentElement());
}

bool TfrmRPDesigner::mniSaveClick()
{
    if (frxReport1().fileName().isEmpty())
        return mniSaveAsClick();
    return saveTo(frxReport1().fileName());
}

bool TfrmRPDesigner::mniSaveAsClick()
{
    // A new report starts the dialog in the Reports folder, and a saved one starts it at its own
    // file.
    const QString start = frxReport1().fileName().isEmpty() ? ReportsFolder() : frxReport1().fileName();
    QFileDialog dialog(this, QStringLiteral("报表模板另存为"), start);
    dialog.setObjectName("dlgSaveAs");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("报表模板 (*.kreport)"));
    // A name typed without an extension, such as Rpt_09, is saved as Rpt_09.kreport.
    dialog.setDefaultSuffix(QStringLiteral("kreport"));
    if (ShowModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return saveTo(dialog.selectedFiles().first());
}

bool TfrmRPDesigner::saveTo(const QString &path)
{
    if (!m_designer)
        return false;
    const QDomDocument content = documentOf(m_designer->document());
    SaveReportTemplate(content.documentElement(), path);
    // The component takes the copy with a normalised path, e.g. Reports/./Rpt_01.kreport becomes
    // Reports/Rpt_01.kreport, so later print commands and the caption see the saved template.
    frxReport1().setContent(content, QDir::cleanPath(path));
    m_designer->setModified(false);
    updateCaption();
    return true;
}

void TfrmRPDesigner::ExitMIClick()
{
    close();
}

void TfrmRPDesigner::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when the operator cancels.
    if (!confirmDiscard()) {
        event->ignore();
        return;
    }
    // Dropping the designer here makes the next opening embed a fresh one from the report
    // component.
    closeDesigner();
    QMainWindow::closeEvent(event);
}

void OpenReportDesigner()
{
    if (!frmRPDesigner)
        frmRPDesigner = new TfrmRPDesigner(MainForm());
    frmRPDesigner->setWindowState(Qt::WindowMaximized);
    ShowModal(frmRPDesigner);
}
