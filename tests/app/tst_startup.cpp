/*
 * Drives the whole program from start-up through its main window. Most tests call start(), which
 * builds a TestFolder with pictures, the embedded database and config.ini, installs a message-box
 * recorder and starts the program with StartZantor. They then inspect the global windows frmLogin,
 * frmMain, frmLogo, frmNavigation and the data module frmDM, recording message boxes, modal
 * windows, started processes and opened URLs. Tests that expect start-up to fail, or that need
 * another folder layout, build their own folder and recorder instead. cleanup closes the program
 * before dropping the recorder and the folder.
 */
#include "ZantorFixture.h"
#include "Modal.h"
#include "NoAuthority.h"
#include "Program.h"
#include "TfrmAbout.h"
#include "TfrmConnSet.h"
#include "TfrmFieldShow.h"
#include "TfrmLogo.h"
#include "TfrmNavigation.h"
#include "TfrmReword.h"
#include "UnitRWini.h"
#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

using Messages::Icon;

namespace {

// The menu as the operator reads it: one line per entry, "-" for a
// separator, submenu entries indented; a disabled entry is marked "(off)".
void describeMenu(const QMenu *menu, const QString &indent, QStringList &lines)
{
    // Each nesting level adds two spaces of indent, so a top-level entry called with "  " lists
    // its submenu entries at four spaces.
    for (QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            lines << indent + "-";
            continue;
        }
        // A disabled entry gets " (off)" appended, for example "  检测升级 (off)".
        lines << indent + action->text() + (action->isEnabled() ? "" : " (off)");
        if (action->menu())
            describeMenu(action->menu(), indent + "  ", lines);
    }
}

// Expected for both a missing embedded file and an unreachable server.
const QString CannotOpen = QStringLiteral("配置文件中的“连接参数”或“连接模式”有误！请重新配置。");

} // namespace

// Opens URLs instead of the desktop, for the help and contact commands.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Collects every URL handed to the slot; tests check that at least one arrived and that each
    // one equals the expected URL.
    QList<QUrl> urls;
public slots:
    // The slot name must match the "open" string given to QDesktopServices::setUrlHandler.
    void open(const QUrl &url) { urls << url; }
};

// Program-level tests. They share the globals that start-up creates, so each test starts from its
// own folder and cleanup closes the program.
class TstStartUp : public QObject {
    Q_OBJECT

    // Zantor started in its own folder, pictures present, database delivered.
    bool start(const QString &config = EmbeddedConfig())
    {
        m_folder.reset(new TestFolder);
        ProvidePictures(*m_folder);
        m_folder->installEmbeddedDatabase();
        m_folder->writeConfig(config);
        // The recorder exists before start-up, so every box shown while starting is captured.
        m_boxes.reset(new Messages::Recorder);
        // Succeeds only if start-up works and shows no box at all.
        return StartZantor() && m_boxes->shown().isEmpty();
    }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<Messages::Recorder> m_boxes;

private slots:
    void cleanup()
    {
        // Closed first, while the folder and the recorder still exist.
        CloseZantor();
        m_boxes.reset();
        m_folder.reset();
    }

    void databaseNotOpened_data()
    {
        QTest::addColumn<QString>("config");
        // "delivered" installs the embedded database and "empty file" creates a zero-length one;
        // any other value leaves the Database folder empty.
        QTest::addColumn<QString>("database"); // "delivered", "empty file" or none
        QTest::addColumn<int>("modeIndex");
        // The four dialog texts in the order server, database, user, password.
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("message");

        QTest::newRow("embedded file missing") << QString(EmbeddedConfig()) << QString() << 0
                                               << QStringList{"", "", "", ""} << CannotOpen;
        QTest::newRow("server unreachable")
            << QString("[Connection]\nData Source=127.0.0.1:1\nInitial Catalog=Quotation200\n"
                       "User ID=sa\nPassword=p;w\n[ConnectMode]\nConnectMode=SQL\n")
            << QString("delivered") << 1 << QStringList{"127.0.0.1:1", "Quotation200", "sa", "p;w"} << CannotOpen;
        // A database that answers but holds none of our tables is named as
        // such, not with the driver's text about a missing relation.
        QTest::newRow("embedded file without tables")
            << QString(EmbeddedConfig()) << QString("empty file") << 0 << QStringList{"", "", "", ""}
            << QStringLiteral("数据库文件中还没有报价数据，请恢复程序自带的数据库文件。\r\n\r\n"
                              "也可以在接下来的窗口中重新配置连接参数。");
        QString name;
        // Creates an empty PostgreSQL database on the test server and takes its name; the returned
        // connection is closed and its connection name removed, so only the name is carried into
        // the row.
        CreatePgDatabase("startup-empty", &name).close();
        QSqlDatabase::removeDatabase("startup-empty");
        const PgServer pg = TestPgServer();
        // Written as host:port, the same form that Data Source uses in the configuration.
        const QString server = QString("%1:%2").arg(pg.host).arg(pg.port);
        QTest::newRow("server database without tables")
            << QString("[Connection]\nData Source=%1\nInitial Catalog=%2\nUser ID=%3\nPassword=\n"
                       "[ConnectMode]\nConnectMode=SQL\n").arg(server, name, pg.user)
            << QString("delivered") << 1 << QStringList{server, name, pg.user, ""}
            << QStringLiteral("服务器上的数据库“%1”中还没有报价数据，请先用 Basekeep 安装默认数据库。\r\n\r\n"
                              "也可以在接下来的窗口中重新配置连接参数。").arg(name);
    }

