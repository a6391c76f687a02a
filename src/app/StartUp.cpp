#include "StartUp.h"
#include "AppError.h"
#include "AppInfo.h"
#include "AppLook.h"
#include "Messages.h"
#include "Modal.h"
#include "Program.h"
#include "ProgramIcon.h"
#include "TfrmAbout.h"
#include "TfrmConnSet.h"
#include "TfrmChoiceGoods.h"
#include "TfrmCompany.h"
#include "TfrmCout.h"
#include "TfrmOther.h"
#include "TfrmPost_Area.h"
#include "TfrmDM.h"
#include "TfrmFjCalc.h"
#include "TfrmGoods.h"
#include "TfrmKeTi.h"
#include "TfrmList.h"
#include "TfrmLogin.h"
#include "TfrmLogo.h"
#include "TfrmMain.h"
#include "TfrmNavigation.h"
#include "TfrmReword.h"
#include "ReportTranslations.h"
#include "TfrmRPDesigner.h"
#include "TfrmSort.h"
#include "UnitRWini.h"
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

const char *const ApplicationTitle = "Quendal电气成套设备报价软件";

namespace {

template <class T> void destroy(T *&window)
{
    delete window;
    window = nullptr;
}

void installTranslation(const QString &file, const QString &folder)
{
    auto *translator = new QTranslator(qApp);
    if (translator->load(file, folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// Chinese texts of Qt's own buttons and dialogs (确定, 取消, 是, 否), and of
// the report designer and its property editor.
void loadTranslations()
{
    installTranslation("qtbase_zh_CN", QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    LoadReportTranslations();
}

// Application-wide settings, once per process.
void prepareApplication()
{
    static bool prepared = false;
    // No application display name: on X11 Qt appends it to every top-level
    // title ("登录 — …"), and each window's title is exactly its own. The
    // desktop knows the program by its desktop entry and WM_CLASS instead
    // (ZantorApplication).
    QGuiApplication::setWindowIcon(ProgramIcon());
    // The main window is the application's main form even while hidden; the
    // program ends through EndProgram, not with its last visible window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (prepared)
        return;
    prepared = true;
    loadTranslations();
    ApplyAppLook();
}

// The database cannot be opened: the operator may correct the settings
// (OK restarts the program); this run ends either way.
void offerConnectionSettings(const TfrmDM &dm)
{
    QString text = QStringLiteral("配置文件中的“连接参数”或“连接模式”有误！请重新配置。");
    if (dm.lacksTables())
        text = IsServerMode(ReadConnectMode())
            ? QStringLiteral("服务器上的数据库“%1”中还没有报价数据，请先用 Basekeep 安装默认数据库。\r\n\r\n"
                             "也可以在接下来的窗口中重新配置连接参数。")
                  .arg(ReadConnection().initialCatalog)
            : QStringLiteral("数据库文件中还没有报价数据，请恢复程序自带的数据库文件。\r\n\r\n"
                             "也可以在接下来的窗口中重新配置连接参数。");
    Messages::error(QStringLiteral("错误"), text);
    frmConnSet = new TfrmConnSet;
    ShowModal(frmConnSet);
}

bool startUp()
{
    frmLogo = new TfrmLogo;
    frmLogo->showNow();

    frmDM = new TfrmDM;
    if (!frmDM->open()) {
        destroy(frmLogo);
        offerConnectionSettings(*frmDM);
        return false;
    }

    frmMain = new TfrmMain;
    SetMainForm(frmMain);
    // The long-lived windows of the other subsystems, in their start-up
    // order, before the splash goes.
    frmRPDesigner = new TfrmRPDesigner(frmMain);
    frmOther = new TfrmOther(frmMain);
    frmGoods = new TfrmGoods(frmMain);
    frmSort = new TfrmSort(frmMain);
    frmCout = new TfrmCout(frmMain);
    frmChoiceGoods = new TfrmChoiceGoods(frmMain);
    frmFjCalc = new TfrmFjCalc(frmMain);
    TfrmNavigation::Open(frmMain->mdiArea());

    destroy(frmLogo);

    frmAbout = new TfrmAbout(frmMain);
    frmAbout->setAppInfo(AboutAppLine(ReadAppInfo()));

    frmLogin = new TfrmLogin(frmMain);
    return true;
}

} // namespace

bool StartZantor()
{
    ResetProgramEnding();
    prepareApplication();
    try {
        if (startUp())
            return true;
    } catch (const AppError &e) {
        Messages::defaultError(e.message());
    }
    CloseZantor();
    EndProgram();
    return false;
}

void CloseZantor()
{
    destroy(frmLogin);
    destroy(frmReword);
    destroy(frmConnSet);
    destroy(frmAbout);
    destroy(frmList);
    destroy(frmKeTi);
    destroy(frmNavigation);
    destroy(frmFjCalc);
    destroy(frmChoiceGoods);
    destroy(frmCout);
    destroy(frmSort);
    destroy(frmGoods);
    destroy(frmOther);
    destroy(frmPost_Area);
    destroy(frmCompany);
    SetMainForm(nullptr);
    destroy(frmMain);
    destroy(frmLogo);
    destroy(frmDM);
}

int RunZantor(QApplication &app)
{
    int result = 0;
    if (StartZantor() && !ProgramEnding())
        result = app.exec();
    CloseZantor();
    return result;
}
