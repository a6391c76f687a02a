/*
 * Tests the program's whole login flow. start builds a fresh test folder with pictures, an
 * embedded database and a config, installs a Recorder and starts the program. It requires the
 * login window to be visible and no box to have been shown yet. Tests then log in through
 * TypeLogin or the widgets directly. They check the main window, the current operator and
 * authority, the remembered name, the stored password form and the recorded boxes. cleanup undoes
 * start in reverse order: it closes the program, then drops the Recorder, then the folder.
 */
#include "../app/ZantorFixture.h"
#include "Modal.h"
#include "PasswordHash.h"
#include "Program.h"
#include "Schema.h"
#include "TfrmReword.h"
#include "UnitRWini.h"
#include <QAction>
#include <QLabel>

using Messages::Icon;

namespace {
const QString WrongLogin = QStringLiteral("操作员名称或密码错误，请检查您的录入！");
const QString ThirdWrong = QStringLiteral("对不起，输入三次操作员名称或密码错误，程序将关闭，请重新启动程序！");
} // namespace

class TstLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Recreated on every start, so each test sees only its own boxes. It is kept behind a pointer
    // so cleanup can end its capture explicitly.
    std::unique_ptr<Messages::Recorder> m_boxes;

    // Returns false rather than failing inside, so the caller's QVERIFY reports a failed start at
    // the test that needed it.
    bool start(const QString &config = EmbeddedConfig())
    {
        m_folder.reset(new TestFolder);
        ProvidePictures(*m_folder);
        m_folder->installEmbeddedDatabase();
        m_folder->writeConfig(config);
        m_boxes.reset(new Messages::Recorder);
        return StartZantor() && frmLogin->isVisible() && m_boxes->shown().isEmpty();
    }

    QLineEdit *passwordBox() { return Find<QLineEdit>(frmLogin, "edtPassWord"); }
    QAbstractButton *okButton() { return Find<QAbstractButton>(frmLogin, "btnOK"); }
    // Logged in means the main window is shown and the login window is hidden.
    bool loggedIn() const { return frmMain->isVisible() && !frmLogin->isVisible(); }