    // Builds its own folder instead of calling start(), because the database layout differs from
    // row to row and start-up is expected to fail.
    void databaseNotOpened()
    {
        QFETCH(QString, config);
        QFETCH(QString, database);
        QFETCH(int, modeIndex);
        QFETCH(QStringList, edits);
        QFETCH(QString, message);

        // Gets pictures, so the only box that can appear is the database error.
        TestFolder folder;
        ProvidePictures(folder);
        if (database == "delivered")
            folder.installEmbeddedDatabase();
        if (database == "empty file") {
            // An empty file is an SQLite database with no tables.
            QDir(folder.path()).mkpath("Database");
            QFile file(folder.file("Database/Quotation.db"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        folder.writeConfig(config);

        Messages::Recorder boxes;
        ProcessRecorder processes;
        QStringList shownWindows;
        // Runs for each modal window. It checks that the window is the connection dialog filled
        // from the configuration, with OK disabled and no main window yet, and then cancels it.
        ModalHandler handler([&](QWidget *window) {
            shownWindows << window->objectName();
            auto *dialog = qobject_cast<TfrmConnSet *>(window);
            QVERIFY(dialog);
            QCOMPARE(dialog->modeIndex(), modeIndex);
            QCOMPARE(Find<QGroupBox>(dialog, "grpbxSQL")->isEnabled(), modeIndex == 1);
            QStringList texts;
            for (const char *name : {"edtServer", "edtDataBase", "edtUser", "edtPassWord"})
                texts << Find<QLineEdit>(dialog, name)->text();
            QCOMPARE(texts, edits);
            QVERIFY(!Find<QAbstractButton>(dialog, "btnOK")->isEnabled());
            // The program has no main window while the settings are offered.
            QVERIFY(!frmMain);
            Find<QAbstractButton>(dialog, "btnCancel")->click();
        });

        // Start-up reports failure after the dialog is cancelled.
        QVERIFY(!StartZantor());

        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].icon, Icon::Error);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("错误"));
        QCOMPARE(boxes.shown()[0].text, message);
        // The connection dialog is the only modal window shown.
        QCOMPARE(shownWindows, QStringList{"frmConnSet"});
        QVERIFY(ProgramEnding());
        // A cancelled dialog ends the program and leaves no login, logo or main window behind; no
        // restart process is started.
        QVERIFY(!frmMain && !frmLogin && !frmLogo);
        QVERIFY(processes.started().isEmpty());
    }

    void picturesMissing()
    {
        // No pictures are provided, so every window that loads images shows the notice.
        TestFolder folder;
        folder.installEmbeddedDatabase();
        folder.writeConfig(EmbeddedConfig());
        Messages::Recorder boxes;

        QVERIFY(StartZantor());

        // Splash, About box and login window: one notice each, then the
        // login window as the only visible window.
        const QString notice = QStringLiteral(
            "装载程序图片时出错，但不影响系统的正常运行。\n\n您可以依循一下途径解决问题：\n"
            "1、检查程序Images目录下的BMP文件的完整性；\n2、与我们联系，获得程序的完整或升级版本；\n"
            "3、重装程序到其他目录后，恢复Images的内容；\n4、直接忽略此提示信息，系统依然能正常运作；");
        // Three notices in all: one for the splash, one for the About box and one for the login
        // window.
        QCOMPARE(boxes.shown().size(), 3);
        for (const Messages::Shown &box : boxes.shown()) {
            QCOMPARE(box.icon, Icon::Information);
            QCOMPARE(box.caption, QStringLiteral("提示"));
            QCOMPARE(box.text, notice);
        }
        QVERIFY(frmLogin->isVisible());
        QVERIFY(!frmMain->isVisible());
        // The splash window is already gone once login is waiting.
        QVERIFY(!frmLogo);
        // Cleared so the check after login counts only boxes shown by the login itself.
        boxes.clear();
        TypeLogin("admin", "admin");
        QVERIFY(frmMain->isVisible());
        QVERIFY(boxes.shown().isEmpty());
    }

