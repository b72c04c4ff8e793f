#pragma once

#include "platform/ApplicationIcon.h"
#include "split/Rect.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

namespace quadrel {

/// Longest window title anyone here keeps, in characters: titles come from
/// other applications and are cut to this.
inline constexpr int maximumTitleLength = 512;

/// The desktop's identifier of a window (an X window id on X11).
using WindowId = std::uint64_t;

/// What kind of window the desktop says it is.
enum class WindowKind {
    /// An ordinary top-level window.
    normal,
    /// A dialog, or a window that says it belongs to another.
    dialog,
    /// A palette, toolbar, torn-off menu or splash screen.
    utility,
    /// Part of the desktop itself or short-lived: panels, the desktop
    /// background, menus, tooltips, notifications, drag icons. Never listed.
    desktopPart,
};

/// The states that keep a window manager from moving a window.
struct WindowState {
    bool maximizedVertically = false;
    bool maximizedHorizontally = false;
    bool fullScreen = false;
    bool shaded = false;
    /// Held in a tiling layout, which decides its frame (sway, i3): it floats
    /// while placed.
    bool tiled = false;

    bool isPlain() const {
        return !maximizedVertically && !maximizedHorizontally && !fullScreen && !shaded && !tiled;
    }
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

/// Which outer sizes a window can take: steps of `increment` counted from
/// `base`, between `minimum` and `maximum` (a zero part is no limit).
struct SizeConstraints {
    QSizeF minimum{0, 0};
    QSizeF maximum{0, 0};
    QSizeF increment{0, 0};
    QSizeF base{0, 0};

    /// The frame a window manager that honours the constraints gives for
    /// `requested`: same origin, size rounded down to the steps, then held
    /// within minimum and maximum.
    Rect achievable(const Rect& requested) const;
    /// Minimum and maximum are equal: the size cannot change.
    bool isFixed() const;

    friend bool operator==(const SizeConstraints&, const SizeConstraints&) = default;
};

/// One managed window as one read of the desktop saw it.
struct WindowInfo {
    WindowId id = 0;
    /// The process of the application it belongs to (a dialog belongs to its
    /// parent's). A client of another machine gets a negative stand-in that is
    /// the same for all its windows.
    std::int32_t processIdentifier = 0;
    /// The application's stable identifier (desktop entry id, else its class); empty when none.
    QString applicationId;
    /// The application's name in the user's language; empty when none.
    QString applicationName;
    SharedApplicationIcon applicationIcon;
    QString title;
    WindowKind kind = WindowKind::normal;
    bool skipsTaskbar = false;
    bool isMinimized = false;
    /// On the workspace the user sees now (or on every workspace).
    bool isOnCurrentWorkspace = true;
    /// The frame the user sees: decorations in, client-side shadows out.
    Rect frame;
    SizeConstraints constraints;
    WindowState state;
    bool canMove = true;
    bool canResize = true;

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

/// Where a window stands, the states it is in and the sizes it can take.
struct WindowPlacement {
    Rect frame;
    WindowState state;
    SizeConstraints constraints;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

/// Every managed window, topmost first, and the active one, seen at one moment.
struct DesktopState {
    QList<WindowInfo> windows;
    std::optional<WindowId> activeWindow;

    const WindowInfo* window(WindowId id) const;
    friend bool operator==(const DesktopState&, const DesktopState&) = default;
};

/// A window became the active one.
struct WindowActivation {
    WindowId window = 0;
    std::int32_t processIdentifier = 0;
    /// The window is an ordinary one of its application (listed in task bars),
    /// so its application is one the user works in.
    bool isOrdinary = false;

    friend bool operator==(const WindowActivation&, const WindowActivation&) = default;
};

} // namespace quadrel
