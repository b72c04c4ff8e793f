/*
 * Hands one desktop snapshot to the callers that accept its age and reads a new one when it does
 * not fit. m_passMutex lets one pass run at a time, while m_mutex is held only for short looks at
 * the shared fields, so recentState, noteWritten and invalidate do not wait for the server. A
 * noted write hides that window from recentState until a later snapshot, whereas the stale mark is
 * read by snapshot alone.
 */
#include "platform/x11/X11SnapshotCache.h"

namespace quadrel {

X11SnapshotCache::X11SnapshotCache(std::shared_ptr<const XcbConnection> connection)
    : m_reader(std::move(connection)) {}

std::shared_ptr<const X11DesktopSnapshot>
X11SnapshotCache::snapshot(std::chrono::milliseconds maximumAge, Deadline deadline) {
    auto fresh = [&]() -> std::shared_ptr<const X11DesktopSnapshot> {
        std::lock_guard lock(m_mutex);
        if (m_latest && !m_stale &&
            std::chrono::steady_clock::now() - m_latest->takenAt <= maximumAge)
            return m_latest;
        return nullptr;
    };
    if (auto latest = fresh())
        return latest;
    std::lock_guard pass(m_passMutex);
    // A caller that waited for another pass finds its result here instead of reading again.
    if (auto latest = fresh())
        return latest;
    QHash<std::int32_t, SharedApplicationIcon> knownIcons;
    {
        std::lock_guard lock(m_mutex);
        if (m_latest)
            knownIcons = m_latest->icons;
    }
    auto taken = std::make_shared<const X11DesktopSnapshot>(
        readDesktopSnapshot(m_reader, deadline, knownIcons));
    std::lock_guard lock(m_mutex);
    m_latest = taken;
    m_stale = false;
    // Writes older than the snapshot no longer matter.
    for (auto it = m_writes.begin(); it != m_writes.end();)
        it = it.value() < taken->takenAt ? m_writes.erase(it) : std::next(it);
    return taken;
}

std::optional<X11ClientState>
X11SnapshotCache::recentState(xcb_window_t window, std::chrono::milliseconds maximumAge) const {
    std::lock_guard lock(m_mutex);
    if (!m_latest || std::chrono::steady_clock::now() - m_latest->takenAt > maximumAge ||
        m_writes.contains(window)) {
        return std::nullopt;
    }
    if (const X11ClientState* state = m_latest->client(window))
        return *state;
    return std::nullopt;
}

void X11SnapshotCache::noteWritten(xcb_window_t window) {
    std::lock_guard lock(m_mutex);
    // A later write replaces the earlier time: written at 100 and 300, the window stays hidden
    // after a snapshot taken at 200 and is cleared by one taken at 400.
    m_writes.insert(window, std::chrono::steady_clock::now());
}

void X11SnapshotCache::invalidate() {
    std::lock_guard lock(m_mutex);
    // The next pass reads afresh; the reads of a pass under way keep answering
    // from the moment it started.
    m_stale = true;
}

} // namespace quadrel
