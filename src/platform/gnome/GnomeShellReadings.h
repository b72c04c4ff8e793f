#pragma once

#include "platform/Screens.h"
#include "platform/WindowInfo.h"

#include <QDBusArgument>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace quadrel {

/// One window as the extension describes it.
struct GnomeWindow {
    WindowId id = 0;
    QString title;
    /// The sandboxed app id, else the GTK application id, else the class
    /// (a Wayland client's app id).
    QString applicationId;
    std::int32_t processIdentifier = 0;
    /// The frame the user sees (client-side shadows out).
    Rect frame;
    bool minimized = false;
    bool maximizedHorizontally = false;
    bool maximizedVertically = false;
    bool fullScreen = false;
    bool onCurrentWorkspace = true;
    bool skipsTaskbar = false;
    bool canMove = true;
    bool canResize = true;
    bool focused = false;
    /// On screen: placed by the Shell (which it is not yet when it is first
    /// listed) and not minimized.
    bool shown = true;
    /// An X client through XWayland: its X window, and how much wider and
    /// taller its frame is than the area the client draws.
    std::optional<std::uint32_t> xWindow;
    double extraWidth = 0;
    double extraHeight = 0;

    WindowState state() const;
    friend bool operator==(const GnomeWindow&, const GnomeWindow&) = default;
};

/// ListWindows' answer: the windows topmost first and the one with the focus.
struct GnomeWindowList {
    QList<GnomeWindow> windows;
    std::optional<WindowId> focused;
};

/// The most windows a ListWindows answer is read for: more than any desktop
/// holds, and those past it are left out.
inline constexpr qsizetype maximumGnomeWindows = 4096;

/// One window's a{sv}; none when it has no id or no frame.
std::optional<GnomeWindow> readGnomeWindow(const QVariant& description);
/// Windows described field by field (a{sv} of arrays: each field's values in
/// one array, the windows in the same order in each), each read as
/// `readGnomeWindow` reads one; none when the fields' arrays differ in length
/// or hold anything but values of a basic type.
std::optional<QList<GnomeWindow>> readGnomeWindowColumns(const QDBusArgument& columns);
/// ListWindows' three arguments (the first `maximumGnomeWindows` windows);
/// none when they are not that.
std::optional<GnomeWindowList> readGnomeWindowList(const QVariantList& arguments);

/// One monitor and its work area.
struct GnomeMonitor {
    Rect frame;
    Rect workArea;
    bool primary = false;
    bool current = false;

    friend bool operator==(const GnomeMonitor&, const GnomeMonitor&) = default;
};

/// GetMonitors' answer, in the Shell's order.
QList<GnomeMonitor> readGnomeMonitors(const QVariantList& arguments);
/// The monitors with their usable areas, the primary one first.
QList<ScreenGeometry> screenGeometries(const QList<GnomeMonitor>& monitors);

/// A (iiii) rectangle.
std::optional<Rect> readGnomeRect(const QVariant& argument);

} // namespace quadrel
