/*
 * Builds the main MDI window, its menu bar, toolbar and status bar, and sends every menu and
 * toolbar command through guardedAction. A command with a non-zero guard group first checks the
 * current operator's authority for that group and item; a command without a handler appears
 * disabled with a "not provided" tip. Each program-driven showing refreshes the status texts from
 * config.ini and the current operator. Closing, quitting and changing operator first ask
 * LeaveEdits whether the quotation workspace may be left. Many commands reuse windows made at
 * start-up or create them on first use and keep them.
 */
#include "TfrmMain.h"
#include "ConnectCommand.h"
#include "DataFolder.h"
#include "TfrmSort.h"
#include "TfrmCompany.h"
#include "TfrmOther.h"
#include "TfrmPost_Area.h"
#include "TfrmFieldShow.h"
#include "TfrmFjCalc.h"
#include "TfrmKeTi.h"
#include "TfrmList.h"
#include "TfrmNavigation.h"
#include "MdiChild.h"
#include <QGuiApplication>
#include <QScreen>
#include "MaintenanceCommands.h"
#include "MakerContact.h"
#include "TfrmImport.h"
#include "Messages.h"
#include "Modal.h"
#include "NoAuthority.h"
#include "Program.h"
#include "TfrmAbout.h"
#include "TfrmConnSet.h"
#include "TfrmDM.h"
#include "TfrmLogin.h"
#include "TfrmOperatorMng.h"
#include "TfrmReword.h"
#include "TfrmMenu.h"
#include "TfrmRPDesigner.h"
#include "UnitRWini.h"
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

TfrmMain *frmMain = nullptr;

namespace {

// Set on the menu bar; its drop-down menus are its children, so the QMenu rules reach them through
// style-sheet inheritance.
const char *const MenuStyle =
    "QMenu { background: white; border: 1px solid #8a9bb4; }"
    "QMenu::item { padding: 4px 28px 4px 24px; color: black; }"
    "QMenu::item:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #ffe9a8);"
    " border: 1px solid #e2b54a; }"
    "QMenu::item:disabled { color: #a0a0a0; }"
    "QMenu::separator { height: 1px; background: #c5cfdd; margin: 3px 6px 3px 24px; }";

// Shared by every action without a handler, as both status tip and tool tip.
const QString NotProvidedTip = QStringLiteral("此功能尚未提供");

} // namespace

