#pragma once

#include "platform/Accessibility.h"
#include "platform/RunningApplicationAccessing.h"
#include "split/WindowRecords.h"
#include "window_control/AXElement.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>

namespace quadrel {

/// Brings arranged windows in front of all others, off the main thread: each
/// window gets keyboard focus, its application is activated (waiting at most
/// 0.25 s for it to become active), and it is raised.
class WindowForegroundBringer {
public:
    using Sleep = std::function<void(std::chrono::milliseconds)>;
    /// The running applications by process, looked up on the main thread beforehand.
    using Applications = QHash<std::int32_t, RunningApplication>;

    WindowForegroundBringer(Accessibility& accessibility, Sleep sleep)
        : m_accessibility(accessibility)
        , m_sleep(std::move(sleep)) {}

    /// The windows that were placed, last first, so the first ends up in front;
    /// the warnings of every window in the order they were handled.
    QStringList bringWindowsForward(const QList<WindowFrameOutcome<AXElementHandle>>& outcomes,
                                    const Applications& applications) const;

    /// Focus, activate the owner, raise; every step runs. Up to three sentences,
    /// each prefixed with the application name.
    QStringList bringForward(const WindowForegroundTarget<AXElementHandle>& target,
                             const Applications& applications) const;

    /// Gives the window keyboard focus; the reason when that failed.
    std::optional<QString> focusWindow(const AXElementHandle& element) const;

private:
    std::optional<QString> activateOwner(const AXElementHandle& element,
                                         const Applications& applications) const;

    Accessibility& m_accessibility;
    Sleep m_sleep;
};

} // namespace quadrel
