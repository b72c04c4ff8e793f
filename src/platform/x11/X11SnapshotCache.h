#pragma once

#include "platform/x11/X11DesktopSnapshot.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace quadrel {

/// How long a pass over the whole desktop may wait for the server. It serves
/// every application at once, so one element's short timeout does not bound it.
inline constexpr std::chrono::milliseconds snapshotTimeout{2000};
inline Deadline snapshotDeadline() {
    return std::chrono::steady_clock::now() + snapshotTimeout;
}

/// Shares one desktop snapshot among the readers of one pass (the parallel
/// scans of a discovery) and tells when a window's entry may still be trusted:
/// only shortly after the pass, and never once the window has been written to.
/// Thread-safe.
class X11SnapshotCache {
public:
    explicit X11SnapshotCache(std::shared_ptr<const XcbConnection> connection);

    const X11DesktopReader& reader() const { return m_reader; }

    /// The latest snapshot when it is younger than `maximumAge`, else a new one.
    /// Callers that arrive while a pass runs wait for it and share it.
    std::shared_ptr<const X11DesktopSnapshot> snapshot(std::chrono::milliseconds maximumAge,
                                                       Deadline deadline);

    /// The entry of `window` in the latest snapshot, when that is younger than
    /// `maximumAge` and nothing was written to the window since.
    std::optional<X11ClientState> recentState(xcb_window_t window,
                                              std::chrono::milliseconds maximumAge) const;

    /// A request that changes the window went out: later reads go to the server.
    void noteWritten(xcb_window_t window);
    /// The desktop changed (clients came or went, another window became active):
    /// the next pass reads it afresh.
    void invalidate();

private:
    X11DesktopReader m_reader;
    std::mutex m_passMutex;
    mutable std::mutex m_mutex;
    std::shared_ptr<const X11DesktopSnapshot> m_latest;
    bool m_stale = false;
    QHash<xcb_window_t, std::chrono::steady_clock::time_point> m_writes;
};

} // namespace quadrel