TfrmMain::TfrmMain()
{
    setObjectName("frmMain");
    setWindowTitle(QStringLiteral("Quendal报价管理软件 2.0"));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName("mdiMain");
    setCentralWidget(m_mdiArea);
    buildMenu();
    buildToolBar();
    buildStatusBar();
    // Maximised; the screen's size as well, for desktops that leave the
    // window state to the program.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

// --- building ---------------------------------------------------------------

QAction *TfrmMain::guardedAction(const QString &caption, Guard guard, Handler handler)
{
    // Parented to the main window, which therefore owns each action.
    auto *action = new QAction(caption, this);
    // A null handler gives a disabled action that is never connected, so a guard given with it is
    // never checked.
    if (!handler) {
        // Shown so the menu reads as the product's, and saying why it does nothing.
        action->setEnabled(false);
        action->setStatusTip(NotProvidedTip);
        action->setToolTip(caption + QStringLiteral("：") + NotProvidedTip);
        return action;
    }
    // The guard and handler are captured by value and the authority is read from
    // frmDM->CurAuthority at each trigger, not at build time, so a change of operator takes effect
    // without rebuilding the menus. A guard whose group is zero skips the check entirely, e.g. the
    // calculator.
    ConnectCommand(action, &QAction::triggered, this, [this, guard, handler] {
        if (guard.group && NoAuthority(frmDM->CurAuthority, guard.group, guard.item))
            return;
        (this->*handler)();
    });
    return action;
}

QAction *TfrmMain::command(QMenu *menu, const char *name, const QString &caption, Guard guard, Handler handler)
{
    QAction *action = guardedAction(caption, guard, handler);
    action->setObjectName(name);
    menu->addAction(action);
    return action;
}

QMenu *TfrmMain::subMenu(QMenu *parent, const char *name, const QString &caption)
{
    // The menu and its menu action get the same object name, so a lookup by that name finds
    // either; topMenu below does the same for the menu bar.
    QMenu *menu = parent->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

void TfrmMain::buildMenu()
{
    QMenuBar *mmMain = new QMenuBar(this);
    mmMain->setObjectName("mmMain");
    setMenuBar(mmMain);
    mmMain->setStyleSheet(MenuStyle);

    auto topMenu = [mmMain](const char *name, const QString &caption) {
        QMenu *menu = mmMain->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        return menu;
    };
    buildSystemMenu(topMenu("mniSystem", QStringLiteral("系统设置")));
    buildBaseMenu(topMenu("mniBase", QStringLiteral("基础资料")));

    QMenu *tools = topMenu("mniTools", QStringLiteral("辅助应用"));
    command(tools, "mniCalc", QStringLiteral("计算器"), {}, &TfrmMain::mniCalcClick);
    command(tools, "mniNotepad", QStringLiteral("记事本"), {}, &TfrmMain::mniNotepadClick);

    QMenu *help = topMenu("mniHelpMenu", QStringLiteral("系统帮助"));
    // The F1 shortcut belongs to this menu action; the toolbar's help button is a separate action
    // with the same handler.
    command(help, "mniHelp", QStringLiteral("帮助文件"), {}, &TfrmMain::mniHelpClick)->setShortcut(Qt::Key_F1);
    // No handler: shown disabled with the "not provided" tips.
    command(help, "mniCheckUpdate", QStringLiteral("检测升级"), {}, nullptr);
    help->addSeparator();
    command(help, "mniFeedback", QStringLiteral("意见反馈"), {}, &TfrmMain::mniFeedbackClick);
    command(help, "mniHomepage", QStringLiteral("访问主页"), {}, &TfrmMain::mniHomepageClick);
    help->addSeparator();
    command(help, "mniAbout", QStringLiteral("关于我们"), {}, &TfrmMain::mniAboutClick);
}

void TfrmMain::buildSystemMenu(QMenu *menu)
{
    // System-menu guards use group 1 with items 1 to 8; some items guard two commands alike, e.g.
    // {1, 5} both printing entries and {1, 6} both imports.
    command(menu, "mniReword", QStringLiteral("修改我的登陆密码"), {1, 1}, &TfrmMain::mniRewordClick);
    menu->addSeparator();
    command(menu, "mniChangeOperator", QStringLiteral("更改操作员"), {}, &TfrmMain::mniChangeOperatorClick);
    command(menu, "mniOperatorMng", QStringLiteral("操作员管理"), {1, 2}, &TfrmMain::mniOperatorMngClick);
    command(menu, "mniClearData", QStringLiteral("数据初始化"), {1, 3}, &TfrmMain::mniClearDataClick);
    menu->addSeparator();
    QMenu *config = subMenu(menu, "mniAppConfig", QStringLiteral("应用配置"));
    command(config, "mniConnSet", QStringLiteral("应用模式"), {}, &TfrmMain::mniConnSetClick);
    config->addSeparator();
    command(config, "mniFieldShow", QStringLiteral("系统加载"), {1, 4}, &TfrmMain::mniFieldShowClick);
    QMenu *print = subMenu(menu, "mniPrintMng", QStringLiteral("打印管理"));
    command(print, "mniRPDesigner", QStringLiteral("报表设计"), {1, 5}, &TfrmMain::mniRPDesignerClick);
    command(print, "mniPrintMenu", QStringLiteral("打印菜单"), {1, 5}, &TfrmMain::mniPrintMenuClick);
    QMenu *import = subMenu(menu, "mniImport", QStringLiteral("导入数据"));
    command(import, "mniImportGoods", QStringLiteral("导入货物明细资料"), {1, 6}, &TfrmMain::mniImportGoodsClick);
    command(import, "mniImportCout", QStringLiteral("导入往来明细资料"), {1, 6}, &TfrmMain::mniImportCoutClick);
    menu->addSeparator();
    command(menu, "mniBackupDataBase", QStringLiteral("备份与恢复数据库"), {1, 7}, &TfrmMain::mniBackupDataBaseClick);
    command(menu, "mniCompactDataBase", QStringLiteral("压缩和修复数据库"), {1, 8}, &TfrmMain::mniCompactDataBaseClick);
    menu->addSeparator();
    command(menu, "mniQuit", QStringLiteral("退出"), {}, &TfrmMain::mniQuitClick);
}

void TfrmMain::buildBaseMenu(QMenu *menu)
{
    QMenu *goods = subMenu(menu, "mniGoodsMng", QStringLiteral("货物资料管理"));
    // {2, 1} guards the goods, customer and project categories alike; the KeTi category and the
    // additional fees have no guard.
    command(goods, "mniGoodsSort", QStringLiteral("货物类别"), {2, 1}, &TfrmMain::mniGoodsSortClick);
    goods->addSeparator();
    command(goods, "mniUnitSymbol", QStringLiteral("单位符号"), {2, 3}, &TfrmMain::mniUnitSymbolClick);
    command(goods, "mniSafetyRule", QStringLiteral("安全规范"), {2, 3}, &TfrmMain::mniSafetyRuleClick);
    QMenu *cout = subMenu(menu, "mniCoutMng", QStringLiteral("往来资料管理"));
    command(cout, "mniCoutSort", QStringLiteral("客户类别"), {2, 1}, &TfrmMain::mniCoutSortClick);
    command(cout, "mniPostArea", QStringLiteral("邮政区域"), {2, 2}, &TfrmMain::mniPostAreaClick);
    QMenu *proj = subMenu(menu, "mniProjMng", QStringLiteral("工程资料管理"));
    command(proj, "mniProjSort", QStringLiteral("工程类别"), {2, 1}, &TfrmMain::mniProjSortClick);
    command(proj, "mniKeTiSort", QStringLiteral("壳体类别"), {}, &TfrmMain::mniKeTiSortClick);
    menu->addSeparator();
    command(menu, "mniFjCalc", QStringLiteral("附加费用管理"), {}, &TfrmMain::mniFjCalcClick);
    QMenu *company = subMenu(menu, "mniCompanyMng", QStringLiteral("企业信息管理"));
    command(company, "mniEmployee", QStringLiteral("员工资料"), {2, 5}, &TfrmMain::mniEmployeeClick);
    command(company, "mniDepartment", QStringLiteral("部门资料"), {2, 6}, &TfrmMain::mniDepartmentClick);
    command(company, "mniCompany", QStringLiteral("企业资料"), {2, 6}, &TfrmMain::mniCompanyClick);
}

QAction *TfrmMain::toolButton(const char *name, const QString &caption, ToolbarIcon icon, Guard guard, Handler handler)
{
    QAction *action = guardedAction(caption, guard, handler);
    action->setIcon(MakeToolbarIcon(icon));
    tbrMain->addAction(action);
    // widgetForAction only exists after addAction, so this order is needed; the name goes on the
    // toolbar's button widget, whereas command() names the action itself.
    tbrMain->widgetForAction(action)->setObjectName(name);
    return action;
}

void TfrmMain::buildToolBar()
{
    tbrMain = new QToolBar(this);
    tbrMain->setObjectName("tbrMain");
    tbrMain->setMovable(false);
    tbrMain->setFloatable(false);
    tbrMain->setIconSize(QSize(32, 32));
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Right-clicking the toolbar would otherwise open the main window's menu for hiding toolbars;
    // the fixed toolbar cannot be hidden that way.
    tbrMain->setContextMenuPolicy(Qt::PreventContextMenu);
    tbrMain->setStyleSheet("QToolButton { min-width: 64px; padding: 2px 4px; }");
    addToolBar(Qt::TopToolBarArea, tbrMain);

    // {3, 1} is the quotation workspace's right.
    toolButton("btnNavigation", QStringLiteral("项目报价"), ToolbarIcon::Navigation, {3, 1}, &TfrmMain::btnNavigationClick);
    toolButton("btnGoods", QStringLiteral("货物资料"), ToolbarIcon::Goods, {5, 1}, &TfrmMain::btnGoodsClick);
    toolButton("btnCout", QStringLiteral("往来资料"), ToolbarIcon::Cout, {6, 1}, &TfrmMain::btnCoutClick);
    toolButton("btnKeTi", QStringLiteral("壳体资料"), ToolbarIcon::KeTi, {}, &TfrmMain::btnKeTiClick);
    // Shown by the product, without a command so far.
    toolButton("btnQuery", QStringLiteral("业务查询"), ToolbarIcon::Query, {}, nullptr);
    tbrMain->addSeparator();
    toolButton("btnHelp", QStringLiteral("帮助文件"), ToolbarIcon::Help, {}, &TfrmMain::mniHelpClick);
    toolButton("btnQuit", QStringLiteral("退出系统"), ToolbarIcon::Quit, {}, &TfrmMain::mniQuitClick);
}

void TfrmMain::buildStatusBar()
{
    QStatusBar *statMain = new QStatusBar(this);
    statMain->setObjectName("statMain");
    setStatusBar(statMain);
    auto pane = [statMain](const char *name) {
        auto *label = new QLabel(statMain);
        label->setObjectName(name);
        label->setContentsMargins(6, 0, 6, 0);
        return label;
    };
    fslOperator = pane("fslOperator");
    fslOperator->setMinimumWidth(180);
    fslDataPach = pane("fslDataPach");
    rzclckstsMain = pane("rzclckstsMain");
    statMain->addWidget(fslOperator);
    // Stretch factor 1: the database path takes the free width between the operator pane and the
    // clock, which stays at the right as a permanent widget.
    statMain->addWidget(fslDataPach, 1);
    statMain->addPermanentWidget(rzclckstsMain);

    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &TfrmMain::updateClock);
    // Ticks every second; the direct call fills the clock at once instead of leaving it empty for
    // the first second.
    clock->start(1000);
    updateClock();
}

void TfrmMain::updateClock()
{
    // The Chinese locale makes dddd the weekday spelled in Chinese.
    rzclckstsMain->setText(QLocale(QLocale::Chinese, QLocale::China)
                               .toString(QDateTime::currentDateTime(), "yyyy-MM-dd dddd hh:mm:ss"));
}

// --- showing and closing ----------------------------------------------------

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only program-driven shows rebuild the status texts, e.g. when the main window is shown again
    // after a change of operator; restoring from minimised does not.
    if (!event->spontaneous())
        FormShow();
}

