#pragma once
#include "ServerDatabase.h"
#include <QObject>
#include <QProcess>
#include <functional>
#include <memory>

class QThread;

namespace Basekeep {

class PasswordFile;

// One job of the administrator on the server (install, restore, backup) as a
// chain of steps that run one after the other without blocking the window:
// the PostgreSQL client programs through QProcess, work through the database
// driver on a thread of its own. The first step that fails ends the job with
// its error text.
class ServerTask : public QObject {
    Q_OBJECT
public:
    explicit ServerTask(const ServerLogin &login, QObject *parent = nullptr);
    ~ServerTask() override;
    virtual void start() = 0;

signals:
    void progress(const QString &what);   // a step begins: the busy indicator's text
    void toolStarted(QProcess *process);  // a client program has just been started
    void finished(bool ok, const QString &error);

protected:
    using Next = std::function<void()>;
    // Runs a client program with an argument list (no shell); the login and
    // the database reach it through its environment.
    void runTool(const QString &what, const QString &tool, const QStringList &arguments,
                 const QString &database, Next next);
    // Runs work off the window's thread; it returns an error text or "".
    void runWork(const QString &what, std::function<QString()> work, Next next);
    // Ends the job. A cleanup set before runs first (its own failure is not
    // reported over the first one).
    void fail(const QString &error);
    void succeed();
    void setCleanup(std::function<void(Next)> cleanup) { m_cleanup = std::move(cleanup); }
    // Like runTool, but hands the outcome to done instead of ending the job.
    void launchTool(const QString &what, const QString &tool, const QStringList &arguments,
                    const QString &database, std::function<void(const QString &error)> done);

    const ServerLogin m_login;

private:
    void toolFinished(const QString &tool, std::function<void(const QString &)> done);

    QProcess *m_process = nullptr;
    QThread *m_thread = nullptr;
    std::unique_ptr<PasswordFile> m_passwordFile;
    std::function<void(Next)> m_cleanup;
};

} // namespace Basekeep
