/*
 * Polls a caller-supplied condition from a repeating timer until it holds or the allowed checks
 * run out. When the condition already holds, start reports at once and no timer runs; otherwise it
 * stores the callbacks, and each timeout goes through check. On success or on the last attempt,
 * check hands over to finish, which ends the poll and then reports.
 */
#include "window_control/AvailabilityMonitor.h"

#include <algorithm>

namespace quadrel {

AvailabilityMonitor::AvailabilityMonitor(std::chrono::milliseconds checkInterval, int maximumChecks)
    : m_checkInterval(checkInterval)
    , m_maximumChecks(std::max(maximumChecks, 0)) {
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
}

void AvailabilityMonitor::start(std::function<bool()> isAvailableCheck,
                                std::function<void()> onGranted, std::function<void()> onExpired) {
    // Ends an earlier poll without calling either of its callbacks.
    stop();
    if (isAvailableCheck()) {
        onGranted();
        return;
    }
    m_isAvailableCheck = std::move(isAvailableCheck);
    m_onGranted = std::move(onGranted);
    m_onExpired = std::move(onExpired);
    m_checksMade = 0;
    // With no checks allowed it expires from the event loop, right after start returns.
    m_timer.start(m_maximumChecks == 0 ? std::chrono::milliseconds(0) : m_checkInterval);
}

void AvailabilityMonitor::stop() {
    m_timer.stop();
    m_isAvailableCheck = nullptr;
    m_onGranted = nullptr;
    m_onExpired = nullptr;
}

void AvailabilityMonitor::check() {
    if (m_maximumChecks == 0) {
        finish(false);
        return;
    }
    // Counted before testing: with a limit of 3, the third failed check expires, while a grant on
    // that check still wins.
    ++m_checksMade;
    if (m_isAvailableCheck())
        finish(true);
    else if (m_checksMade >= m_maximumChecks)
        finish(false);
}

void AvailabilityMonitor::finish(bool granted) {
    // Clear the state before calling back: the callback may start again.
    std::function<void()> callback = granted ? std::move(m_onGranted) : std::move(m_onExpired);
    stop();
    if (callback)
        callback();
}

} // namespace quadrel
