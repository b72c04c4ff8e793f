#pragma once

#include <QByteArray>
#include <QString>

namespace quadrel {

/// Whether the desktop session is a Wayland one (Quadrel then works through XWayland).
inline bool isWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

/// What X11 control in a Wayland session means for the user, in one sentence.
inline constexpr const char* waylandNote =
    "Through XWayland Quadrel arranges only the windows that run through XWayland; "
    "Wayland-native windows are not seen.";

/// Which desktops Quadrel controls, and how, for the help.
inline constexpr const char* desktopsNote =
    "Quadrel arranges windows under X11 window managers (EWMH), under i3, and in sway "
    "sessions through sway's IPC socket. sway and i3 have no minimizing: windows Quadrel "
    "hides go to the scratchpad, and a window Quadrel places floats. In other Wayland "
    "sessions window control is unavailable; QUADREL_BACKEND=x11 reaches XWayland's windows. "
    "quadrel --diagnose names the backend it chose and why.";

} // namespace quadrel
