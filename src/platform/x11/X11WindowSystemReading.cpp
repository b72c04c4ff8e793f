// Reading the desktop: the whole of it through a mirror kept current by the
// event watcher's notes, and single windows in one batch each.
#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/X11ApplicationIdentity.h"

namespace quadrel {

namespace {

using Detail = X11DesktopReader::Detail;

} // namespace

// Throws away the mirror and its description, so that the next readDesktop finds neither and reads
// the whole desktop again. Holding m_readMutex makes it wait for a read in progress, which would
// otherwise lose the mirror under its hands.
void X11WindowSystem::forgetMirror() {
    std::lock_guard lock(m_readMutex);
    m_mirror.reset();
    m_mirrorState.reset();
    // Always m_readMutex first and m_mutex second, as in a whole read; the reverse order in one
    // place could lock two threads against each other.
    std::lock_guard iconLock(m_mutex);
    m_icons.clear();
}

// Brings the mirror up to date when there is one, and falls back to a whole read when that returns
// false. Both attempts share one deadline, so the second has only the time the first left over.
// The deadline starts once m_readMutex is held: waiting for another thread's read does not count
// against it.
WindowResult<DesktopState> X11WindowSystem::readDesktop(std::chrono::milliseconds timeout) {
    if (m_connection->isBroken())
        return WindowFailure::unavailable;
    std::lock_guard lock(m_readMutex);
    const Deadline deadline = deadlineIn(timeout);
    if (m_mirror && m_mirrorState && updateMirror(deadline))
        return *m_mirrorState;
    return readWholeDesktop(deadline);
}

// Applies the changes the watcher noted to the mirror. Call it with m_readMutex held and m_mirror
// set. False means that the mirror cannot be patched and a whole read is needed; it may come when
// part of the mirror has already been changed.
bool X11WindowSystem::updateMirror(Deadline deadline) {
    // One round trip on the watcher's connection: once its own notice is
    // back, every change made before has been noted.
    if (!m_events || !m_events->serverTime(deadline))
        return false;
    const X11EventWatcher::Changes changes = m_events->takeChanges();
    bool changed = false;
    if (changes.desktop) {
        const auto list = m_reader->readClientList(deadline);
        if (!list)
            return false;
        const QSet<xcb_window_t> listed(list->topFirst.begin(), list->topFirst.end());
        // The windows are the same when every listed one is known and the counts agree. With 1, 2,
        // 3 known, a list of 1, 2 fails on the count and a list of 1, 2, 4 fails on the unknown 4.
        const QSet<xcb_window_t> known(m_mirror->topFirst.begin(), m_mirror->topFirst.end());
        // Clients came or went: read them all (and watch the new ones).
        if (!known.contains(listed) || listed.size() != qsizetype(m_mirror->clients.size()))
            return false;
        // The same windows, perhaps stacked differently: the states already held for them stay,
        // and only order, active window and workspace are replaced.
        m_mirror->topFirst = list->topFirst;
        m_mirror->activeWindow = list->activeWindow;
        m_mirror->currentDesktop = list->currentDesktop;
        changed = true;
    }
    // Windows the watcher saw change, and those first watched during the last whole read. Notes
    // about windows outside the mirror are skipped.
    QList<xcb_window_t> stale;
    for (xcb_window_t window : changes.windows + m_unconfirmed)
        if (m_mirror->clients.contains(window))
            stale.append(window);
    if (!stale.isEmpty()) {
        // Asked before the clients are read and collected after them, so that this answer can
        // travel while theirs do.
        const auto creators = m_reader->requestCreators();
        const auto reads = m_reader->readClients(stale, Detail::full, deadline);
        const auto owners = m_reader->readCreators(creators, deadline);
        for (const X11ClientRead& read : reads) {
            if (!read.state)
                return false;
            X11ClientState state = *read.state;
            assignProcess(state, owners);
            m_mirror->clients.insert(state.window, std::move(state));
        }
        changed = true;
    }
    // Cleared only now that each of them has been read again; an early return above leaves the set
    // as it was.
    m_unconfirmed.clear();
    if (changed)
        m_mirrorState = describeDesktop(*m_mirror);
    return true;
}

// Reads everything and replaces the mirror; m_readMutex must be held. The watcher's notes are
// emptied before the reading starts, not after: a change that arrives meanwhile stays noted and is
// picked up by the next updateMirror.
WindowResult<DesktopState> X11WindowSystem::readWholeDesktop(Deadline deadline) {
    if (m_events)
        m_events->takeChanges();
    // Copied, so that m_mutex is free while the server is read: isAvailable takes it on the
    // object's thread, which must not wait on the server.
    QHash<std::int32_t, SharedApplicationIcon> knownIcons;
    {
        std::lock_guard lock(m_mutex);
        knownIcons = m_icons;
    }
    auto snapshot = readDesktopSnapshot(*m_reader, deadline, knownIcons);
    if (!snapshot)
        return m_connection->isBroken() ? WindowFailure::unavailable : WindowFailure::timedOut;
    {
        // Only the applications still running keep their icons.
        std::lock_guard lock(m_mutex);
        m_icons = snapshot->icons;
    }
    if (m_events) {
        // The watcher is told only the difference. With 1 and 2 in the old mirror and 2 and 3 in
        // the snapshot, 3 is added and 1 is gone. Without an old mirror every window is added.
        // This needs the old mirror, so it comes before the replacement below.
        QList<xcb_window_t> added, gone;
        for (xcb_window_t window : std::as_const(snapshot->topFirst))
            if (!m_mirror || !m_mirror->clients.contains(window))
                added.append(window);
        if (m_mirror)
            for (xcb_window_t window : std::as_const(m_mirror->topFirst))
                if (!snapshot->clients.contains(window))
                    gone.append(window);
        m_events->forget(gone);
        m_events->watch(added);
        // Their changes are seen from when the watcher's selection takes
        // effect: read them once more at the next read, after its sync.
        m_unconfirmed = QSet<xcb_window_t>(added.begin(), added.end());
    }
    // Described before the move, which leaves the snapshot without its contents.
    m_mirrorState = describeDesktop(*snapshot);
    m_mirror = std::move(snapshot);
    return *m_mirrorState;
}

// Turns a snapshot into the window list handed to callers, in the snapshot's front-to-back order.
// Each window in topFirst must have a client in the snapshot, as the pointer is followed
// unchecked; updateMirror keeps this by comparing the two sets before it takes a new order.
DesktopState X11WindowSystem::describeDesktop(const X11DesktopSnapshot& snapshot) const {
    DesktopState desktop;
    QHash<std::int32_t, X11ApplicationDescription> applications;
    for (xcb_window_t window : snapshot.topFirst) {
        const X11ClientState& client = *snapshot.client(window);
        WindowInfo info;
        info.id = window;
        info.processIdentifier = snapshot.ownerOf(window);
        // Windows of one process share a description, worked out at the first of them. The
        // iterator is looked up anew for each window because an insertion may invalidate older
        // ones.
        auto application = applications.constFind(info.processIdentifier);
        if (application == applications.cend())
            application = applications.insert(
                info.processIdentifier,
                describeApplication(snapshot, info.processIdentifier, m_entries.get()));
        info.applicationId = application->identifier.value_or(QString());
        info.applicationName = application->name.value_or(QString());
        info.applicationIcon = application->icon;
        info.title = client.title;
        info.kind = client.windowKind();
        info.skipsTaskbar = client.states & skipTaskbarState;
        info.isMinimized = client.isMinimized();
        info.isOnCurrentWorkspace = client.isOnDesktop(snapshot.currentDesktop);
        info.frame = client.outerFrame();
        info.constraints = client.constraints();
        info.state = windowStateOf(client.states);
        info.canMove = client.isMovable();
        info.canResize = client.isResizable();
        desktop.windows.append(std::move(info));
    }
    if (snapshot.activeWindow != XCB_WINDOW_NONE)
        desktop.activeWindow = snapshot.activeWindow;
    return desktop;
}

// An empty optional means no answer came; XCB_WINDOW_NONE means the server answered and no window
// is active. readActiveWindow turns the first into a timeout and the second into a valid empty
// result.
std::optional<xcb_window_t> X11WindowSystem::readActive(Deadline deadline) const {
    const XcbConnection& c = *m_connection;
    auto active = c.reply<xcb_get_property_reply_t>(
        requestProperty(c, c.root(), c.atom(X11Atom::_NET_ACTIVE_WINDOW), 1), deadline);
    if (!active)
        return std::nullopt;
    return decodeCardinal(propertyValues(active.reply.get())).value_or(XCB_WINDOW_NONE);
}

WindowResult<std::optional<WindowActivation>>
X11WindowSystem::readActiveWindow(std::chrono::milliseconds timeout) {
    if (m_connection->isBroken())
        return WindowFailure::unavailable;
    const Deadline deadline = deadlineIn(timeout);
    const auto active = readActive(deadline);
    if (!active)
        return WindowFailure::timedOut;
    if (*active == XCB_WINDOW_NONE)
        return std::optional<WindowActivation>();
    // One window in, one entry out, so front() exists. It is empty if the window could not be
    // read, for instance because it closed since.
    return readActivations({*active}, deadline).front();
}

// Gives one entry for each window, in the order asked, empty where the window could not be read. A
// dialog is judged by its parent: owner and kind come from there, while the identifier stays the
// dialog's own.
QList<std::optional<WindowActivation>>
X11WindowSystem::readActivations(const QList<xcb_window_t>& windows, Deadline deadline) const {
    // Each window, and its parent when it is a dialog: their owner is the application.
    const auto creators = m_reader->requestCreators();
    const auto reads = m_reader->readClients(windows, Detail::full, deadline);
    const auto owners = m_reader->readCreators(creators, deadline);
    QList<xcb_window_t> parents;
    for (const auto& read : reads)
        if (read.state && read.state->transientFor != XCB_WINDOW_NONE &&
            read.state->transientFor != read.state->window)
            parents.append(read.state->transientFor);
    const auto parentReads = parents.isEmpty()
                                 ? decltype(reads){}
                                 : m_reader->readClients(parents, Detail::full, deadline);
    QList<std::optional<WindowActivation>> activations;
    // Walks parentReads, which holds entries only for windows with a parent. For a plain window, a
    // dialog of P, an unreadable window and a dialog of Q, the parents are P, Q, and the index
    // moves at the second and fourth only. The condition below must match the one that filled the
    // list.
    std::size_t parent = 0;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        if (!reads[i].state) {
            activations.append(std::nullopt);
            continue;
        }
        X11ClientState window = *reads[i].state;
        // The index advances even if the parent could not be read; the dialog then stands for
        // itself.
        if (window.transientFor != XCB_WINDOW_NONE && window.transientFor != window.window)
            if (const auto& read = parentReads[parent++]; read.state)
                window = *read.state;
        // The process the server names for the window's creator comes first, then the one the
        // window declares, then 0.
        std::optional<std::int32_t> owner =
            owners ? owners->processOf(window.window) : std::nullopt;
        if (!owner)
            owner = window.declaredProcessIdentifier;
        activations.append(WindowActivation{reads[i].state->window, owner.value_or(0),
                                            window.windowKind() == WindowKind::normal &&
                                                !(window.states & skipTaskbarState)});
    }
    return activations;
}

WindowResult<X11ClientState> X11WindowSystem::readClient(xcb_window_t window, Detail detail,
                                                         Deadline deadline) const {
    if (m_connection->isBroken())
        return WindowFailure::unavailable;
    auto reads = m_reader->readClients({window}, detail, deadline);
    if (!reads.front().state)
        return reads.front().failure.value_or(WindowFailure::refused);
    return std::move(*reads.front().state);
}

// Asks the server directly, past the mirror and its mutex, and reads only the detail a frame
// needs.
WindowResult<WindowPlacement> X11WindowSystem::readPlacement(WindowId window,
                                                             std::chrono::milliseconds timeout) {
    const auto read = readClient(xcb_window_t(window), Detail::frame, deadlineIn(timeout));
    if (!read)
        return *read.failure();
    return WindowPlacement{read->outerFrame(), windowStateOf(read->states), read->constraints()};
}

} // namespace quadrel
