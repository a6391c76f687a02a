/*
 * Runs the maintenance commands on a fresh copy of the delivered database in each test: backup and
 * restore through the backup window, compaction, refusal on a server connection, and clearing
 * through the clear-data window. init opens a new data module in a new test folder and installs a
 * message-box recorder. cleanup tears these down again, so no test sees another's data. The
 * recorder captures every box and hands back preset answers, which lets tests both confirm
 * questions and check outcomes. Most tests compare a full dump of the database, taken by
 * contents(), before and after the command.
 */
#include "EmbeddedDatabase.h"
#include "MaintenanceCommands.h"
#include "Messages.h"
#include "Modal.h"
#include "Program.h"
#include "Schema.h"
#include "TestEnv.h"
#include "TfrmBackupDataBase.h"
#include "TfrmClearData.h"
#include "TfrmDM.h"
#include <QAbstractButton>
#include <QDir>
#include <QListWidget>
#include <QSqlRecord>
#include <QtTest>
#include <memory>

using Messages::Icon;

namespace {

// Expected final messages after a restore and after clearing, checked by more than one test.
const QString RestoreDone = QStringLiteral("数据库已经成功恢复，请自行重启程序。");
const QString Cleared = QStringLiteral("您选择的数据已经被清除，请重新启动系统。");

// Every row of every table, so two databases can be compared whole.
QStringList contents(const QSqlDatabase &db)
{
    QStringList lines;
    // Rows are ordered by ID so two dumps of equal data match line for line; a T_Goods record
    // holding 1 and "A" becomes "T_Goods: 1|A".
    for (const TableDef &t : SchemaTables()) {
        for (const QSqlRecord &r : ScratchQuery(db).select("select * from " + t.name + " order by ID")) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << r.value(i).toString();
            lines << t.name + ": " + cells.join('|');
        }
    }
    return lines;
}

int goodsCount()
{
    return frmDM->qryAll().scalar("select count(*) from T_Goods").toInt();
}

} // namespace

// Backup, restore, compaction and clearing on the delivered database.
class TestBackupDataBase : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<Messages::Recorder> m_boxes;

    // Creates the window lazily into the global frmBackupDataBase, so cleanup's delete covers it
    // whether or not a test used it.
    TfrmBackupDataBase *backupWindow()
    {
        if (!frmBackupDataBase)
            frmBackupDataBase = new TfrmBackupDataBase;
        return frmBackupDataBase;
    }
    void click(QWidget *w, const char *button) { Find<QAbstractButton>(w, button)->click(); }

