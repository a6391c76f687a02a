/*
 * Drives a job as a chain of asynchronous steps. runTool and launchTool start a client program
 * with QProcess and react to its end, and runWork runs a function on a QThread and reacts to the
 * thread's end. Each step's callback starts the next. m_process and m_thread are cleared before
 * the next step runs, so it can set them again. fail runs a registered cleanup before emitting
 * finished, succeed discards it, and the password file made for the first program serves the whole
 * job.
 */
#include "ServerTask.h"
#include "PgTools.h"
#include <QFileInfo>
#include <QThread>

namespace Basekeep {

ServerTask::ServerTask(const ServerLogin &login, QObject *parent) : QObject(parent), m_login(login) {}

ServerTask::~ServerTask()
{
    // Signals are cut first so that killing the program cannot call back into an object being
    // destroyed; the wait is limited to five seconds.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    // A driver call in progress cannot be interrupted, so destruction waits for the thread without
    // a limit.
    if (m_thread) {
        m_thread->disconnect(this);
        m_thread->wait();
        delete m_thread;
    }
}

void ServerTask::launchTool(const QString &what, const QString &tool, const QStringList &arguments,
                            const QString &database, std::function<void(const QString &)> done)
{
    emit progress(what);
    const QString program = FindPgTool(tool);
    if (program.isEmpty()) {
        done(QStringLiteral("找不到 PostgreSQL 客户端程序 %1，请先安装 PostgreSQL 客户端（postgresql-client）。").arg(tool));
        return;
    }
    // The password file is made once per job and reused by later programs; with an empty password
    // none is made and PGPASSFILE stays unset.
    if (!m_passwordFile && !m_login.password.isEmpty()) {
        auto file = std::make_unique<PasswordFile>();
        QString error;
        if (!file->create(m_login.password, &error)) {
            done(QStringLiteral("无法写入临时密码文件：%1").arg(error));
            return;
        }
        m_passwordFile = std::move(file);
    }
    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    // Only the error text is read; what a program prints otherwise is dropped.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setProcessEnvironment(
        PgToolEnvironment(m_login, database, m_passwordFile ? m_passwordFile->path() : QString()));
    // Only FailedToStart ends the step here; after other errors QProcess still emits finished,
    // which handles them.
    connect(m_process, &QProcess::errorOccurred, this, [this, tool, done](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            toolFinished(tool, done);
    });
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this, tool, done] { toolFinished(tool, done); });
    QProcess *process = m_process;
    process->start();
    // A program that failed to start has already been handed to done.
    if (m_process == process && process->state() != QProcess::NotRunning)
        emit toolStarted(process);
}

void ServerTask::toolFinished(const QString &tool, std::function<void(const QString &)> done)
{
    // m_process is cleared before done runs, because done may start the next program and store it
    // there.
    QProcess *process = m_process;
    m_process = nullptr;
    process->deleteLater();
    QString error;
    const QString output = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
    // Precedence: a program that never started, then one that crashed, then a non-zero exit. A
    // non-zero exit with nothing on stderr reports its exit code instead.
    if (process->error() == QProcess::FailedToStart)
        error = QStringLiteral("无法启动 %1：%2").arg(tool, process->errorString());
    else if (process->exitStatus() != QProcess::NormalExit)
        error = QStringLiteral("%1 意外终止。").arg(tool) + (output.isEmpty() ? QString() : "\n" + output);
    else if (process->exitCode() != 0)
        error = output.isEmpty() ? QStringLiteral("%1 失败，退出代码 %2。").arg(tool).arg(process->exitCode()) : output;
    done(error);
}

void ServerTask::runTool(const QString &what, const QString &tool, const QStringList &arguments,
                         const QString &database, Next next)
{
    launchTool(what, tool, arguments, database, [this, next](const QString &error) {
        if (error.isEmpty())
            next();
        else
            fail(error);
    });
}

void ServerTask::runWork(const QString &what, std::function<QString()> work, Next next)
{
    emit progress(what);
    auto error = std::make_shared<QString>();
    // The error lives in a shared pointer because the work writes it on the new thread and the
    // finished handler reads it here.
    m_thread = QThread::create([work, error] { *error = work(); });
    // finished is emitted on the new thread, so with this object as context the handler runs on
    // this object's thread.
    connect(m_thread, &QThread::finished, this, [this, error, next] {
        m_thread->deleteLater();
        m_thread = nullptr;
        if (error->isEmpty())
            next();
        else
            fail(*error);
    });
    m_thread->start();
}

void ServerTask::fail(const QString &error)
{
    if (m_cleanup) {
        // The cleanup is taken out before it runs, so it runs at most once, and the first error is
        // the one emitted when it calls next.
        auto cleanup = std::move(m_cleanup);
        m_cleanup = nullptr;
        cleanup([this, error] { emit finished(false, error); });
        return;
    }
    emit finished(false, error);
}

void ServerTask::succeed()
{
    // Dropping the cleanup on success keeps whatever the job made.
    m_cleanup = nullptr;
    emit finished(true, QString());
}

} // namespace Basekeep
