#pragma once

#include <QByteArray>
#include <QString>

namespace quadrel {

/// Whether the desktop session is a Wayland one (Quadrel then works through XWayland).
inline bool isWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

/// What a Wayland session means for the user, in one sentence.
inline constexpr const char* waylandNote =
    "In a Wayland session Quadrel arranges the windows that run through XWayland; "
    "Wayland-native windows are not seen yet.";

} // namespace quadrel