// The status texts are rebuilt from config.ini at every showing, so after a
// change of operator they name the new operator.
void TfrmMain::FormShow()
{
    const QString mode = ReadConnectMode();
    const ConnectionValues connection = ReadConnection();
    // Server mode shows the server and database name from config.ini; embedded mode shows the data
    // module's database file with native separators.
    if (IsServerMode(mode))
        fslDataPach->setText(QStringLiteral("数据库路径：网络服务器") + connection.dataSource + "("
                             + connection.initialCatalog + ")");
    else
        fslDataPach->setText(QStringLiteral("数据库路径：") + QDir::toNativeSeparators(frmDM->DBPath));
    fslOperator->setText(QStringLiteral("当前操作员：") + CurrentOperatorName());
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Refusing keeps the window open; an accepted close ends the program through EndProgram,
    // because the application does not quit on its last window.
    if (!LeaveEdits()) {
        event->ignore();
        return;
    }
    event->accept();
    EndProgram();
}

// Nothing typed is lost without a question.
bool TfrmMain::LeaveEdits()
{
    bool leave = true;
    // With no workspace window leaving is allowed; otherwise the workspace's CanLeave decides.
    // leave starts true and keeps that value if the lambda never reaches its assignment.
    Messages::RunReported([&] { leave = !frmNavigation || frmNavigation->CanLeave(); });
    return leave;
}

