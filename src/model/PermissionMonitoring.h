#pragma once

#include <functional>

namespace quadrel {

/// Polls for the permission to control windows after the user was asked for
/// it. Main thread only; every callback is called on the main thread.
class PermissionMonitoring {
public:
    virtual ~PermissionMonitoring() = default;

    /// Cancels any earlier polling. Calls onGranted at once, before returning,
    /// when isAvailableCheck already answers yes; otherwise keeps checking and
    /// later calls exactly one of onGranted and onExpired, once, unless it is
    /// stopped or started again first.
    virtual void start(std::function<bool()> isAvailableCheck, std::function<void()> onGranted,
                       std::function<void()> onExpired) = 0;

    /// Ends any polling; neither of its callbacks is called afterwards.
    virtual void stop() = 0;
};

} // namespace quadrel
