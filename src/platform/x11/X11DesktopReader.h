#pragma once

#include "platform/x11/X11ClientState.h"
#include "platform/x11/XcbConnection.h"

#include <xcb/res.h>

#include <QHash>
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
    /// _NET_CURRENT_DESKTOP.
    std::optional<std::uint32_t> currentDesktop;
};

/// Which X client made each window, and the local process of each client.
struct X11ClientOwners {
    /// Resource base and mask of every client.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> clients;
    /// The local process of each client that has one, by resource base.
    QHash<std::uint32_t, std::int32_t> processes;

    /// The local process of the window's client; a negative stand-in for a
    /// client of another machine; none when no client owns the window.
    std::optional<std::int32_t> processOf(xcb_window_t window) const;
};

/// The EWMH window manager, as it announces itself.
struct X11WindowManager {
    QString name;
    QSet<xcb_atom_t> supported;
};

/// One client's state, or why it could not be read.
struct X11ClientRead {
    std::optional<X11ClientState> state;
    WindowOutcome failure = WindowFailure::refused;
};

/// Reads what the desktop publishes, in batches: every request of a batch is
/// sent before any reply is read, so a call costs one round trip for up to a
/// batch of windows, and the replies waiting in memory stay bounded.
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
    const std::shared_ptr<const XcbConnection>& sharedConnection() const { return m_connection; }

    /// The window manager named by _NET_SUPPORTING_WM_CHECK: unavailable when
    /// there is none, timedOut when the server did not answer in time.
    WindowResult<X11WindowManager> readWindowManager(Deadline deadline) const;
    /// The clients of _NET_CLIENT_LIST in the order of _NET_CLIENT_LIST_STACKING
    /// (either alone when the other is not set), and _NET_ACTIVE_WINDOW.
    std::optional<X11ClientList> readClientList(Deadline deadline) const;
    /// The state of each window, in the order given; a frame-detail read is
    /// made under a server grab, so that its parts agree.
    std::vector<X11ClientRead> readClients(const QList<xcb_window_t>& windows, Detail detail,
                                           Deadline deadline) const;
    /// The X-Resource requests that say which process made which window; send
    /// them with other requests and read them with readCreators.
    struct CreatorRequest {
        std::optional<xcb_res_query_clients_cookie_t> clients;
        std::optional<xcb_res_query_client_ids_cookie_t> processes;
    };
    CreatorRequest requestCreators() const;
    /// None without the X-Resource extension or its answer.
    std::optional<X11ClientOwners> readCreators(const CreatorRequest& request,
                                                Deadline deadline) const;
    /// The _NET_WM_ICON sizes of each window, in the order given, for as many
    /// of the first windows as one read may take in (maximumIconBytesPerRead):
    /// the rest are left for a later read.
    std::vector<std::optional<ApplicationIcon>> readIcons(const QList<xcb_window_t>& windows,
                                                          Deadline deadline) const;
    /// Icons asked for ahead, to be sent with other requests and read with
    /// readEarlyIcons: those of the first earlyIconBatch windows, each read
    /// up to earlyIconValues.
    struct EarlyIcons {
        QList<xcb_window_t> windows;
        std::vector<xcb_get_property_cookie_t> cookies;
    };
    EarlyIcons requestEarlyIcons(const QList<xcb_window_t>& windows) const;
    /// The icons that came whole, by window; a window whose icon is longer
    /// than the early read took is left out, to be read in full.
    QHash<xcb_window_t, std::optional<ApplicationIcon>> readEarlyIcons(const EarlyIcons& request,
                                                                       Deadline deadline) const;

    /// How many clients one batch of requests reads.
    static constexpr qsizetype clientBatch = 128;
    /// How many icons one batch of requests reads (each may take 2 MB).
    static constexpr qsizetype iconBatch = 8;
    /// How many icons are asked for ahead, and how much of each (512 KB: a
    /// 256 × 256 icon with its smaller sizes): as much as a batch of full reads.
    static constexpr qsizetype earlyIconBatch = 32;
    static constexpr std::uint32_t earlyIconValues = 128 * 1024;
    /// After this much icon data, a read takes no further icons.
    static constexpr std::uint64_t maximumIconBytesPerRead = 32 * 1024 * 1024;

private:
    std::vector<X11ClientRead> readClientBatch(const QList<xcb_window_t>& windows, Detail detail,
                                               Deadline deadline) const;
    /// Adds the bytes of icon data it read to `bytesRead`.
    std::vector<std::optional<ApplicationIcon>> readIconBatch(const QList<xcb_window_t>& windows,
                                                              Deadline deadline,
                                                              std::uint64_t& bytesRead) const;

    std::shared_ptr<const XcbConnection> m_connection;
};

} // namespace quadrel
