#pragma once

// What the tests of a desktop that keeps Quadrel waiting share: a frame
// clock that tells how long the application's event loop stood still, and
// another process held stopped for a while.

#include "support/Eventually.h"

#include <QApplication>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <sys/types.h>

namespace quadrel::test {

/// The top-level widget of this name, when it is shown.
inline QWidget* visibleTopLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

/// Ticks of a 100 ms timer on this thread, as a frame clock would tick.
class FrameClock {
public:
    using Clock = std::chrono::steady_clock;

    FrameClock() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_ticks.append(Clock::now()); });
        m_ticks.append(Clock::now());
        m_timer.start(std::chrono::milliseconds(100));
    }
    /// The longest the thread went without a tick, until now.
    Clock::duration longestGap() const {
        Clock::duration longest{};
        for (qsizetype i = 1; i < m_ticks.size(); ++i)
            longest = std::max(longest, m_ticks[i] - m_ticks[i - 1]);
        return std::max(longest, Clock::now() - m_ticks.last());
    }

private:
    QTimer m_timer;
    QList<Clock::time_point> m_ticks;
};

/// A process held stopped (SIGSTOP) from now on and let go (SIGCONT) after
/// `duration`, from a thread of its own, whatever this thread is doing.
class ProcessHold {
public:
    ProcessHold(qint64 pid, std::chrono::milliseconds duration)
        : m_pid(pid_t(pid)) {
        if (m_pid > 0 && ::kill(m_pid, SIGSTOP) == 0)
            m_release = std::thread([this, duration] {
                std::this_thread::sleep_for(duration);
                ::kill(m_pid, SIGCONT);
                m_released = true;
            });
    }
    ~ProcessHold() {
        if (m_release.joinable())
            m_release.join();
    }
    ProcessHold(const ProcessHold&) = delete;
    ProcessHold& operator=(const ProcessHold&) = delete;

    bool isHeld() const { return m_release.joinable(); }
    bool isReleased() const { return m_released; }

private:
    pid_t m_pid;
    std::atomic<bool> m_released = false;
    std::thread m_release;
};

} // namespace quadrel::test