private slots:
    void init()
    {
        // Clears the program-ending flag that an earlier restore or compaction may have set, since
        // several tests assert it.
        ResetProgramEnding();
        m_folder.reset(new TestFolder);
        m_folder->openDataModule();
        m_boxes.reset(new Messages::Recorder);
    }
    void cleanup()
    {
        // The windows go before the data module they work on, and the data module is deleted
        // before the test folder is reset.
        delete frmBackupDataBase;
        delete frmClearData;
        m_boxes.reset();
        delete frmDM;
        m_folder.reset();
    }

    void backupThenRestoreGivesTheSameData()
    {
        const QStringList before = contents(frmDM->conQ);
        TfrmBackupDataBase *w = backupWindow();
        w->setFolder(m_folder->path());
        w->show();
        click(w, "btnBackup");
        // The backup name carries the current date in yyyy-MM-dd form, inside the test folder
        // chosen with setFolder.
        const QString target = QDir(m_folder->path()).filePath(
            "Quotaton_bak_" + QDate::currentDate().toString("yyyy-MM-dd") + ".db");
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("备份成功！文件备份在") + target});
        QVERIFY(QFileInfo(target).isFile());

        // Both a delete and an insert, so the restore must bring back removed rows and drop an
        // added one.
        frmDM->qryAll().exec("delete from T_Goods");
        frmDM->qryAll().exec("insert into Other (Type, Name) values ('数量单位', '桶')");
        QVERIFY(contents(frmDM->conQ) != before);

        m_boxes->clear();
        // Ok answers the confirmation question, which yields two boxes: the question captioned 询问,
        // then the completion message.
        m_boxes->answer(Messages::Ok);
        w->selectFile(target);
        QCOMPARE(w->selectedFile(), target);
        click(w, "btnFix");
        QCOMPARE(m_boxes->shown().size(), 2);
        QCOMPARE(m_boxes->shown()[0].caption, QStringLiteral("询问"));
        QCOMPARE(m_boxes->shown()[1].text, RestoreDone);
        // After a restore the program is told to end, yet the connection is open again on the
        // restored data and the before-restore copy is gone.
        QVERIFY(ProgramEnding());
        QVERIFY(frmDM->conQ.isOpen());
        QCOMPARE(contents(frmDM->conQ), before);
        QVERIFY(!QFileInfo::exists(BeforeRestorePath(frmDM->DBPath)));
    }

    void restoreRefusesWhatIsNotOurDatabase_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("otherDatabase");
        QTest::newRow("text file") << QByteArray("not a database\n") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        // The bytes column is unused for this row; a real SQLite file is built instead, holding a
        // T_Goods table shaped unlike the schema.
        QTest::newRow("foreign SQLite database") << QByteArray() << true;
    }
    void restoreRefusesWhatIsNotOurDatabase()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, otherDatabase);
        const QString source = m_folder->file("Quotaton_bak_foreign.db");
        if (otherDatabase) {
            {
                QSqlDatabase db = OpenSqlite(source, "foreign", false);
                ScratchQuery(db).exec("create table T_Goods (ID integer primary key, Name text)");
                db.close();
            }
            QSqlDatabase::removeDatabase("foreign");
        } else {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QStringList before = contents(frmDM->conQ);
        TfrmBackupDataBase *w = backupWindow();
        w->selectFile(source);
        m_boxes->answer(Messages::Ok);
        click(w, "btnFix");
        // Confirmation first, then an error box; the program keeps running and the data is
        // untouched.
        QCOMPARE(m_boxes->shown().size(), 2);
        QCOMPARE(m_boxes->shown()[1].icon, Icon::Error);
        QVERIFY(m_boxes->shown()[1].text.startsWith(QStringLiteral("恢复数据库出错！")));
        QVERIFY(!ProgramEnding());
        QVERIFY(frmDM->conQ.isOpen());
        QCOMPARE(contents(frmDM->conQ), before);
    }

    void restoreCancelledChangesNothing()
    {
        const QStringList before = contents(frmDM->conQ);
        // Cancel at the question stops the restore, so that question is the only box shown.
        m_boxes->answer(Messages::Cancel);
        click(backupWindow(), "btnFix");
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(contents(frmDM->conQ), before);
    }

    void compactionReplacesTheFileAndRestarts()
    {
        frmDM->qryAll().exec("delete from T_Goods");
        const QStringList before = contents(frmDM->conQ);
        ProcessRecorder started;
        m_boxes->answer(Messages::Ok);
        CompactDataBase();
        QCOMPARE(m_boxes->texts().last(), QStringLiteral("数据库压缩成功！系统即将关闭并重启。"));
        // ProcessRecorder captures process launches; a successful compaction starts exactly one,
        // the restart.
        QCOMPARE(started.started().size(), 1);
        QVERIFY(ProgramEnding());
        QCOMPARE(contents(frmDM->conQ), before);
        QVERIFY(!QFileInfo::exists(frmDM->DBPath + ".compact"));
    }

    void compactionFailureLeavesTheDatabaseOpen()
    {
        // A folder where the compacted copy would go: nothing can be written there.
        QVERIFY(QDir().mkpath(frmDM->DBPath + ".compact"));
        const QStringList before = contents(frmDM->conQ);
        ProcessRecorder started;
        m_boxes->answer(Messages::Ok);
        CompactDataBase();
        QCOMPARE(m_boxes->texts().last(), QStringLiteral("压缩数据库出错！"));
        QVERIFY(started.started().isEmpty());
        QVERIFY(!ProgramEnding());
        QVERIFY(frmDM->conQ.isOpen());
        QCOMPARE(contents(frmDM->conQ), before);
        frmDM->qryAll().exec("insert into Other (Type, Name) values ('数量单位', '桶')");
    }

    void serverDatabaseIsRefused()
    {
        if (!TestPgServer().valid())
            QSKIP("no test server");
        // The PostgreSQL connection replaces conQ only for this test and the embedded one is put
        // back at the end; both commands must refuse with the same text, open no window and start
        // no process.
        QSqlDatabase embedded = frmDM->conQ;
        frmDM->conQ = CreatePgDatabase("server");
        ProcessRecorder started;
        OpenBackupDataBase();
        CompactDataBase();
        QCOMPARE(m_boxes->shown().size(), 2);
        for (const Messages::Shown &s : m_boxes->shown())
            QCOMPARE(s.text, QStringLiteral("此功能只适用于本地数据库。服务器数据库请用 Basekeep 备份与恢复。"));
        QVERIFY(!frmBackupDataBase);
        QVERIFY(started.started().isEmpty());
        frmDM->conQ.close();
        frmDM->conQ = embedded;
        QSqlDatabase::removeDatabase("server");
    }

    void clearingAsksOnceAndRunsAllTicked()
    {
        QVERIFY(goodsCount() > 0);
        frmClearData = new TfrmClearData;
        auto *list = Find<QListWidget>(frmClearData, "lstClearData");
        // By default the first action is ticked and the goods action is not; the test ticks goods
        // so both actions run.
        QCOMPARE(list->item(0)->text(), QStringLiteral("清除工程资料"));
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
        QList<QListWidgetItem *> goods = list->findItems(QStringLiteral("清除货物资料"), Qt::MatchExactly);
        QCOMPARE(goods.size(), 1);
        QCOMPARE(goods[0]->checkState(), Qt::Unchecked);
        goods[0]->setCheckState(Qt::Checked);

        // Cancel at the single 警告 box runs nothing.
        m_boxes->answer(Messages::Cancel);
        click(frmClearData, "btnDel");
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown()[0].caption, QStringLiteral("警告"));
        QVERIFY(goodsCount() > 0);

        m_boxes->clear();
        m_boxes->answer(Messages::Ok);
        click(frmClearData, "btnDel");
        QCOMPARE(m_boxes->texts().last(), Cleared);
        QCOMPARE(m_boxes->shown().size(), 2);
        QCOMPARE(goodsCount(), 0);
        // T_Proj is emptied as well, because the pre-ticked first action runs together with the
        // goods action.
        QCOMPARE(frmDM->qryAll().scalar("select count(*) from T_Proj").toInt(), 0);
    }

    void clearingWithAFailingActionUndoesAll()
    {
        // Adds a ticked action whose SQL names a table that does not exist. With every action
        // ticked, the failing one leads to an error box and no success message, and the data stays
        // exactly as before, so the actions that did run are undone.
        frmDM->qryAll().exec("insert into ClearData (Action, F_Flag, SQL) values ('坏的', ?, 'delete from NoSuchTable')",
                             {true});
        const QStringList before = contents(frmDM->conQ);
        frmClearData = new TfrmClearData;
        auto *list = Find<QListWidget>(frmClearData, "lstClearData");
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Checked);
        m_boxes->answer(Messages::Ok);
        click(frmClearData, "btnDel");
        QCOMPARE(m_boxes->shown().size(), 2);
        QCOMPARE(m_boxes->shown()[1].icon, Icon::Error);
        QVERIFY(!m_boxes->texts().contains(Cleared));
        QCOMPARE(contents(frmDM->conQ), before);
    }
};

QTEST_MAIN(TestBackupDataBase)
#include "tst_backupdatabase.moc"
