#include "platform/x11/X11DesktopSnapshot.h"

namespace quadrel {

std::int32_t X11DesktopSnapshot::ownerOf(xcb_window_t window) const {
    const X11ClientState* state = client(window);
    if (!state)
        return 0;
    if (state->transientFor != XCB_WINDOW_NONE && state->transientFor != window) {
        const X11ClientState* parent = client(state->transientFor);
        if (parent && parent->processIdentifier)
            return *parent->processIdentifier;
    }
    return state->processIdentifier.value_or(0);
}

QList<xcb_window_t> X11DesktopSnapshot::windowsOf(std::int32_t processIdentifier) const {
    QList<xcb_window_t> result;
    for (xcb_window_t window : topFirst)
        if (ownerOf(window) == processIdentifier)
            result.append(window);
    return result;
}

const X11ClientState* X11DesktopSnapshot::client(xcb_window_t window) const {
    auto it = clients.constFind(window);
    return it == clients.cend() ? nullptr : &*it;
}

void assignProcess(X11ClientState& state, const std::optional<X11ClientOwners>& owners) {
    // The server knows which process made a window; what the window says in
    // _NET_WM_PID is only a fallback (it names the process inside a sandbox,
    // or one on another machine).
    state.processIdentifier = owners ? owners->processOf(state.window) : std::nullopt;
    if (!state.processIdentifier)
        state.processIdentifier = state.declaredProcessIdentifier;
}

std::optional<X11DesktopSnapshot>
readDesktopSnapshot(const X11DesktopReader& reader, Deadline deadline,
                    const QHash<std::int32_t, SharedApplicationIcon>& knownIcons) {
    X11DesktopSnapshot snapshot;
    // Which process made which window needs no list: it comes with the list.
    const auto creatorRequest = reader.requestCreators();
    const auto list = reader.readClientList(deadline);
    const auto owners = reader.readCreators(creatorRequest, deadline);
    if (!list)
        return std::nullopt;
    snapshot.activeWindow = list->activeWindow;
    snapshot.currentDesktop = list->currentDesktop;
    // The icons of the applications the server names come with the windows:
    // one per process, from its topmost window.
    QList<xcb_window_t> earlyIconWindows;
    if (owners) {
        QSet<std::int32_t> processes;
        for (xcb_window_t window : std::as_const(list->topFirst)) {
            const std::optional<std::int32_t> process = owners->processOf(window);
            if (process && !knownIcons.contains(*process) && !processes.contains(*process)) {
                processes.insert(*process);
                earlyIconWindows.append(window);
            }
        }
    }
    const auto earlyIconRequest = reader.requestEarlyIcons(earlyIconWindows);
    const auto reads = reader.readClients(list->topFirst, X11DesktopReader::Detail::full, deadline);
    auto earlyIcons = reader.readEarlyIcons(earlyIconRequest, deadline);
    for (qsizetype i = 0; i < list->topFirst.size(); ++i) {
        if (!reads[i].state)
            continue;
        X11ClientState state = *reads[i].state;
        assignProcess(state, owners);
        snapshot.topFirst.append(list->topFirst[i]);
        snapshot.clients.insert(list->topFirst[i], std::move(state));
    }

    // Icons: one per application, from its topmost window, fetched once.
    QList<xcb_window_t> iconWindows;
    QList<std::int32_t> iconOwners;
    for (xcb_window_t window : snapshot.topFirst) {
        const std::int32_t owner = snapshot.ownerOf(window);
        if (owner == 0 || snapshot.icons.contains(owner) || iconOwners.contains(owner))
            continue;
        if (auto known = knownIcons.constFind(owner); known != knownIcons.cend()) {
            snapshot.icons.insert(owner, *known);
            continue;
        }
        if (auto early = earlyIcons.find(window); early != earlyIcons.end()) {
            snapshot.icons.insert(
                owner, *early ? std::make_shared<const ApplicationIcon>(std::move(**early))
                              : SharedApplicationIcon{});
            continue;
        }
        iconWindows.append(window);
        iconOwners.append(owner);
    }
    // Those past what one read takes in get theirs at a later read.
    const auto icons = reader.readIcons(iconWindows, deadline);
    for (qsizetype i = 0; i < qsizetype(icons.size()); ++i)
        snapshot.icons.insert(
            iconOwners[i], icons[i] ? std::make_shared<const ApplicationIcon>(std::move(*icons[i]))
                                    : SharedApplicationIcon{});
    // Its age counts from when it was complete: a slow server must not leave
    // the pass that waited for it without a snapshot.
    snapshot.takenAt = std::chrono::steady_clock::now();
    return snapshot;
}

} // namespace quadrel
