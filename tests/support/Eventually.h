#pragma once

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <functional>

namespace quadrel::test {

/// Asks `condition` every 10 ms until it holds or `timeout` passes; whether it held.
/// For conditions that other processes make true (no event loop is run).
inline bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        QThread::msleep(10);
    }
    return true;
}

/// Processes this thread's events until `condition` holds or `timeout`
/// passes; whether it held.
inline bool processUntil(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace quadrel::test