private slots:
    void cleanup()
    {
        CloseZantor();
        m_boxes.reset();
        m_folder.reset();
    }

    void success_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("embedded database") << false;
        QTest::newRow("server database") << true;
    }

    void success()
    {
        QFETCH(bool, server);
        QString config = EmbeddedConfig();
        // In the server case, a fresh PostgreSQL database is created and installed. Its connection
        // is closed and removed, and the config points at it by host, port, catalog and user, with
        // SQL connect mode.
        if (server) {
            QString name;
            {
                QSqlDatabase db = CreatePgDatabase("login-install", &name);
                InstallDatabase(db);
                // The inner block destroys this QSqlDatabase copy before removeDatabase, because
                // Qt warns when a connection is removed while a copy is still in use.
                db.close();
            }
            QSqlDatabase::removeDatabase("login-install");
            const PgServer pg = TestPgServer();
            config = QString("[Connection]\nData Source=%1:%2\nInitial Catalog=%3\nUser ID=%4\nPassword=\n"
                             "[ConnectMode]\nConnectMode=SQL\n")
                         .arg(pg.host).arg(pg.port).arg(name, pg.user);
        }
        QVERIFY(start(config));
        QCOMPARE(frmLogin->windowTitle(), QStringLiteral("登录"));
        QVERIFY(!okButton()->isEnabled()); // no remembered name yet
        // The authority is "10" followed by 54 ones, 56 characters in all. The password has spaces
        // at both ends and logs in when typed with them.
        AddOperator(QStringLiteral("张三"), HashPassword(" Pass 1 "), "10" + QString(54, '1'));

        TypeLogin(QStringLiteral("张三"), " Pass 1 ");

        QVERIFY(loggedIn());
        QCOMPARE(frmDM->CurAuthority, "10" + QString(54, '1'));
        QCOMPARE(ReadLastOperator(), QStringLiteral("张三"));
        // After a successful login, attemptsLeft reads -1.
        QCOMPARE(frmLogin->attemptsLeft(), -1);
        QCOMPARE(CurrentOperatorName(), QStringLiteral("张三"));
        QCOMPARE(frmDM->CurOperator, QStringLiteral("张三"));
        QCOMPARE(Find<QLabel>(frmMain, "fslOperator")->text(), QStringLiteral("当前操作员：张三"));
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void attempts_data()
    {
        QTest::addColumn<QStringList>("passwords");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("ending");
        QTest::newRow("one wrong") << QStringList{"x"} << QStringList{WrongLogin} << false << false;
        // Passwords are compared with case intact. In the next row, "admin " with a trailing space
        // counts as wrong.
        QTest::newRow("case counts") << QStringList{"Admin"} << QStringList{WrongLogin} << false << false;
        QTest::newRow("two wrong, then right")
            << QStringList{"x", "admin ", "admin"} << QStringList{WrongLogin, WrongLogin} << true << false;
        // The third wrong attempt shows a different message and marks the program as ending.
        QTest::newRow("three wrong end the program")
            << QStringList{"x", "y", "z"} << QStringList{WrongLogin, WrongLogin, ThirdWrong} << false << true;
    }

    void attempts()
    {
        QFETCH(QStringList, passwords);
        QFETCH(QStringList, messages);
        QFETCH(bool, loggedIn);
        QFETCH(bool, ending);
        QVERIFY(start());
        for (const QString &password : passwords)
            TypeLogin("admin", password);
        QCOMPARE(m_boxes->texts(), messages);
        for (const Messages::Shown &box : m_boxes->shown()) {
            QCOMPARE(box.icon, Icon::Error);
            QCOMPARE(box.caption, QStringLiteral("错误"));
        }
        QCOMPARE(this->loggedIn(), loggedIn);
        QCOMPARE(ProgramEnding(), ending);
        if (!loggedIn && !ending) {
            QCOMPARE(passwordBox()->text(), passwords.last()); // kept for correction
            // Each wrong attempt lowers attemptsLeft from 3; for example, one wrong attempt leaves
            // 2.
            QCOMPARE(frmLogin->attemptsLeft(), 3 - passwords.size());
        }
        if (ending) {
            // Nothing more is tried once the program is closing.
            TypeLogin("admin", "admin");
            QVERIFY(!frmMain->isVisible());
        }
    }

    void enterLogsInWhileOkDisabled()
    {
        QVERIFY(start());
        AddOperator(QStringLiteral("李四"), HashPassword("pw"), QString(56, '1'));
        auto *name = Find<QComboBox>(frmLogin, "cbbName");
        // The popup is opened and closed before findText looks up the new name, as the operator
        // would do. Choosing the name by index leaves OK disabled, yet Return in the password box
        // still logs in.
        name->showPopup();
        name->hidePopup();
        name->setCurrentIndex(name->findText(QStringLiteral("李四")));
        QVERIFY(!okButton()->isEnabled());
        QTest::keyClicks(passwordBox(), "pw");
        QTest::keyClick(passwordBox(), Qt::Key_Return);
        QVERIFY(loggedIn());
        QCOMPARE(ReadLastOperator(), QStringLiteral("李四"));
    }

    // A database error while logging in reaches the error box (through the
    // button's signal, as the operator's click goes); the login window stays
    // and the next attempt logs in.
    void databaseErrorIsReported()
    {
        QVERIFY(start(QString(EmbeddedConfig()) + "[LastOperator]\nOperatorID=admin\n"));
        QTest::keyClicks(passwordBox(), "admin");
        // Renaming the Operator table makes the login query fail. The table is renamed back right
        // after the click so the second click can succeed. The failure records one default error
        // box and does not use up an attempt.
        frmDM->qryAll().exec("alter table Operator rename to Operator_away");
        okButton()->click();
        frmDM->qryAll().exec("alter table Operator_away rename to Operator");

        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].icon, Messages::Icon::Error);
        QCOMPARE(m_boxes->shown()[0].caption, QString::fromUtf8(Messages::DefaultErrorCaption));
        QVERIFY(!loggedIn());
        QCOMPARE(frmLogin->attemptsLeft(), 3);

        okButton()->click();
        QVERIFY(loggedIn());
    }

    void rememberedNameEnablesOk()
    {
        QVERIFY(start(QString(EmbeddedConfig()) + "[LastOperator]\nOperatorID=admin\n"));
        QCOMPARE(Find<QComboBox>(frmLogin, "cbbName")->currentText(), QString("admin"));
        QVERIFY(okButton()->isEnabled());
        QVERIFY(passwordBox()->text().isEmpty());
    }

    void nameListShowsOperatorsOnly()
    {
        QVERIFY(start());
        AddOperator(QStringLiteral("王五"), HashPassword("a"), QString());
        // The operator added with the extra argument is missing from the list. Text already typed
        // into the editable combo box survives the reload.
        AddOperator("guest", HashPassword("a"), QString(), QStringLiteral("来宾"));
        auto *name = Find<QComboBox>(frmLogin, "cbbName");
        name->setEditText("typed");
        name->showPopup();
        name->hidePopup();
        QStringList items;
        for (int i = 0; i < name->count(); ++i)
            items << name->itemText(i);
        QCOMPARE(items, (QStringList{"admin", QStringLiteral("王五")}));
        QCOMPARE(name->currentText(), QString("typed"));
    }

    void storedPasswords_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("loggedIn");
        // A null stored password matches only an empty box. Plain stored text and the PBKDF2 hash
        // match only the exact typed text.
        QTest::newRow("null password, empty box") << QVariant() << "" << true;
        QTest::newRow("null password, typed text") << QVariant() << "x" << false;
        QTest::newRow("plain text kept from before") << QVariant("secret") << "secret" << true;
        QTest::newRow("plain text, wrong") << QVariant("secret") << "Secret" << false;
        // The earlier PBKDF2 form of "secret".
        const QVariant pbkdf2 = QStringLiteral(
            "pbkdf2-sha256$20000$c2FsdHNhbHRzYWx0c2FsdA==$MHlcpaKAfZNUwf2D/QxXwN2Sq7ZBaEznu7O65NLs3p8=");
        QTest::newRow("PBKDF2 hash kept from before") << pbkdf2 << "secret" << true;
        QTest::newRow("PBKDF2 hash, wrong") << pbkdf2 << "Secret" << false;
    }

    void storedPasswords()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(bool, loggedIn);
        QVERIFY(start());
        AddOperator("old", stored, QString(56, '1'));
        TypeLogin("old", typed);
        QCOMPARE(this->loggedIn(), loggedIn);

        // After the attempt, a null password stays null. A successful login replaces the stored
        // value with an Argon2id hash, and a failed attempt leaves it untouched.
        const QVariant now = StoredPassword("old");
        if (stored.isNull()) {
            QVERIFY(now.isNull());
        } else if (loggedIn) {
            // Rewritten as Argon2id at this login; the same password still works.
            QVERIFY(now.toString().startsWith("$argon2id$"));
            QVERIFY(PasswordMatches(now.toString(), typed));
            Find<QAction>(frmMain, "mniChangeOperator")->trigger();
            TypeLogin("old", typed);
            QVERIFY(this->loggedIn());
        } else {
            QCOMPARE(now, stored);
        }
    }

    // Remembering the operator is a convenience: a config.ini that cannot
    // be written is reported once the main window shows, and only once.
    void unwritableConfigDoesNotBlockLogin()
    {
        QVERIFY(start());
        // Replacing config.ini with a directory of the same name makes the file impossible to
        // write while the folder itself stays usable.
        QVERIFY(QFile::remove(m_folder->file("config.ini")));
        QVERIFY(QDir(m_folder->path()).mkdir("config.ini"));
        TypeLogin("admin", "admin");
        QVERIFY(loggedIn());
        QCOMPARE(frmLogin->attemptsLeft(), -1);
        QCOMPARE(frmDM->CurAuthority, QString(56, '1'));
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].icon, Icon::Warning);
        QCOMPARE(m_boxes->shown()[0].caption, QStringLiteral("警告"));
        QVERIFY2(m_boxes->shown()[0].text.startsWith(
                     QStringLiteral("无法写入配置文件，本次登录的操作员名称没有记住，下次登录时请重新输入。")),
                 qPrintable(m_boxes->shown()[0].text));

        Find<QAction>(frmMain, "mniChangeOperator")->trigger();
        TypeLogin("admin", "admin");
        QVERIFY(loggedIn());
        // Changing operator and logging in again records no second warning.
        QCOMPARE(m_boxes->shown().size(), 1);
    }

    void duplicateNameNeverLogsIn()
    {
        QVERIFY(start());
        // Two rows with the same name are refused with the ordinary wrong-login message, even
        // though the password matches both.
        AddOperator("twin", HashPassword("pw"), QString(56, '1'));
        AddOperator("twin", HashPassword("pw"), QString(56, '1'));
        TypeLogin("twin", "pw");
        QVERIFY(!loggedIn());
        QCOMPARE(m_boxes->texts(), QStringList{WrongLogin});
    }

    void leavingEndsProgram_data()
    {
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("cancel") << false;
        QTest::newRow("window frame") << true;
    }

    void leavingEndsProgram()
    {
        QFETCH(bool, byFrame);
        QVERIFY(start());
        // Clicking Cancel and closing the window frame both end the program without ever showing
        // the main window.
        if (byFrame)
            frmLogin->close();
        else
            Find<QAbstractButton>(frmLogin, "btnCancel")->click();
        QVERIFY(ProgramEnding());
        QVERIFY(!frmMain->isVisible());
    }

    void changeOperator()
    {
        QVERIFY(start());
        AddOperator(QStringLiteral("李四"), HashPassword("pw"), "0" + QString(55, '1'));
        TypeLogin("admin", "x");
        TypeLogin("admin", "admin");
        QVERIFY(loggedIn());

        // Change operator hides the main window and shows the login again. Attempts are back to 3
        // after the earlier wrong one, the last name is prefilled and the password box is empty.
        Find<QAction>(frmMain, "mniChangeOperator")->trigger();
        QVERIFY(!frmMain->isVisible());
        QVERIFY(frmLogin->isVisible());
        QCOMPARE(frmLogin->attemptsLeft(), 3);
        QCOMPARE(Find<QComboBox>(frmLogin, "cbbName")->currentText(), QString("admin"));
        QVERIFY(passwordBox()->text().isEmpty());

        TypeLogin(QStringLiteral("李四"), "pw");
        QVERIFY(loggedIn());
        QCOMPARE(frmDM->CurAuthority, "0" + QString(55, '1'));
        QCOMPARE(Find<QLabel>(frmMain, "fslOperator")->text(), QStringLiteral("当前操作员：李四"));
    }

    void passwordChange_data()
    {
        QTest::addColumn<QString>("oldBox");
        QTest::addColumn<QString>("newBox");
        QTest::addColumn<QString>("checkBox");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("password"); // the one that logs in afterwards

        const QString differ = QStringLiteral("新密码与校验密码不相同，请检查你的录入！");
        const QString wrongOld = QStringLiteral("你输入的密码与原密码不相同，请检查你的录入！");
        const QString done = QStringLiteral("修改密码成功！");
        // Differing new and check boxes, or a wrong old password, keep the dialog open and show an
        // error box; success closes it with an information box. New passwords are trimmed when
        // both boxes hold the same spaced text, but " abc " against "abc" counts as differing. The
        // last column is the password that must match the stored hash afterwards.
        QTest::newRow("boxes differ") << "admin" << "abc" << "abd" << "敬告..." << differ << "admin";
        QTest::newRow("spaces in one box only") << "admin" << " abc " << "abc" << "敬告..." << differ << "admin";
        QTest::newRow("wrong old password") << "Admin" << "abc" << "abc" << "警告" << wrongOld << "admin";
        QTest::newRow("changed") << "admin" << "abc" << "abc" << "提示" << done << "abc";
        QTest::newRow("new one trimmed") << "admin" << " abc " << " abc " << "提示" << done << "abc";
        QTest::newRow("quote kept") << "admin" << "a'b\"c" << "a'b\"c" << "提示" << done << "a'b\"c";
    }

    void passwordChange()
    {
        QFETCH(QString, oldBox);
        QFETCH(QString, newBox);
        QFETCH(QString, checkBox);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        QFETCH(QString, password);
        QVERIFY(start());
        TypeLogin("admin", "admin");
        QVERIFY(loggedIn());
        m_boxes->clear();

        bool stayedOpen = false;
        // The callback receives the dialog opened by mniReword. It checks that the three boxes
        // start empty and masked, fills them, clicks OK, and records whether the dialog stayed
        // visible.
        ModalHandler handler([&](QWidget *window) {
            QCOMPARE(window->objectName(), QString("frmReword"));
            QCOMPARE(window->windowTitle(), QStringLiteral("修改密码"));
            for (const char *box : {"edtOldPassWord", "edtNewPassWord", "edtCheckNewPassWord"}) {
                QVERIFY(Find<QLineEdit>(window, box)->text().isEmpty());
                QCOMPARE(Find<QLineEdit>(window, box)->echoMode(), QLineEdit::Password);
            }
            Find<QLineEdit>(window, "edtOldPassWord")->setText(oldBox);
            Find<QLineEdit>(window, "edtNewPassWord")->setText(newBox);
            Find<QLineEdit>(window, "edtCheckNewPassWord")->setText(checkBox);
            Find<QAbstractButton>(window, "btnOk")->click();
            stayedOpen = window->isVisible();
        });
        Find<QAction>(frmMain, "mniReword")->trigger();

        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].caption, caption);
        QCOMPARE(m_boxes->shown()[0].text, message);
        QCOMPARE(m_boxes->shown()[0].icon, caption == "提示" ? Icon::Information : Icon::Error);
        QCOMPARE(stayedOpen, caption != "提示");
        // Whatever the outcome, the stored value is a hash that matches the expected password.
        const QString stored = StoredPassword("admin").toString();
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(PasswordMatches(stored, password));
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