    void mainWindowLayout()
    {
        QVERIFY(start());
        // No display name that a desktop would append to every title (the
        // display name falls back to the program's own name); the windows
        // carry the program's own icon.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        QCOMPARE(frmLogin->windowTitle(), QStringLiteral("登录"));
        // Both images are converted to one pixel format, so only the pixels are compared.
        QCOMPARE(frmMain->windowIcon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32),
                 QImage(":/icons/zantor-32.png").convertToFormat(QImage::Format_ARGB32));
        // Qt's own buttons speak Chinese.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        QCOMPARE(frmMain->windowTitle(), QStringLiteral("Quendal报价管理软件(通用版) v2.0(2026-12-01)"));
        QCOMPARE(Find<QLabel>(frmAbout, "lblAppInfo")->text(), QStringLiteral("Quendal报价管理软件 v2.0"));
        QVERIFY(Find<QLabel>(frmAbout, "lblAppInfo")->font().bold());

        QStringList menu;
        // Top-level titles are unindented and their entries are at two spaces, matching the
        // expected list below.
        for (QAction *top : Find<QMenuBar>(frmMain, "mmMain")->actions()) {
            menu << top->text();
            describeMenu(top->menu(), "  ", menu);
        }
        const QStringList expected = {
            "系统设置",
            "  修改我的登陆密码", "  -", "  更改操作员", "  操作员管理", "  数据初始化", "  -",
            "  应用配置", "    应用模式", "    -", "    系统加载",
            "  打印管理", "    报表设计", "    打印菜单",
            "  导入数据", "    导入货物明细资料", "    导入往来明细资料", "  -",
            "  备份与恢复数据库", "  压缩和修复数据库", "  -", "  退出",
            "基础资料",
            "  货物资料管理", "    货物类别", "    -", "    单位符号", "    安全规范",
            "  往来资料管理", "    客户类别", "    邮政区域",
            "  工程资料管理", "    工程类别", "    壳体类别", "  -",
            "  附加费用管理",
            "  企业信息管理", "    员工资料", "    部门资料", "    企业资料",
            "辅助应用", "  计算器", "  记事本",
            "系统帮助", "  帮助文件", "  检测升级 (off)", "  -", "  意见反馈", "  访问主页", "  -", "  关于我们",
        };
        QCOMPARE(menu, expected);
        QCOMPARE(frmMain->findChild<QAction *>("mniHelp")->shortcut(), QKeySequence(Qt::Key_F1));
        // What is not there yet says so where the operator points at it.
        QList<QAction *> entries = Find<QMenuBar>(frmMain, "mmMain")->actions();
        // Uses the list as a queue and appends each submenu's actions, so every leaf entry at any
        // depth is visited once.
        while (!entries.isEmpty()) {
            QAction *action = entries.takeFirst();
            if (action->menu())
                entries << action->menu()->actions();
            else if (!action->isSeparator())
                QCOMPARE(action->statusTip(), action->isEnabled() ? QString() : QStringLiteral("此功能尚未提供"));
        }

