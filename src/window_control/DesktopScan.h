#pragma once

#include "platform/WindowInfo.h"
#include "split/Rect.h"
#include "window_control/ScreenSnapshot.h"
#include "window_control/WindowKey.h"
#include "window_control/WindowOwner.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace quadrel {

/// One window a scan found, before it has an identifier.
struct DiscoveredWindow {
    WindowKey key;
    std::int32_t processIdentifier = 0;
    QString applicationName;
    std::optional<QString> applicationId;
    SharedApplicationIcon icon;
    QString title;
    Rect frame;
    bool isFocused = false;
    WindowOwner owner;
};

/// What one read of the desktop offers for arranging.
struct DesktopScan {
    /// The eligible windows: application by application (most recent first,
    /// then by name), each application's focused window first, then the
    /// others topmost first.
    QList<DiscoveredWindow> windows;
    /// How many applications were looked at.
    qsizetype applicationCount = 0;
};

/// The ordinary applications other than `ownProcess` (those with a normal
/// window that task bars list) and their eligible windows.
DesktopScan scanDesktop(const DesktopState& desktop, const QList<ScreenSnapshot>& screens,
                        std::int32_t ownProcess, const QHash<std::int32_t, int>& recency);

/// A normal, unminimized window on the current workspace that does not cover
/// a whole screen and can be both moved and resized.
bool isEligibleWindow(const WindowInfo& window, const QList<ScreenSnapshot>& screens);

} // namespace quadrel
