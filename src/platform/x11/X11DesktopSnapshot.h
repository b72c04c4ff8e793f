#pragma once

#include "platform/x11/X11DesktopReader.h"

#include <QHash>

#include <chrono>
#include <cstdint>

namespace quadrel {

/// Everything one pass read of the managed clients, at one moment.
struct X11DesktopSnapshot {
    std::chrono::steady_clock::time_point takenAt;
    xcb_window_t activeWindow = XCB_WINDOW_NONE;
    std::optional<std::uint32_t> currentDesktop;
    /// The clients that could be read, topmost first.
    QList<xcb_window_t> topFirst;
    QHash<xcb_window_t, X11ClientState> clients;
    /// The icon of each application's topmost window, by process.
    QHash<std::int32_t, SharedApplicationIcon> icons;

    /// The process a client belongs to: a transient window belongs to its
    /// parent's application; 0 when none is known.
    std::int32_t ownerOf(xcb_window_t window) const;
    /// The clients of a process, topmost first.
    QList<xcb_window_t> windowsOf(std::int32_t processIdentifier) const;
    const X11ClientState* client(xcb_window_t window) const;
};

/// Sets the process of a client from the X clients' processes (when the
/// server told them) or else from what the window says.
void assignProcess(X11ClientState& state, const std::optional<X11ClientOwners>& owners);

/// Reads the whole desktop in a constant number of round trips: the client
/// list; every client in full with the processes that made them; then the
/// icons of applications not in `knownIcons`.
/// None when the client list cannot be read.
std::optional<X11DesktopSnapshot>
readDesktopSnapshot(const X11DesktopReader& reader, Deadline deadline,
                    const QHash<std::int32_t, SharedApplicationIcon>& knownIcons);

} // namespace quadrel
