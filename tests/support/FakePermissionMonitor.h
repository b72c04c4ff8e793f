#pragma once

#include "model/PermissionMonitoring.h"

namespace quadrel::test {

/// A permission monitor the test polls by hand: `poll()` runs one check,
/// `expire()` gives up as the real one does after its last check.
class FakePermissionMonitor : public PermissionMonitoring {
public:
    int startCalls = 0;
    int stopCalls = 0;

    void start(std::function<bool()> isAvailableCheck, std::function<void()> onGranted,
               std::function<void()> onExpired) override {
        ++startCalls;
        m_check = std::move(isAvailableCheck);
        m_onGranted = std::move(onGranted);
        m_onExpired = std::move(onExpired);
        poll();
    }

    void stop() override {
        ++stopCalls;
        clear();
    }

    bool isPolling() const { return static_cast<bool>(m_check); }

    /// One check: calls onGranted (once) when it succeeds.
    void poll() {
        if (m_check && m_check()) {
            auto granted = std::move(m_onGranted);
            clear();
            granted();
        }
    }

    void expire() {
        if (!m_check)
            return;
        auto expired = std::move(m_onExpired);
        clear();
        expired();
    }

private:
    void clear() {
        m_check = nullptr;
        m_onGranted = nullptr;
        m_onExpired = nullptr;
    }

    std::function<bool()> m_check;
    std::function<void()> m_onGranted;
    std::function<void()> m_onExpired;
};

} // namespace quadrel::test
