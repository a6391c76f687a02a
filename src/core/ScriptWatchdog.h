#pragma once
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

// Scripts are the operator's own (cost formulas, report expressions): one
// that never ends ("while(1){}") must not freeze the program. Between arm()
// and disarm() an evaluation may run for limitMs; past that the watchdog
// interrupts the engine from a thread of its own, and the evaluation ends
// with an error. One watchdog serves any number of evaluations in turn;
// arming costs no system call, so it may guard every expression of a report.
class ScriptWatchdog {
public:
    explicit ScriptWatchdog(int limitMs);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog &) = delete;
    ScriptWatchdog &operator=(const ScriptWatchdog &) = delete;

    // An evaluation of engine starts now.
    void arm(QJSEngine &engine);
    // It ended (in time or not); the engine is no longer watched.
    void disarm();
    // The time ran out for an evaluation since the watchdog was made; the
    // engine stays interrupted until the caller clears it.
    bool fired() const { return m_fired.load(); }
    int limitMs() const { return m_limitMs; }

private:
    void watch();

    const int m_limitMs;
    std::atomic<QJSEngine *> m_engine{nullptr};
    std::atomic<qint64> m_armedAt{0}; // steady-clock ns; 0 while disarmed
    std::atomic<bool> m_fired{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

// How long one formula or report expression may run.
constexpr int ScriptTimeLimitMs = 3000;
