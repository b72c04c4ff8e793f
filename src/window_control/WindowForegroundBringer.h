#pragma once

#include "platform/WindowSystem.h"
#include "window_control/WindowRecords.h"

#include <QList>
#include <QStringList>

#include <chrono>

namespace quadrel {

/// Brings arranged windows in front of all others, off the main thread: each
/// window is made the active one (waiting at most 0.25 s for the window
/// manager to say so), then all are raised in order.
class WindowForegroundBringer {
public:
    static constexpr std::chrono::milliseconds activationWait{250};

    explicit WindowForegroundBringer(WindowSystem& windows)
        : m_windows(&windows) {}

    /// The windows that were placed, last first, so the first ends up in front;
    /// the warnings of every window in the order they were handled.
    QStringList bringWindowsForward(const QList<WindowFrameOutcome<WindowId>>& outcomes) const;

    /// Activates each window in turn and raises them in that order (the last
    /// ends on top). Per window up to three sentences (focus, owner, raise),
    /// each prefixed with the application name.
    QStringList bringForward(const QList<WindowForegroundTarget<WindowId>>& targets) const;

private:
    WindowSystem* m_windows;
};

} // namespace quadrel
