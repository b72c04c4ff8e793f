/*
 * Describes a process from a snapshot of its windows, and hides, shows or activates it by messages
 * to the root window. Apart from isTerminated(), which asks the kernel, each query and action of
 * the class takes its own snapshot through currentSnapshot(). An action reports whether its
 * requests could be sent, not whether the window manager obeyed, and then invalidates the shared
 * cache, whose snapshot predates them. The description is handed in at construction and does not
 * follow later windows.
 */
#include "platform/x11/X11RunningApplication.h"

#include <algorithm>
#include <cerrno>
#include <signal.h>

namespace quadrel {

namespace {

using namespace std::chrono_literals;
constexpr auto requestTimeout = 500ms;
constexpr std::uint32_t sourceTool = 2;
constexpr std::uint32_t iconicState = 3;

Deadline deadline() {
    return std::chrono::steady_clock::now() + requestTimeout;
}

} // namespace

X11ApplicationDescription describeApplication(const X11DesktopSnapshot& snapshot,
                                              std::int32_t processIdentifier,
                                              const DesktopEntryIndex& entries) {
    X11ApplicationDescription description;
    std::optional<DesktopEntry> entry;
    std::optional<QString> className;
    for (xcb_window_t window : snapshot.windowsOf(processIdentifier)) {
        // Dereferenced unchecked, here and below: windowsOf() must name only windows that the
        // snapshot holds.
        const X11ClientState& state = *snapshot.client(window);
        if (!entry)
            entry = entries.match(state.applicationId, state.windowClass);
        if (!className && state.windowClass && !state.windowClass->className.isEmpty())
            className = state.windowClass->className;
        // Docks and desktops may lend their identity above but do not count for the policy: a
        // process with nothing else stays prohibited.
        if (state.kind == X11WindowKind::dock || state.kind == X11WindowKind::desktop)
            continue;
        // The policy only rises, whatever the order of the windows: a dialog gives accessory and a
        // standard window after it regular, while a dialog after a standard window changes
        // nothing.
        if (state.subrole() == QLatin1String("AXStandardWindow") &&
            !(state.states & skipTaskbarState))
            description.activationPolicy = ActivationPolicy::regular;
        else if (description.activationPolicy == ActivationPolicy::prohibited)
            description.activationPolicy = ActivationPolicy::accessory;
    }
    if (entry) {
        description.bundleIdentifier = entry->id;
        // An entry without a name still gives the identifier; the name then falls back to the
        // class, which may be none.
        description.localizedName = entry->name.isEmpty() ? className : entry->name;
    } else if (className) {
        description.bundleIdentifier = className;
        description.localizedName = className;
    }
    description.icon = snapshot.icons.value(processIdentifier);
    if (!description.icon && entry && !entry->iconName.isEmpty()) {
        // Only the icon's theme name is stored here, no image is loaded.
        auto themed = std::make_shared<ApplicationIcon>();
        themed->themeIconName = entry->iconName;
        description.icon = std::move(themed);
    }
    return description;
}

X11RunningApplication::X11RunningApplication(std::shared_ptr<X11SnapshotCache> cache,
                                             ServerTime serverTime, std::int32_t processIdentifier,
                                             X11ApplicationDescription description)
    : m_cache(std::move(cache))
    , m_serverTime(std::move(serverTime))
    , m_processIdentifier(processIdentifier)
    , m_description(std::move(description)) {}

std::shared_ptr<const X11DesktopSnapshot> X11RunningApplication::currentSnapshot() const {
    return m_cache->snapshot(0ms, snapshotDeadline());
}

bool X11RunningApplication::isTerminated() const {
    // Signal 0 sends nothing and only checks that the process exists. A failure with EPERM means
    // that it runs under another user, so ESRCH alone counts as gone.
    return ::kill(m_processIdentifier, 0) != 0 && errno == ESRCH;
}

bool X11RunningApplication::isHidden() const {
    const auto snapshot = currentSnapshot();
    const QList<xcb_window_t> windows = snapshot->windowsOf(m_processIdentifier);
    // std::all_of is true for an empty list, which would make a process without windows hidden.
    if (windows.isEmpty())
        return false;
    return std::all_of(windows.begin(), windows.end(), [&](xcb_window_t window) {
        return snapshot->client(window)->isMinimized();
    });
}

bool X11RunningApplication::isActive() const {
    const auto snapshot = currentSnapshot();
    return snapshot->activeWindow != XCB_WINDOW_NONE &&
           snapshot->ownerOf(snapshot->activeWindow) == m_processIdentifier;
}

bool X11RunningApplication::hide() {
    const auto snapshot = currentSnapshot();
    const QList<xcb_window_t> windows = snapshot->windowsOf(m_processIdentifier);
    const XcbConnection& c = m_cache->reader().connection();
    if (windows.isEmpty() || c.isBroken())
        return false;
    for (xcb_window_t window : windows)
        if (!snapshot->client(window)->isMinimized())
            c.sendRootMessage(window, c.atom(X11Atom::WM_CHANGE_STATE), {iconicState, 0, 0, 0, 0});
    m_cache->invalidate();
    return true;
}

bool X11RunningApplication::unhide() {
    const auto snapshot = currentSnapshot();
    const QList<xcb_window_t> windows = snapshot->windowsOf(m_processIdentifier);
    if (windows.isEmpty() || m_cache->reader().connection().isBroken())
        return false;
    // One deadline for all the windows: with three minimized ones, the reads of the server's time
    // share 500 ms instead of taking up to 500 ms each.
    const Deadline until = deadline();
    // Bottom first, so that the topmost window ends up in front again.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (snapshot->client(*it)->isMinimized())
            activateWindow(*it, until);
    m_cache->invalidate();
    return true;
}

bool X11RunningApplication::activate() {
    const auto snapshot = currentSnapshot();
    const QList<xcb_window_t> windows = snapshot->windowsOf(m_processIdentifier);
    if (windows.isEmpty() || m_cache->reader().connection().isBroken())
        return false;
    // The list runs from the topmost window down, so this raises the one last in front.
    activateWindow(windows.first(), deadline());
    m_cache->invalidate();
    return true;
}

void X11RunningApplication::activateWindow(xcb_window_t window, Deadline until) const {
    const XcbConnection& c = m_cache->reader().connection();
    // Without a time source, or without an answer by `until`, the request still goes out with
    // XCB_CURRENT_TIME, which a window manager may treat as less recent than the user's last
    // input.
    const xcb_timestamp_t time =
        m_serverTime ? m_serverTime(until).value_or(XCB_CURRENT_TIME) : XCB_CURRENT_TIME;
    c.sendRootMessage(window, c.atom(X11Atom::_NET_ACTIVE_WINDOW), {sourceTool, time, 0, 0, 0});
}

} // namespace quadrel