// The windows the previous operator opened go with them; the workspace,
// which every operator has, stays.
void TfrmMain::CloseOperatorWindows()
{
    // subWindowList returns a copy, so deleting frames while looping does not disturb the
    // iteration; deleting a frame deletes the window it holds.
    for (QMdiSubWindow *frame : m_mdiArea->subWindowList()) {
        if (frmNavigation && frame->widget() == frmNavigation)
            continue;
        delete frame;
    }
}

// --- commands ---------------------------------------------------------------

void TfrmMain::mniRewordClick()
{
    if (!frmReword)
        frmReword = new TfrmReword(this);
    ShowModal(frmReword);
}

void TfrmMain::mniOperatorMngClick()
{
    if (!frmOperatorMng)
        frmOperatorMng = new TfrmOperatorMng(this);
    frmOperatorMng->Open(RecordWindow::Browse);
}

void TfrmMain::mniChangeOperatorClick()
{
    if (!LeaveEdits())
        return;
    // The order matters: the workspace is asked first, so nothing is closed when the operator
    // declines.
    CloseOperatorWindows();
    hide();
    frmLogin->show();
}

void TfrmMain::mniConnSetClick()
{
    if (!frmConnSet)
        frmConnSet = new TfrmConnSet(this);
    ShowModal(frmConnSet);
}

