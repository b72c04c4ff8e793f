#pragma once

#include "platform/x11/X11ClientState.h"
#include "platform/x11/XcbConnection.h"

#include <QList>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace quadrel {

/// The managed clients, topmost first, and the active one.
struct X11ClientList {
    QList<xcb_window_t> topFirst;
    xcb_window_t activeWindow = XCB_WINDOW_NONE;
};

/// The EWMH window manager, as it announces itself.
struct X11WindowManager {
    QString name;
    QSet<xcb_atom_t> supported;
};

/// One client's state, or the code that says why it could not be read.
struct X11ClientRead {
    std::optional<X11ClientState> state;
    AccessibilityErrorCode code = AccessibilityError::failure;
};

/// Reads what the desktop publishes, in batches: every request of a call is
/// sent before any reply is read, so a call costs one round trip however many
/// windows it covers.
class X11DesktopReader {
public:
    enum class Detail {
        /// Geometry, extents, hints and states: enough to move a window.
        frame,
        /// Everything discovery and the application list need.
        full,
    };

    explicit X11DesktopReader(std::shared_ptr<const XcbConnection> connection);

    const XcbConnection& connection() const { return *m_connection; }

    /// The window manager named by _NET_SUPPORTING_WM_CHECK; none without one.
    std::optional<X11WindowManager> readWindowManager(Deadline deadline) const;
    /// _NET_CLIENT_LIST_STACKING (else _NET_CLIENT_LIST) and _NET_ACTIVE_WINDOW.
    std::optional<X11ClientList> readClientList(Deadline deadline) const;
    /// The state of each window, in the order given.
    std::vector<X11ClientRead> readClients(const QList<xcb_window_t>& windows, Detail detail,
                                           Deadline deadline) const;
    /// The local process that created each window, from the X-Resource
    /// extension: for clients that do not publish _NET_WM_PID.
    std::vector<std::optional<std::int32_t>> readCreators(const QList<xcb_window_t>& windows,
                                                          Deadline deadline) const;
    /// The best _NET_WM_ICON of each window, in the order given.
    std::vector<std::optional<ApplicationIcon>> readIcons(const QList<xcb_window_t>& windows,
                                                          Deadline deadline) const;

private:
    std::shared_ptr<const XcbConnection> m_connection;
};

} // namespace quadrel
