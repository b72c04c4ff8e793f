#pragma once

#include "model/PermissionMonitoring.h"

#include <QTimer>

#include <chrono>
#include <functional>

namespace quadrel {

/// After the user was asked for window control, checks every `checkInterval`
/// whether it was granted, at most `maximumChecks` times, and then reports
/// once: granted or expired. Main thread only.
class AvailabilityMonitor : public PermissionMonitoring {
public:
    explicit AvailabilityMonitor(
        std::chrono::milliseconds checkInterval = std::chrono::milliseconds(500),
        int maximumChecks = 240);

    void start(std::function<bool()> isAvailableCheck, std::function<void()> onGranted,
               std::function<void()> onExpired) override;
    void stop() override;

    /// A poll is running.
    bool isMonitoring() const { return m_timer.isActive(); }

private:
    void check();
    void finish(bool granted);

    std::chrono::milliseconds m_checkInterval;
    int m_maximumChecks;
    QTimer m_timer;
    int m_checksMade = 0;
    std::function<bool()> m_isAvailableCheck;
    std::function<void()> m_onGranted;
    std::function<void()> m_onExpired;
};

} // namespace quadrel