void TfrmMain::mniQuitClick()
{
    if (!LeaveEdits())
        return;
    EndProgram();
}

void TfrmMain::OpenToolsExe(const QString &fileName, const QStringList &desktopPrograms)
{
    // The program's own Tools/<name> under the current folder wins when it is a regular executable
    // file; otherwise the first desktop program found on PATH, in list order, is started. With
    // none found nothing starts and nothing is reported. Example: without Tools/Calc, with kcalc
    // installed and gnome-calculator not, kcalc starts.
    const QString workDir = QDir::currentPath();
    const QFileInfo own(QDir(workDir).filePath("Tools/" + fileName));
    if (own.isFile() && own.isExecutable()) {
        StartProcess(own.absoluteFilePath(), {}, workDir);
        return;
    }
    for (const QString &program : desktopPrograms) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty()) {
            StartProcess(path, {}, workDir);
            return;
        }
    }
}

void TfrmMain::mniCalcClick()
{
    OpenToolsExe("Calc", {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"});
}

void TfrmMain::mniNotepadClick()
{
    OpenToolsExe("Notepad", {"gedit", "gnome-text-editor", "kate", "kwrite", "mousepad", "pluma", "xed",
                             "featherpad", "leafpad"});
}

// The delivered manual: Help.html (or the older Help.chm) among the delivered
// files; empty when there is none.
QString TfrmMain::HelpFile()
{
    // Help.html is tried before Help.chm, so the first existing file wins.
    for (const char *name : {"Help.html", "Help.chm"}) {
        const QFileInfo file(DeliveredFile(QString::fromLatin1(name)));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return QString();
}

// Opening the manual is left to the desktop; the operator is told when there
// is none to open.
void TfrmMain::mniHelpClick()
{
    const QString help = HelpFile();
    if (help.isEmpty()) {
        Messages::information(QStringLiteral("提示"), QStringLiteral("没有找到帮助文件“Help.html”。"));
        return;
    }
    // openUrl reports false when the desktop cannot open the file; the operator then sees the full
    // native path.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        Messages::information(QStringLiteral("提示"),
                              QStringLiteral("无法打开帮助文件“%1”。").arg(QDir::toNativeSeparators(help)));
}

// Opening the mail program or the browser is left to the desktop; a missing
// target is not reported.
void TfrmMain::mniFeedbackClick()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + Maker::FeedbackMail));
}

