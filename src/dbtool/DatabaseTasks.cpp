/*
 * Runs the two server jobs as chains of ServerTask steps, each step's callback starting the next.
 * An install first checks a given backup file with pg_restore --list. It then probes the server on
 * a worker thread and creates, fills, or drops and recreates the database, depending on the probe
 * and on the confirmation callback. A database made here gets a cleanup that drops it again if a
 * later step fails, and succeed discards that cleanup. A backup makes an owner-only .part file,
 * dumps into it with pg_dump and renames it over the target, with a cleanup that deletes the .part
 * file on failure.
 */
#include "DatabaseTasks.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Basekeep {

namespace {

// Given to createdb and dropdb so they connect to the maintenance database, never to the one they
// create or drop.
QString maintenanceOption()
{
    return QStringLiteral("--maintenance-db=") + MaintenanceDatabase;
}

} // namespace

// An empty backupFile stays empty and selects the delivered rows; any other path is made absolute
// against the current folder at construction.
InstallTask::InstallTask(const ServerLogin &login, const QString &database, const QString &backupFile,
                         ConfirmReplace confirmReplace, QObject *parent)
    : ServerTask(login, parent),
      m_database(database),
      m_backupFile(backupFile.isEmpty() ? QString() : QFileInfo(backupFile).absoluteFilePath()),
      m_confirmReplace(std::move(confirmReplace))
{
}

void InstallTask::start()
{
    if (m_backupFile.isEmpty()) {
        probe();
        return;
    }
    // An unreadable or foreign file is refused before anything on the server
    // is touched. "--" ends the options: no path is ever taken for one.
    runTool(QStringLiteral("正在检查备份文件…"), "pg_restore", {"--list", "--", m_backupFile}, QString(),
            [this] { probe(); });
}

void InstallTask::probe()
{
    // The state is shared because ProbeDatabase fills it on the worker thread and the handler
    // reads it back here. Login and name are copied so the work never touches this object.
    auto state = std::make_shared<DatabaseState>();
    const ServerLogin login = m_login;
    const QString database = m_database;
    runWork(QStringLiteral("正在连接服务器…"),
            [login, database, state] { return ProbeDatabase(login, database, state.get()); },
            [this, state] {
                // Example: no database leads to create, then fill; a database with no relations of
                // its own is filled in place; one with tables is dropped, created and filled only
                // if m_confirmReplace returns true, otherwise the job fails and leaves it as it
                // was.
                if (!state->exists)
                    create();
                else if (!state->holdsData)
                    fill();
                else if (m_confirmReplace(m_database))
                    drop();
                else
                    fail(QStringLiteral("服务器上的数据库“%1”已经存在并存有数据，没有替换。").arg(m_database));
            });
}

void InstallTask::drop()
{
    // No cleanup is set before dropdb: once it succeeds the old database is gone, and create
    // registers the cleanup for the new one.
    runTool(QStringLiteral("正在删除原有数据库…"), "dropdb", {maintenanceOption(), "--", m_database},
            QString(), [this] { create(); });
}

void InstallTask::create()
{
    runTool(QStringLiteral("正在创建数据库…"), "createdb",
            {maintenanceOption(), "--encoding=UTF8", "--template=template0", "--", m_database}, QString(),
            [this] {
                // The cleanup is registered only after createdb succeeded, so a failure can remove
                // only a database this task made. Its outcome is ignored, so the original error is
                // still the one reported.
                setCleanup([this](Next next) {
                    launchTool(QStringLiteral("正在清理…"), "dropdb",
                               {maintenanceOption(), "--if-exists", "--", m_database}, QString(),
                               [next](const QString &) { next(); });
                });
                fill();
            });
}

void InstallTask::fill()
{
    // Without a backup file the schema and rows go through the driver on a worker thread; with
    // one, pg_restore does the filling.
    if (m_backupFile.isEmpty()) {
        const ServerLogin login = m_login;
        const QString database = m_database;
        runWork(QStringLiteral("正在创建表并写入初始数据…"),
                [login, database] { return FillWithDeliveredRows(login, database); }, [this] { succeed(); });
        return;
    }
    // The connection text names no database, so pg_restore takes it from the
    // environment like the login: the name never passes through its parser.
    runTool(QStringLiteral("正在恢复备份…"), "pg_restore",
            {"--dbname=connect_timeout=10", "--no-owner", "--no-acl", "--single-transaction",
             "--exit-on-error", "--", m_backupFile},
            m_database, [this] { succeed(); });
}

// The target is made absolute here, so the folder to create and the .part path both derive from
// the same absolute path.
BackupTask::BackupTask(const ServerLogin &login, const QString &database, const QString &target,
                       QObject *parent)
    : ServerTask(login, parent), m_database(database), m_target(QFileInfo(target).absoluteFilePath())
{
}

void BackupTask::start()
{
    const QString folder = QFileInfo(m_target).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("无法创建文件夹 %1。").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // Example: a target of /data/Backup/db.backup is written first as /data/Backup/db.backup.part.
    const QString written = m_target + ".part";
    // A backup holds every operator's password hash: the owner's alone. The
    // file is made here so pg_dump writes into it with these permissions.
    QFile part(written);
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        fail(QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(written), part.errorString()));
        return;
    }
    part.close();
    // From here any failure, pg_dump's included, removes the partial dump; succeed after the
    // rename drops this cleanup.
    setCleanup([written](Next next) {
        QFile::remove(written);
        next();
    });
    runTool(QStringLiteral("正在备份数据库…"), "pg_dump", {"--format=custom", "--file=" + written},
            m_database, [this, written] { keep(written); });
}

// The finished dump takes the target's place in one step.
void BackupTask::keep(const QString &written)
{
    // When the rename fails, fail runs the cleanup that removes the .part file, and the message
    // carries errno's text.
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(m_target).constData()) != 0) {
        fail(QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(m_target),
                                                  QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    succeed();
}

} // namespace Basekeep