        QStringList tools;
        for (QToolButton *button : Find<QToolBar>(frmMain, "tbrMain")->findChildren<QToolButton *>()) {
            // Skips the extension button, which has no default action.
            if (!button->defaultAction())
                continue; // the toolbar's own extension button
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QCOMPARE(button->iconSize(), QSize(32, 32));
            // Each entry is "objectName text", with " (off)" appended when the button is disabled.
            tools << button->objectName() + " " + button->text() + (button->isEnabled() ? "" : " (off)");
        }
        QCOMPARE(tools, (QStringList{"btnNavigation 项目报价", "btnGoods 货物资料",
                                     "btnCout 往来资料", "btnKeTi 壳体资料",
                                     "btnQuery 业务查询 (off)", "btnHelp 帮助文件", "btnQuit 退出系统"}));
        QCOMPARE(Find<QToolButton>(frmMain, "btnQuery")->statusTip(), QStringLiteral("此功能尚未提供"));
        QCOMPARE(Find<QToolButton>(frmMain, "btnGoods")->statusTip(), QString());
        // The clock pane is filled as soon as the window is up.
        QVERIFY(!Find<QLabel>(frmMain, "rzclckstsMain")->text().isEmpty());
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("config");
        // An empty pane means the text must be the embedded database's own path.
        QTest::addColumn<QString>("pane"); // "" = the embedded database's path
        const QString server = "[Connection]\nData Source=dbhost:5433\nInitial Catalog=Quotation200\n"
                               "User ID=sa\nPassword=x\n[ConnectMode]\nConnectMode=";
        QTest::newRow("Access") << server + "Access\n" << QString();
        // Only the exact mode "SQL" shows the server pane, with the address and catalogue taken
        // from the file.
        QTest::newRow("SQL") << server + "SQL\n" << QStringLiteral("数据库路径：网络服务器dbhost:5433(Quotation200)");
        QTest::newRow("odd mode is embedded") << server + "sql\n" << QString();
        QTest::newRow("no mode is embedded") << QString("[Connection]\nData Source=dbhost\n") << QString();
    }

    void statusTexts()
    {
        QFETCH(QString, config);
        QFETCH(QString, pane);
        QVERIFY(start());
        // As after the server tool rewrote config.ini: the panes are built
        // from the file as it is when the window is shown.
        m_folder->writeConfig(config);
        TypeLogin("admin", "admin");
        QVERIFY(frmMain->isVisible());
        QCOMPARE(Find<QLabel>(frmMain, "fslOperator")->text(), QStringLiteral("当前操作员：admin"));
        const QString shown = Find<QLabel>(frmMain, "fslDataPach")->text();
        if (pane.isEmpty()) {
            // The text is a fixed prefix followed by the data module's DBPath.
            QCOMPARE(shown, QStringLiteral("数据库路径：") + frmDM->DBPath);
            QVERIFY(shown.endsWith("Database/Quotation.db"));
        } else {
            QCOMPARE(shown, pane);
        }
    }

    void oddModeOpensEmbeddedDatabase()
    {
        // The server address points at a port nothing listens on. If the odd "Sql" were taken as
        // server mode, start-up would fail; the login window showing proves the embedded database
        // was opened.
        QVERIFY(start("[Connection]\nData Source=127.0.0.1:1\n[ConnectMode]\nConnectMode=Sql\n"));
        QVERIFY(frmLogin->isVisible());
    }

    void noAuthority_data()
    {
        QTest::addColumn<QString>("authority");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("refused");

        // The authority string has 56 characters. Position (group, item) is character
        // (group-1)*8+item, counting from 1: (3,1) is 2*8+1 = 17, stored at index 16.
        QString only17(56, '1');
        only17[16] = '0';
        QString only38(56, '1');
        // (5,6) gives 4*8+6 = 38, which is index 37; (5,5) gives 37 and (2,8) gives 16, so those
        // positions stay '1'.
        only38[37] = '0';
        QTest::newRow("(1,1) zero") << QString(56, '0') << 1 << 1 << true;
        QTest::newRow("(1,1) one") << QString(56, '1') << 1 << 1 << false;
        QTest::newRow("(3,1) is char 17") << only17 << 3 << 1 << true;
        QTest::newRow("char 17 is not (2,8)") << only17 << 2 << 8 << false;
        QTest::newRow("(5,6) is char 38") << only38 << 5 << 6 << true;
        QTest::newRow("char 38 is not (5,5)") << only38 << 5 << 5 << false;
        // Only a '0' refuses. An empty string, a position past the end (here (2,3) = character 11
        // of 10) and any character other than '0' all allow.
        QTest::newRow("empty string allows") << QString() << 1 << 1 << false;
        QTest::newRow("beyond a short string") << QString(10, '0') << 2 << 3 << false;
        QTest::newRow("other character allows") << QString(56, 'x') << 1 << 2 << false;
    }

    void noAuthority()
    {
        QFETCH(QString, authority);
        QFETCH(int, group);
        QFETCH(int, item);
        QFETCH(bool, refused);
        Messages::Recorder boxes;
        // NoAuthority returns true when access is refused.
        QCOMPARE(NoAuthority(authority, group, item), refused);
        if (!refused) {
            QVERIFY(boxes.shown().isEmpty());
            return;
        }
        // A refusal shows exactly one information box; an allowed request shows none.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].icon, Icon::Information);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("提示"));
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("您没有此权限，请与管理员系统！"));
    }

    void guardedCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("authority");
        // Each expected window is given as "objectName|windowTitle".
        QTest::addColumn<QString>("opens"); // window|caption; "" = refused
        // Only character 9 is '1', which is (2,1) = 1*8+1; the goods and contact categories both
        // check that position.
        const QString allowGoodsSort = QString(8, '0') + "1" + QString(47, '0');
        QTest::newRow("password change refused") << "mniReword" << QString(56, '0') << QString();
        QTest::newRow("password change allowed") << "mniReword" << "1" + QString(55, '0') << "frmReword|修改密码";
        // Rows marked "for all" open their window even with an all-zero authority.
        QTest::newRow("connection settings for all") << "mniConnSet" << QString(56, '0') << "frmConnSet|配置连接参数";
        QTest::newRow("about for all") << "mniAbout" << QString(56, '0') << "frmAbout|关于我们";
        QTest::newRow("goods categories refused") << "mniGoodsSort" << QString(56, '0') << QString();
        QTest::newRow("goods categories (2,1)") << "mniGoodsSort" << allowGoodsSort
                                                << "frmSort|货物资料管理 - [货物类别]";
        QTest::newRow("contact categories (2,1)") << "mniCoutSort" << allowGoodsSort
                                                  << "frmSort|往来资料管理 - [往来类别]";
        QTest::newRow("project categories refused") << "mniProjSort" << QString(56, '0') << QString();
        QTest::newRow("charge settings for all") << "mniFjCalc" << QString(56, '0') << "frmFjCalc|附加费用设定";
        QTest::newRow("enclosure categories for all") << "mniKeTiSort" << QString(56, '0')
                                                      << "frmSort|工程资料管理 - [壳体类别]";
    }

    void guardedCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, authority);
        QFETCH(QString, opens);
        QVERIFY(start());
        // The authority is set straight on the data module, after start-up and without a login.
        frmDM->CurAuthority = authority;
        QStringList shown;
        ModalHandler handler([&](QWidget *window) { shown << window->objectName() + "|" + window->windowTitle(); });

        Find<QAction>(frmMain, qPrintable(command))->trigger();

        // A refusal opens no window, leaves frmReword unset and shows only the refusal box.
        if (opens.isEmpty()) {
            QVERIFY(shown.isEmpty());
            QVERIFY(!frmReword);
            QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("您没有此权限，请与管理员系统！")});
        } else {
            QCOMPARE(shown, QStringList{opens});
            QVERIFY(m_boxes->shown().isEmpty());
        }
    }

    // "系统加载" keeps one MDI child: closing its frame minimises it and the
    // command brings the same window back maximised.
    void fieldShowStaysAnMdiChild()
    {
        QVERIFY(start());
        // Character 4 is '0', which is (1,4), and this command is refused with it.
        frmDM->CurAuthority = QString(3, '1') + "0" + QString(52, '1');
        Find<QAction>(frmMain, "mniFieldShow")->trigger();
        QVERIFY(!frmFieldShow);
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("您没有此权限，请与管理员系统！")});

        frmDM->CurAuthority = QString(56, '1');
        Find<QAction>(frmMain, "mniFieldShow")->trigger();
        QVERIFY(frmFieldShow);
        // The QPointer is used to check that closing the frame does not delete the window.
        QPointer<TfrmFieldShow> first = frmFieldShow;
        // The parent widget is the MDI frame around the window.
        QWidget *frame = frmFieldShow->parentWidget();
        QVERIFY(frame->isMaximized());
        QCOMPARE(frmFieldShow->windowTitle(), QStringLiteral("设置系统加载参数"));

        // Closing the frame only minimises it; the window object survives.
        frame->close();
        QVERIFY(first);
        QVERIFY(frame->isMinimized());
        Find<QAction>(frmMain, "mniFieldShow")->trigger();
        // The command reuses the existing window instead of creating another.
        QCOMPARE(frmFieldShow, first.data());
        QVERIFY(frame->isMaximized());
    }

    // The quotation workspace fills the main window from the start; closing
    // it minimises it and "项目报价" (3, 1) brings it back maximised.
    void workspaceIsTheMaximisedChild()
    {
        QVERIFY(start());
        // Start-up reads no big table: the catalogue waits for its windows.
        QVERIFY(!frmDM->tblT_Goods->isActive());
        QVERIFY(!frmDM->tblT_Cout->isActive());
        QVERIFY(frmNavigation);
        QWidget *frame = frmNavigation->parentWidget();
        QVERIFY(frame->isMaximized());
        QCOMPARE(frmNavigation->windowTitle(), QStringLiteral("项目报价"));

        frame->close();
        QVERIFY(frame->isMinimized());
        // Character 17 is '0', which is (3,1), so the toolbar button refuses and the frame stays
        // minimised.
        frmDM->CurAuthority = QString(16, '1') + "0" + QString(39, '1');
        Find<QToolButton>(frmMain, "btnNavigation")->click();
        QVERIFY(frame->isMinimized());
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("您没有此权限，请与管理员系统！")});

        frmDM->CurAuthority = QString(56, '1');
        Find<QToolButton>(frmMain, "btnNavigation")->click();
        QVERIFY(frame->isMaximized());
    }

    // An ordinary office screen of 1366×768 less a task bar: the main window
    // can be made that small and every group of the workspace, and the
    // status bar, stays on it with room to show something.
    void fitsAnOfficeScreen()
    {
        QVERIFY(start());
        frmMain->show();
        // Clears any maximised state first; otherwise the resize would not take effect.
        frmMain->setWindowState(Qt::WindowNoState);
        const QSize screen(1366, 728);
        frmMain->resize(screen);
        // Lets the resize and the layouts settle before anything is measured.
        QCoreApplication::processEvents();
        QCOMPARE(frmMain->size(), screen);
        QWidget *frame = frmNavigation->parentWidget();
        QVERIFY(frame->isMaximized());
        // Maps the widget's origin into main-window coordinates and requires it to be visible,
        // fully inside the window and at least the given size.
        auto onScreen = [&](QWidget *w, int minWidth, int minHeight) {
            const QRect r(w->mapTo(frmMain, QPoint(0, 0)), w->size());
            return w->isVisible() && frmMain->rect().contains(r) && r.width() >= minWidth && r.height() >= minHeight;
        };
        for (const char *name : {"grpProjType", "grpProjList", "grpBill", "grpBillInfo", "grpPlusCharge", "grpBillDetail"})
            QVERIFY2(onScreen(Find<QGroupBox>(frmNavigation, name), 150, 100), name);
        QVERIFY(onScreen(frmMain->statusBar(), 600, 10));
    }

    void tools_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("ownTool");     // Tools/<name> made in the working directory
        QTest::addColumn<QString>("pathProgram"); // a desktop program put on PATH
        // A value starting with "Tools/" is taken in the test folder; any other value is taken in
        // the bin folder.
        QTest::addColumn<QString>("started");     // "" = nothing

        // When both exist, the program's own tool is started, not the one on PATH.
        QTest::newRow("own calculator") << "mniCalc" << "Calc" << "xcalc" << "Tools/Calc";
        QTest::newRow("desktop calculator") << "mniCalc" << "" << "xcalc" << "xcalc";
        QTest::newRow("own editor") << "mniNotepad" << "Notepad" << "" << "Tools/Notepad";
        QTest::newRow("desktop editor") << "mniNotepad" << "" << "mousepad" << "mousepad";
        // With no editor anywhere, nothing is started and no box is shown.
        QTest::newRow("no editor at all") << "mniNotepad" << "" << "" << "";
    }

    void tools()
    {
        QFETCH(QString, command);
        QFETCH(QString, ownTool);
        QFETCH(QString, pathProgram);
        QFETCH(QString, started);
        QVERIFY(start());
        auto makeProgram = [](const QString &path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            // The owner-execute bit lets the PATH lookup treat the script as a program.
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        };
        const QString bin = m_folder->file("bin");
        QDir().mkpath(bin);
        if (!ownTool.isEmpty()) {
            QDir(m_folder->path()).mkpath("Tools");
            makeProgram(m_folder->file("Tools/" + ownTool));
        }
        if (!pathProgram.isEmpty())
            makeProgram(bin + "/" + pathProgram);
        const QByteArray oldPath = qgetenv("PATH");
        // PATH holds only the test's bin folder, so programs installed on the machine cannot be
        // found.
        qputenv("PATH", bin.toLocal8Bit());
        ProcessRecorder processes;

        Find<QAction>(frmMain, qPrintable(command))->trigger();

        // Restored right after the trigger, before any check could return early and leave PATH
        // changed.
        qputenv("PATH", oldPath);
        if (started.isEmpty()) {
            QVERIFY(processes.started().isEmpty());
        } else {
            QCOMPARE(processes.started().size(), 1);
            const QString expected = started.startsWith("Tools/") ? m_folder->file(started) : bin + "/" + started;
            QCOMPARE(processes.started()[0].program, expected);
            // The tool starts in the current directory, not in its own folder.
            QCOMPARE(processes.started()[0].workingDirectory, QDir::currentPath());
        }
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void desktopTargets_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("url"); // a relative file name is taken in the working directory
        QTest::addColumn<QString>("present"); // files made in the working directory first
        QTest::newRow("help, the manual") << "mniHelp" << "Help.html" << "Help.html";
        // When both manuals exist, Help.html is opened, not Help.chm.
        QTest::newRow("help, the manual before the old one") << "mniHelp" << "Help.html" << "Help.chm Help.html";
        QTest::newRow("help, the old manual") << "mniHelp" << "Help.chm" << "Help.chm";
        QTest::newRow("feedback") << "mniFeedback" << "mailto:service@quendal.cn" << "";
        QTest::newRow("homepage") << "mniHomepage" << "https://www.quendal.cn" << "";
    }

    void desktopTargets()
    {
        QFETCH(QString, command);
        QFETCH(QString, url);
        QFETCH(QString, present);
        QVERIFY(start());
        // Creates each named file empty in the test folder.
        for (const QString &name : present.split(' ', Qt::SkipEmptyParts)) {
            QFile file(m_folder->file(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        UrlCatcher catcher;
        // Handlers for these schemes catch every open request, so nothing reaches the desktop.
        for (const char *scheme : {"file", "mailto", "https"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        Find<QAction>(frmMain, qPrintable(command))->trigger();
        if (command == "mniHelp")
            Find<QAbstractButton>(frmMain, "btnHelp")->click();
        for (const char *scheme : {"file", "mailto", "https"})
            QDesktopServices::unsetUrlHandler(scheme);

        // A value containing ':' is used as a URL as written; otherwise it names a file in the
        // test folder.
        const QUrl expected = url.contains(':') ? QUrl(url) : QUrl::fromLocalFile(m_folder->file(url));
        QVERIFY(!catcher.urls.isEmpty());
        for (const QUrl &opened : catcher.urls)
            QCOMPARE(opened, expected);
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // Without a manual, "帮助文件" and F1 say so instead of doing nothing.
    void helpWithoutManual()
    {
        QVERIFY(start());
        // No manual exists in the folder, so the help file name is empty.
        QVERIFY(TfrmMain::HelpFile().isEmpty());
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        Find<QAction>(frmMain, "mniHelp")->trigger();
        Find<QAbstractButton>(frmMain, "btnHelp")->click();
        QDesktopServices::unsetUrlHandler("file");
        QVERIFY(catcher.urls.isEmpty());
        // One box for the menu and one for the toolbar button; no URL is opened.
        QCOMPARE(m_boxes->shown().size(), 2);
        for (const Messages::Shown &box : m_boxes->shown()) {
            QCOMPARE(box.icon, Icon::Information);
            QCOMPARE(box.caption, QStringLiteral("提示"));
            QCOMPARE(box.text, QStringLiteral("没有找到帮助文件“Help.html”。"));
        }
    }

    // The main window's title is its own: neither a maximised MDI child nor
    // a change of operator puts another one in its place.
    void mainCaptionStaysItsOwn()
    {
        QVERIFY(start());
        const QString caption = QStringLiteral("Quendal报价管理软件(通用版) v2.0(2026-12-01)");
        TypeLogin("admin", "admin");
        QCOMPARE(frmMain->windowTitle(), caption);
        // Opens a maximised MDI child, which must not change the main window's title.
        Find<QAction>(frmMain, "mniFieldShow")->trigger();
        QVERIFY(frmFieldShow->parentWidget()->isMaximized());
        QCOMPARE(frmMain->windowTitle(), caption);
        Find<QToolButton>(frmMain, "btnNavigation")->click();
        QCOMPARE(frmMain->windowTitle(), caption);
        // A change of operator goes back to the login; after logging in again, the title must be
        // unchanged.
        Find<QAction>(frmMain, "mniChangeOperator")->trigger();
        TypeLogin("admin", "admin");
        QVERIFY(frmMain->isVisible());
        QCOMPARE(frmMain->windowTitle(), caption);
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // A database error inside a menu command reaches the error box, not the
    // event loop; the command is abandoned and the program works on.
    void commandErrorIsReported()
    {
        QVERIFY(start());
        TypeLogin("admin", "admin");
        // Renames the table so the command fails with a database error; it is renamed back right
        // after the trigger so the retry can work.
        frmDM->qryAll().exec("alter table FieldShow rename to FieldShow_away");
        Find<QAction>(frmMain, "mniFieldShow")->trigger();
        frmDM->qryAll().exec("alter table FieldShow_away rename to FieldShow");
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].icon, Icon::Error);
        QCOMPARE(m_boxes->shown()[0].caption, QString::fromUtf8(Messages::DefaultErrorCaption));
        // The failed command shows one error box with the default caption and leaves no window
        // behind.
        QVERIFY(!frmFieldShow);

        Find<QAction>(frmMain, "mniFieldShow")->trigger();
        QVERIFY(frmFieldShow);
        QVERIFY(frmFieldShow->parentWidget()->isMaximized());
        // The retry opens the window maximised and adds no further box.
        QCOMPARE(m_boxes->shown().size(), 1);
    }

    void quitEndsProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu") << "mniQuit";
        QTest::newRow("toolbar") << "btnQuit";
        QTest::newRow("close box") << "close";
    }

    void quitEndsProgram()
    {
        QFETCH(QString, how);
        QVERIFY(start());
        TypeLogin("admin", "admin");
        QVERIFY(!ProgramEnding());
        // The menu entry, the toolbar button and the window's close box must all end the program
        // without asking anything.
        if (how == "mniQuit")
            Find<QAction>(frmMain, "mniQuit")->trigger();
        else if (how == "btnQuit")
            Find<QAbstractButton>(frmMain, "btnQuit")->click();
        else
            frmMain->close();
        QVERIFY(ProgramEnding());
        QVERIFY(!frmMain->isVisible());
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // Leaving the program or the operator with a bill in edit asks first:
    // "取消" keeps everything as it was; "保存" stores the bill and goes on.
    void leavingAsksToSaveTheBill_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("quit") << "mniQuit";
        QTest::newRow("close box") << "close";
        QTest::newRow("change operator") << "mniChangeOperator";
    }

    void leavingAsksToSaveTheBill()
    {
        QFETCH(QString, how);
        QVERIFY(start());
        TypeLogin("admin", "admin");
        // Selects the bill row that is then edited in the workspace.
        QVERIFY(frmDM->tblT_Bill->locate("BillCode", "PQ-2026-12-01-0001"));
        Find<QAbstractButton>(frmNavigation, "btnEdit")->click();
        // Changes the name while the bill is being edited, so leaving has something unsaved to ask
        // about.
        frmDM->tblT_Bill->setValue("ProjName", QStringLiteral("改过的名称"));
        const auto leave = [&] {
            if (how == "close")
                frmMain->close();
            else
                Find<QAction>(frmMain, qPrintable(how))->trigger();
        };
        // The recorder gives this answer to the next question, so it must be set before leave().
        m_boxes->answer(Messages::Cancel);
        leave();
        // The question names the project with its changed name.
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("是否保存对项目“改过的名称”的修改？")});
        QVERIFY(!ProgramEnding());
        QVERIFY(frmMain->isVisible());
        // After "取消", the bill stays in edit and the program keeps running.
        QVERIFY(frmNavigation->IsEditState());

        // After "保存", leaving goes ahead and the main window is hidden; for a change of operator,
        // the login takes its place.
        m_boxes->answer(Messages::Save);
        leave();
        // The second box is the same question, now answered with Save.
        QCOMPARE(m_boxes->shown().size(), 2);
        QVERIFY(!frmMain->isVisible());
        // The changed name is found stored in T_Bill.
        QCOMPARE(frmDM->qryAll().scalar("select ProjName from T_Bill where BillCode = 'PQ-2026-12-01-0001'").toString(),
                 QStringLiteral("改过的名称"));
    }

    // A new operator finds none of the previous operator's windows open.
    void changingOperatorClosesTheirWindows()
    {
        QVERIFY(start());
        TypeLogin("admin", "admin");
        Find<QAction>(frmMain, "mniFieldShow")->trigger();
        QVERIFY(frmFieldShow);
        // Changing the operator closes the field-show window.
        Find<QAction>(frmMain, "mniChangeOperator")->trigger();
        QVERIFY(!frmFieldShow);
        QCOMPARE(frmMain->mdiArea()->subWindowList().size(), 1);
        // Only the workspace is left as an MDI child.
        QCOMPARE(frmMain->mdiArea()->subWindowList().first()->widget(), static_cast<QWidget *>(frmNavigation));
        QVERIFY(frmLogin->isVisible());
        QVERIFY(m_boxes->shown().isEmpty());
    }
};

// Creates the application object and runs each private slot in declaration order, with cleanup
// after each test.
QTEST_MAIN(TstStartUp)
#include "tst_startup.moc"