void TfrmMain::mniHomepageClick()
{
    QDesktopServices::openUrl(QUrl(Maker::HomePage));
}

void TfrmMain::mniAboutClick()
{
    // frmAbout is created during start-up, so it is shown without a null check.
    ShowModal(frmAbout);
}

void TfrmMain::mniRPDesignerClick()
{
    OpenReportDesigner();
}

void TfrmMain::mniPrintMenuClick()
{
    OpenPrintMenuEditor();
}

void TfrmMain::mniFieldShowClick()
{
    // Created without a parent on first use and then reused; it is shown maximised inside the MDI
    // area.
    if (!frmFieldShow)
        frmFieldShow = new TfrmFieldShow;
    ShowMdiChildMaximized(m_mdiArea, frmFieldShow);
}

void TfrmMain::btnNavigationClick()
{
    // The same call start-up uses to open the workspace in this MDI area.
    TfrmNavigation::Open(m_mdiArea);
}

void TfrmMain::btnGoodsClick()
{
    ListWindow()->OpenList("Goods");
}

void TfrmMain::btnCoutClick()
{
    ListWindow()->OpenList("Cout");
}

void TfrmMain::btnKeTiClick()
{
    OpenKeTi();
}

void TfrmMain::mniFjCalcClick()
{
    // frmFjCalc is created during start-up, so it is used without a null check.
    frmFjCalc->OpenPlain();
}

void TfrmMain::mniGoodsSortClick()
{
    // One category window serves all four category commands; each call passes its key, caption and
    // window title.
    frmSort->Open("Goods", QStringLiteral("货物类别"), QStringLiteral("货物资料管理 - [货物类别]"));
}

void TfrmMain::mniCoutSortClick()
{
    frmSort->Open("Cout", QStringLiteral("往来类别"), QStringLiteral("往来资料管理 - [往来类别]"));
}

void TfrmMain::mniProjSortClick()
{
    frmSort->Open("Proj", QStringLiteral("工程类别"), QStringLiteral("工程资料管理 - [工程类别]"));
}

void TfrmMain::mniUnitSymbolClick()
{
    OpenSimpleList(QStringLiteral("单位符号"));
}

void TfrmMain::mniSafetyRuleClick()
{
    OpenSimpleList(QStringLiteral("安全规范"));
}

void TfrmMain::mniEmployeeClick()
{
    OpenSimpleList(QStringLiteral("员工资料"));
}

void TfrmMain::mniDepartmentClick()
{
    OpenSimpleList(QStringLiteral("部门资料"));
}

void TfrmMain::mniCompanyClick()
{
    OpenCompany();
}

void TfrmMain::mniPostAreaClick()
{
    OpenPostArea();
}

void TfrmMain::mniKeTiSortClick()
{
    // Listed under the project menu, so its title names that menu.
    frmSort->Open("KeTi", QStringLiteral("壳体类别"), QStringLiteral("工程资料管理 - [壳体类别]"));
}

void TfrmMain::mniClearDataClick() { OpenClearData(); }
void TfrmMain::mniBackupDataBaseClick() { OpenBackupDataBase(); }
void TfrmMain::mniCompactDataBaseClick() { CompactDataBase(); }
// Imports are told the target table by name: T_Goods here, T_Cout below.
void TfrmMain::mniImportGoodsClick() { ImportList("T_Goods"); }
void TfrmMain::mniImportCoutClick() { ImportList("T_Cout"); }
