#include "ScriptWatchdog.h"
#include <QJSEngine>
#include <chrono>

namespace {

qint64 now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ScriptWatchdog::ScriptWatchdog(int limitMs) : m_limitMs(limitMs)
{
}

ScriptWatchdog::~ScriptWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void ScriptWatchdog::arm(QJSEngine &engine)
{
    m_engine.store(&engine);
    m_armedAt.store(now());
    // The thread starts with the first evaluation: a report without
    // expressions costs none.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { watch(); });
}

void ScriptWatchdog::disarm()
{
    // Once this returns the watchdog no longer touches the engine, which the
    // caller may then destroy.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_armedAt.store(0);
}

// Sleeps until the armed evaluation's time is up (or a whole limit while
// none is armed), then looks again: arming anew only moves the deadline on,
// so the evaluating thread never has to wake this one.
void ScriptWatchdog::watch()
{
    const qint64 limit = qint64(m_limitMs) * 1000000;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        qint64 armedAt = m_armedAt.load();
        const qint64 t = now();
        if (armedAt != 0 && t - armedAt >= limit) {
            // Unless the evaluation was disarmed or armed anew meanwhile.
            if (m_armedAt.compare_exchange_strong(armedAt, 0)) {
                m_fired.store(true);
                m_engine.load()->setInterrupted(true);
            }
            continue;
        }
        const qint64 wait = armedAt != 0 ? armedAt + limit - t : limit;
        m_wake.wait_for(lock, std::chrono::nanoseconds(wait));
    }
}
