#pragma once

#include "platform/WindowInfo.h"
#include "platform/x11/PropertyDecoders.h"
#include "platform/x11/SizeHints.h"
#include "platform/x11/X11ProtocolFlags.h"
#include "split/Rect.h"

#include <QString>

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace quadrel {

/// What a window's type says about it.
enum class X11WindowKind {
    normal,
    dialog,
    floating,
    dock,
    desktop,
    /// Menus, tooltips, notifications, drag icons: short-lived, never an application's window.
    ephemeral,
};

/// The _NET_WM_STATE flags of a window state, and back.
inline unsigned stateFlagsOf(const WindowState& state) {
    return (state.maximizedVertically ? maximizedVerticalState : 0u) |
           (state.maximizedHorizontally ? maximizedHorizontalState : 0u) |
           (state.fullScreen ? fullscreenState : 0u) | (state.shaded ? shadedState : 0u);
}
inline WindowState windowStateOf(unsigned flags) {
    return {bool(flags & maximizedVerticalState), bool(flags & maximizedHorizontalState),
            bool(flags & fullscreenState), bool(flags & shadedState)};
}

/// Everything read of one managed client window in one pass.
struct X11ClientState {
    xcb_window_t window = XCB_WINDOW_NONE;
    /// The process the window belongs to: the local process of the X client
    /// that made it, else (no X-Resource extension) what _NET_WM_PID says,
    /// else a negative stand-in for its X client.
    std::optional<std::int32_t> processIdentifier;
    /// What the window itself says in _NET_WM_PID (untrusted).
    std::optional<std::int32_t> declaredProcessIdentifier;
    /// _NET_WM_DESKTOP: its workspace, allDesktops for every one; none when unset.
    std::optional<std::uint32_t> desktop;
    std::optional<WindowClass> windowClass;
    /// _GTK_APPLICATION_ID, else _KDE_NET_WM_DESKTOP_FILE, cleaned and bounded.
    QString applicationId;
    QString title;
    /// The window type, and whether the window published one at all.
    X11WindowKind kind = X11WindowKind::normal;
    bool hasWindowType = false;
    xcb_window_t transientFor = XCB_WINDOW_NONE;
    unsigned states = 0;
    /// WM_STATE says Iconic.
    bool isIconic = false;
    /// _NET_WM_ALLOWED_ACTIONS, when the window manager publishes it.
    std::optional<bool> canMove;
    std::optional<bool> canResize;
    SizeHints sizeHints;
    FrameExtents frameExtents;
    FrameExtents clientSideExtents;
    std::optional<Strut> strut;
    /// The client window in root coordinates.
    Rect clientRect;

    bool isMinimized() const { return isIconic || (states & hiddenState); }
    /// Whether it can be moved, and resized. Window managers withdraw both
    /// actions while a window is maximized or full screen (xfwm4, Marco), but
    /// placing a window takes it out of those states first.
    bool isMovable() const;
    bool isResizable() const;
    /// Its kind for window control: an untyped window with a parent is a dialog.
    WindowKind windowKind() const;
    /// On `currentDesktop` or on all of them (a window that names none counts as shown).
    bool isOnDesktop(std::optional<std::uint32_t> currentDesktop) const;
    /// The outer sizes it can take, from its size hints and decorations.
    SizeConstraints constraints() const;
    /// The frame as the user sees it: decorations added, client-side shadows taken off.
    Rect outerFrame() const;
    /// The client rectangle that gives the window the outer frame `outer`.
    Rect clientRectForOuterFrame(const Rect& outer) const;

    friend bool operator==(const X11ClientState&, const X11ClientState&) = default;
};

} // namespace quadrel
