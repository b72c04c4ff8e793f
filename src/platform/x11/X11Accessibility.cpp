/*
 * Answers questions about windows from a cached snapshot or the X server, and carries out moves,
 * resizes, focus and raise as requests to the window manager. Attribute reads go through state(),
 * which prefers a recent cached state; writes first read the server through serverState() and then
 * tell the cache about the window. A move first clears states such as maximized and remembers
 * them, and a later request for the old frame gives them back. That memory, the window manager
 * record and the frame change counts are guarded by m_mutex, which is not recursive, so nothing
 * that calls supports() or isProcessTrusted() may hold it.
 */
#include "platform/x11/X11Accessibility.h"

#include <QThread>

#include <cmath>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

// Without a timeout of its own an element waits this long for the server.
constexpr auto defaultTimeout = 2000ms;
// How long the snapshot of a discovery pass answers for it.
constexpr auto passLength = 1000ms;
// Parallel scans of one discovery share the snapshot taken by the first.
constexpr auto sharedListAge = 100ms;
// EWMH: requests from pagers and tools like us carry source indication 2.
constexpr std::uint32_t sourceTool = 2;
constexpr std::uint32_t northWestGravity = 1;
// How long after giving a window its state back a write of that same frame is left out.
constexpr auto restoredStateSettles = 2000ms;

using Detail = X11DesktopReader::Detail;

// Meaningful for window elements only, so callers check the kind first.
xcb_window_t windowOf(const AccessibilityElementRef& element) {
    return static_cast<xcb_window_t>(element.windowToken());
}

template <typename T>
AccessibilityResult<T> failedWith(AccessibilityErrorCode code) {
    return AccessibilityResult<T>::failed(code);
}

} // namespace

X11Accessibility::X11Accessibility(std::shared_ptr<const XcbConnection> connection,
                                   std::shared_ptr<X11SnapshotCache> cache,
                                   std::weak_ptr<X11EventWatcher> events)
    : m_connection(std::move(connection))
    , m_cache(std::move(cache))
    , m_events(std::move(events)) {}

// The call to isProcessTrusted() is made for its side effect of refreshing m_windowManager. It has
// to come before the lock, because it takes the same mutex. If no window manager was found, no
// feature counts as supported.
bool X11Accessibility::supports(X11Atom atom) const {
    isProcessTrusted();
    std::lock_guard lock(m_mutex);
    return m_windowManager && m_windowManager->supported.contains(m_connection->atom(atom));
}

// Trusted here means that the connection works and the window manager announces _NET_CLIENT_LIST.
// The record is reused for a second, and that includes an empty one, so a missing window manager
// is not looked for again on each call.
bool X11Accessibility::isProcessTrusted() const {
    if (m_connection->isBroken())
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (std::chrono::steady_clock::now() - m_windowManagerReadAt < 1s)
            return m_windowManager && m_windowManager->supported.contains(
                                          m_connection->atom(X11Atom::_NET_CLIENT_LIST));
    }
    // The server is read without the lock, so other threads are not held up for as much as the 500
    // ms allowed. Two threads may both read; the later one to store its result wins.
    auto manager = m_cache->reader().readWindowManager(std::chrono::steady_clock::now() + 500ms);
    std::lock_guard lock(m_mutex);
    m_windowManager = std::move(manager);
    m_windowManagerReadAt = std::chrono::steady_clock::now();
    return m_windowManager &&
           m_windowManager->supported.contains(m_connection->atom(X11Atom::_NET_CLIENT_LIST));
}

// Clearing the read time makes the record look outdated, so the check below asks the server again
// instead of repeating an answer from the last second.
bool X11Accessibility::requestTrust() {
    {
        std::lock_guard lock(m_mutex);
        m_windowManagerReadAt = {};
    }
    return isProcessTrusted();
}

AccessibilityElementRef X11Accessibility::applicationElement(std::int32_t processIdentifier) {
    return AccessibilityElementRef::forApplication(processIdentifier);
}

// A timeout of zero is accepted and means the default, as deadlineFor() shows; a negative one is
// refused.
AccessibilityErrorCode X11Accessibility::setMessagingTimeout(const AccessibilityElementRef& element,
                                                             std::chrono::milliseconds timeout) {
    if (element.isNull() || timeout.count() < 0)
        return AccessibilityError::illegalArgument;
    element.storeMessagingTimeout(timeout);
    return AccessibilityError::success;
}

// Gives a fixed point in time, not a duration, so the several steps of one write share a single
// budget. With a stored timeout of 250 ms the whole write has 250 ms; with 0 it has 2000 ms.
Deadline X11Accessibility::deadlineFor(const AccessibilityElementRef& element) const {
    const auto timeout = element.messagingTimeout();
    return std::chrono::steady_clock::now() + (timeout.count() > 0 ? timeout : defaultTimeout);
}

AccessibilityResult<QList<AccessibilityElementRef>>
X11Accessibility::windows(const AccessibilityElementRef& application) {
    if (application.kind() != AccessibilityElementRef::Kind::application)
        return failedWith<QList<AccessibilityElementRef>>(AccessibilityError::attributeUnsupported);
    if (m_connection->isBroken())
        return failedWith<QList<AccessibilityElementRef>>(AccessibilityError::cannotComplete);
    const auto snapshot = m_cache->snapshot(sharedListAge, snapshotDeadline());
    QList<AccessibilityElementRef> result;
    // The window list and the client entries must come from the same snapshot, as a window named
    // by one has to be found in the other.
    for (xcb_window_t window : snapshot->windowsOf(application.processIdentifier())) {
        // Panels and desktop windows are part of the desktop, never windows to arrange.
        const X11WindowKind kind = snapshot->client(window)->kind;
        if (kind != X11WindowKind::dock && kind != X11WindowKind::desktop)
            result.append(
                AccessibilityElementRef::forWindow(application.processIdentifier(), window));
    }
    // An application without windows succeeds with an empty list here, while focusedWindow()
    // answers noValue.
    return AccessibilityResult<QList<AccessibilityElementRef>>::succeeded(std::move(result));
}

AccessibilityResult<AccessibilityElementRef>
X11Accessibility::focusedWindow(const AccessibilityElementRef& application) {
    if (application.kind() != AccessibilityElementRef::Kind::application)
        return failedWith<AccessibilityElementRef>(AccessibilityError::attributeUnsupported);
    if (m_connection->isBroken())
        return failedWith<AccessibilityElementRef>(AccessibilityError::cannotComplete);
    const auto snapshot = m_cache->snapshot(sharedListAge, snapshotDeadline());
    const std::int32_t pid = application.processIdentifier();
    const QList<xcb_window_t> windows = snapshot->windowsOf(pid);
    if (windows.isEmpty())
        return failedWith<AccessibilityElementRef>(AccessibilityError::noValue);
    // The active window counts only if it belongs to this process. Otherwise the first window in
    // the snapshot's order stands in, so an application in the background still gets an answer.
    const xcb_window_t focused =
        windows.contains(snapshot->activeWindow) ? snapshot->activeWindow : windows.first();
    return AccessibilityResult<AccessibilityElementRef>::succeeded(
        AccessibilityElementRef::forWindow(pid, focused));
}

// Always asks the server, past the cache, which is what writes need: a state from up to a second
// ago could miss that the window has since been maximized. One window is asked for, so the first
// read is the answer, carrying either a state or an error code.
AccessibilityResult<X11ClientState>
X11Accessibility::serverState(xcb_window_t window, Detail detail, Deadline deadline) const {
    if (m_connection->isBroken())
        return failedWith<X11ClientState>(AccessibilityError::cannotComplete);
    auto reads = m_cache->reader().readClients({window}, detail, deadline);
    if (!reads.front().state)
        return failedWith<X11ClientState>(reads.front().code);
    return AccessibilityResult<X11ClientState>::succeeded(std::move(*reads.front().state));
}

AccessibilityResult<X11ClientState> X11Accessibility::state(const AccessibilityElementRef& element,
                                                            Detail detail) {
    if (element.kind() != AccessibilityElementRef::Kind::window)
        return failedWith<X11ClientState>(element.isNull()
                                              ? AccessibilityError::invalidElement
                                              : AccessibilityError::attributeUnsupported);
    // A cached state is returned whatever detail was asked for; the detail and the element's
    // timeout matter only for the server read below.
    if (auto recent = m_cache->recentState(windowOf(element), passLength))
        return AccessibilityResult<X11ClientState>::succeeded(std::move(*recent));
    return serverState(windowOf(element), detail, deadlineFor(element));
}

AccessibilityResult<QString> X11Accessibility::role(const AccessibilityElementRef& element) {
    if (element.kind() == AccessibilityElementRef::Kind::application)
        return AccessibilityResult<QString>::succeeded(QStringLiteral("AXApplication"));
    // The state is read only to find out whether the window can be read, so that a failed read
    // gives its error code instead of a role.
    const auto read = state(element, Detail::frame);
    if (!read.value)
        return failedWith<QString>(read.code);
    return AccessibilityResult<QString>::succeeded(QStringLiteral("AXWindow"));
}

AccessibilityResult<QString> X11Accessibility::subrole(const AccessibilityElementRef& element) {
    const auto read = state(element, Detail::full);
    if (!read.value)
        return failedWith<QString>(read.code);
    return AccessibilityResult<QString>::succeeded(read.value->subrole());
}

AccessibilityResult<QString> X11Accessibility::title(const AccessibilityElementRef& element) {
    const auto read = state(element, Detail::full);
    if (!read.value)
        return failedWith<QString>(read.code);
    return AccessibilityResult<QString>::succeeded(read.value->title);
}

AccessibilityResult<bool> X11Accessibility::isMinimized(const AccessibilityElementRef& element) {
    const auto read = state(element, Detail::frame);
    if (!read.value)
        return failedWith<bool>(read.code);
    return AccessibilityResult<bool>::succeeded(read.value->isMinimized());
}

AccessibilityResult<QPointF> X11Accessibility::position(const AccessibilityElementRef& element) {
    const auto read = state(element, Detail::frame);
    if (!read.value)
        return failedWith<QPointF>(read.code);
    const Rect frame = read.value->outerFrame();
    return AccessibilityResult<QPointF>::succeeded(QPointF(frame.x, frame.y));
}

AccessibilityResult<QSizeF> X11Accessibility::size(const AccessibilityElementRef& element) {
    const auto read = state(element, Detail::frame);
    if (!read.value)
        return failedWith<QSizeF>(read.code);
    const Rect frame = read.value->outerFrame();
    return AccessibilityResult<QSizeF>::succeeded(QSizeF(frame.width, frame.height));
}

AccessibilityResult<bool>
X11Accessibility::isPositionSettable(const AccessibilityElementRef& element) {
    const auto read = state(element, Detail::full);
    if (!read.value)
        return failedWith<bool>(read.code);
    // When it is not known whether the window may be moved, it counts as movable.
    return AccessibilityResult<bool>::succeeded(read.value->canMove.value_or(true));
}

AccessibilityResult<bool> X11Accessibility::isSizeSettable(const AccessibilityElementRef& element) {
    const auto read = state(element, Detail::full);
    if (!read.value)
        return failedWith<bool>(read.code);
    // Permission to resize is not enough: a window whose size hints fix its size is reported as
    // not resizable. An unknown permission counts as granted.
    return AccessibilityResult<bool>::succeeded(read.value->canResize.value_or(true) &&
                                                !read.value->sizeHints.hasFixedSize());
}

AccessibilityErrorCode X11Accessibility::setSize(const AccessibilityElementRef& element,
                                                 QSizeF size) {
    return writeFrame(element, std::nullopt, size);
}

AccessibilityErrorCode X11Accessibility::setPosition(const AccessibilityElementRef& element,
                                                     QPointF position) {
    return writeFrame(element, position, std::nullopt);
}

// Does the work of setSize() and setPosition(), each of which passes one half of the frame. It
// reads the current state, clears states that block moving, sends the request, and then compares
// the combined halves with the remembered frame to decide whether the cleared states go back.
AccessibilityErrorCode X11Accessibility::writeFrame(const AccessibilityElementRef& element,
                                                    std::optional<QPointF> origin,
                                                    std::optional<QSizeF> size) {
    if (element.kind() != AccessibilityElementRef::Kind::window)
        return element.isNull() ? AccessibilityError::invalidElement
                                : AccessibilityError::attributeUnsupported;
    // The comparisons are written as what must hold and then negated, so that NaN is refused as
    // well: it fails every comparison. The limit is the largest signed 16-bit value, the range X
    // uses for window coordinates.
    if ((size && !(size->width() >= 1 && size->height() >= 1 && size->width() <= 32767 &&
                   size->height() <= 32767)) ||
        (origin && !(std::abs(origin->x()) <= 32767 && std::abs(origin->y()) <= 32767)))
        return AccessibilityError::illegalArgument;
    const xcb_window_t window = windowOf(element);
    const Deadline deadline = deadlineFor(element);
    // The watch has to start before the request goes out, or the change it causes could pass
    // unnoticed by waitForFrameChange().
    if (auto events = m_events.lock())
        events->watchFrame(window);
    auto read = serverState(window, Detail::frame, deadline);
    if (!read.value)
        return read.code;
    const Rect current = read.value->outerFrame();
    // Starting from the current frame gives the half that was not asked for a defined value.
    // Rounding to whole pixels also lets the exact comparisons below match: 99.6 becomes 100.
    Rect target = current;
    if (origin) {
        target.x = std::round(origin->x());
        target.y = std::round(origin->y());
    }
    if (size) {
        target.width = std::round(size->width());
        target.height = std::round(size->height());
    }
    {
        std::lock_guard lock(m_mutex);
        // A window we just gave its maximized (or other) state back stands, or
        // is about to stand, where undo wants it: moving it now would take the
        // state away again.
        if (auto restored = m_restored.constFind(window); restored != m_restored.cend()) {
            // Both conditions must hold. A repeat of the restored frame after 500 ms returns here
            // without sending anything; another frame, or the same one after 2000 ms, drops the
            // entry and is carried out as usual.
            if (restored->frame == target &&
                std::chrono::steady_clock::now() - restored->at < restoredStateSettles)
                return AccessibilityError::success;
            m_restored.remove(window);
        }
    }
    if (read.value->states & statesBlockingMoves) {
        {
            std::lock_guard lock(m_mutex);
            // The first entry is kept. If the window is blocked again before its states were given
            // back, overwriting would lose the frame that undo will ask for.
            if (!m_cleared.contains(window))
                m_cleared.insert(window, {read.value->states & statesBlockingMoves, current});
        }
        // The window manager must have dropped the states before the move is sent, since they
        // would block it. The fresh state replaces the old one because the frame may have changed
        // as well.
        read = clearBlockingStates(*read.value, deadline);
        if (!read.value)
            return read.code;
        // Leaving a maximized state moves the window: keep what was not asked for.
        const Rect unblocked = read.value->outerFrame();
        // For example, setSize(800, 600) on a window maximized at 0, 0 that returns to 120, 80
        // aims for 120, 80, 800, 600. Without this step the old corner 0, 0 would stay in the
        // target.
        if (!origin) {
            target.x = unblocked.x;
            target.y = unblocked.y;
        }
        if (!size) {
            target.width = unblocked.width;
            target.height = unblocked.height;
        }
    }
    sendMoveResize(*read.value, target, origin.has_value(), size.has_value());
    // From here on the cached state of this window is outdated, so the cache is told once the
    // request has gone out.
    m_cache->noteWritten(window);

    std::optional<unsigned> giveBack;
    {
        std::lock_guard lock(m_mutex);
        // Size and position arrive in separate calls, so they are joined here. Take a window
        // maximized at 0, 0, 1920, 1080, then set to size 800, 600 and position 100, 50: the entry
        // becomes 100, 50, 800, 600. Undoing the position gives 0, 0, 800, 600, which does not
        // match yet; undoing the size gives 0, 0, 1920, 1080, which equals the remembered frame
        // and returns the states.
        Rect requested = m_requested.value(window, current);
        if (origin) {
            requested.x = target.x;
            requested.y = target.y;
        }
        if (size) {
            requested.width = target.width;
            requested.height = target.height;
        }
        m_requested.insert(window, requested);
        if (auto cleared = m_cleared.constFind(window);
            cleared != m_cleared.cend() && cleared->frame == requested) {
            // The states are copied before the entry is removed, as the iterator is no longer
            // valid afterwards. The message itself is sent once the lock is released.
            giveBack = cleared->states;
            m_restored.insert(window, {requested, std::chrono::steady_clock::now()});
            m_cleared.remove(window);
        }
    }
    if (giveBack)
        changeStates(window, *giveBack, true);
    // Success means that the request was sent, not that the window has already taken the frame.
    return AccessibilityError::success;
}

// The request to drop states has no reply, so the state is read back about every 5 ms until the
// blocking states are gone. A failed read ends the loop with its own code, and reaching the
// deadline gives cannotComplete. The deadline is the one writeFrame() started with, so waiting
// here uses up its time.
AccessibilityResult<X11ClientState>
X11Accessibility::clearBlockingStates(const X11ClientState& state, Deadline deadline) {
    changeStates(state.window, state.states & statesBlockingMoves, false);
    for (;;) {
        auto read = serverState(state.window, Detail::frame, deadline);
        if (!read.value || !(read.value->states & statesBlockingMoves))
            return read;
        if (std::chrono::steady_clock::now() >= deadline)
            return failedWith<X11ClientState>(AccessibilityError::cannotComplete);
        QThread::msleep(5);
    }
}

// Sends _NET_WM_STATE messages, whose fields are the action (1 adds, 0 removes), up to two state
// atoms and the source indication. Both maximized directions share one message, so the window
// manager can handle them as one change; a direction that is not concerned is sent as 0.
// Fullscreen and shaded have messages of their own.
void X11Accessibility::changeStates(xcb_window_t window, unsigned states, bool add) const {
    const XcbConnection& c = *m_connection;
    const std::uint32_t action = add ? 1 : 0;
    const xcb_atom_t type = c.atom(X11Atom::_NET_WM_STATE);
    if (states & (maximizedVerticalState | maximizedHorizontalState))
        c.sendRootMessage(
            window, type,
            {action,
             states & maximizedVerticalState ? c.atom(X11Atom::_NET_WM_STATE_MAXIMIZED_VERT) : 0,
             states & maximizedHorizontalState ? c.atom(X11Atom::_NET_WM_STATE_MAXIMIZED_HORZ) : 0,
             sourceTool, 0});
    if (states & fullscreenState)
        c.sendRootMessage(window, type,
                          {action, c.atom(X11Atom::_NET_WM_STATE_FULLSCREEN), 0, sourceTool, 0});
    if (states & shadedState)
        c.sendRootMessage(window, type,
                          {action, c.atom(X11Atom::_NET_WM_STATE_SHADED), 0, sourceTool, 0});
}

// Takes an outer frame but sends a mix: the corner of the decorated frame together with the size
// of the client area inside it.
void X11Accessibility::sendMoveResize(const X11ClientState& state, const Rect& outer, bool move,
                                      bool resize) const {
    const XcbConnection& c = *m_connection;
    const Rect client = state.clientRectForOuterFrame(outer);
    // The reference point of NorthWest gravity is the top-left corner of the
    // decorated frame. (Static gravity would name the client's corner, but the
    // window manager adds the border width the client had before it was
    // framed, which nobody can read any more: xterm would land a pixel off.)
    const auto x = static_cast<std::int32_t>(client.x - state.frameExtents.left);
    // A client area starting at 102, 80 with extents of 2 on the left and 30 on top is sent as
    // 100, 50.
    const auto y = static_cast<std::int32_t>(client.y - state.frameExtents.top);
    // X does not accept a width or height of zero, and a negative number must not reach the
    // unsigned conversion. When the decorations are taller than the requested frame, a client
    // height of -20 becomes 1.
    const auto width = static_cast<std::uint32_t>(std::max(1.0, client.width));
    const auto height = static_cast<std::uint32_t>(std::max(1.0, client.height));
    if (supports(X11Atom::_NET_MOVERESIZE_WINDOW)) {
        // The low byte holds the gravity, bits 8 to 11 say which of x, y, width and height are
        // meant, and bits 12 to 15 hold the source. A move alone gives 0x2301, a resize alone
        // 0x2C01.
        std::uint32_t flags = northWestGravity | (sourceTool << 12);
        if (move)
            flags |= (1u << 8) | (1u << 9);
        if (resize)
            flags |= (1u << 10) | (1u << 11);
        // All four numbers are sent, but the flags decide which of them count. A negative
        // coordinate keeps its bit pattern in the unsigned field.
        c.sendRootMessage(
            state.window, c.atom(X11Atom::_NET_MOVERESIZE_WINDOW),
            {flags, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), width, height});
        return;
    }
    // Without the EWMH message the window is configured directly. The values must be packed
    // without gaps in the order of the mask bits, so in a resize alone the width comes first, in
    // values[0].
    std::uint16_t mask = 0;
    std::uint32_t values[4];
    int n = 0;
    if (move) {
        mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
        values[n++] = static_cast<std::uint32_t>(x);
        values[n++] = static_cast<std::uint32_t>(y);
    }
    if (resize) {
        mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
        values[n++] = width;
        values[n++] = height;
    }
    xcb_configure_window(c.get(), state.window, mask, values);
    // xcb buffers requests, so without the flush this one could wait until something else is sent.
    xcb_flush(c.get());
}

// Passing false checks that the window can be read and changes nothing. A wrong kind of element is
// turned into a failed read, so a single check covers both cases.
AccessibilityErrorCode X11Accessibility::setFocused(const AccessibilityElementRef& element,
                                                    bool focused) {
    const Deadline deadline = deadlineFor(element);
    const auto read = element.kind() == AccessibilityElementRef::Kind::window
                          ? serverState(windowOf(element), Detail::frame, deadline)
                          : failedWith<X11ClientState>(AccessibilityError::attributeUnsupported);
    if (!read.value)
        return read.code;
    if (!focused)
        return AccessibilityError::success;
    // Window managers may compare this time with the last user activity before they hand over the
    // focus, so a real server time is preferred. If the watcher is gone or gives none,
    // XCB_CURRENT_TIME is sent.
    std::optional<xcb_timestamp_t> time;
    if (auto events = m_events.lock())
        time = events->serverTime(deadline);
    m_connection->sendRootMessage(windowOf(element),
                                  m_connection->atom(X11Atom::_NET_ACTIVE_WINDOW),
                                  {sourceTool, time.value_or(XCB_CURRENT_TIME), 0, 0, 0});
    m_cache->noteWritten(windowOf(element));
    return AccessibilityError::success;
}

AccessibilityErrorCode X11Accessibility::raise(const AccessibilityElementRef& element) {
    const auto read = element.kind() == AccessibilityElementRef::Kind::window
                          ? serverState(windowOf(element), Detail::frame, deadlineFor(element))
                          : failedWith<X11ClientState>(AccessibilityError::actionUnsupported);
    if (!read.value)
        return read.code;
    const XcbConnection& c = *m_connection;
    if (supports(X11Atom::_NET_RESTACK_WINDOW)) {
        // With no sibling named, "above" means the top of the whole stack.
        c.sendRootMessage(windowOf(element), c.atom(X11Atom::_NET_RESTACK_WINDOW),
                          {sourceTool, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c.get(), windowOf(element), XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(c.get());
    }
    m_cache->noteWritten(windowOf(element));
    return AccessibilityError::success;
}

AccessibilityResult<std::int32_t>
X11Accessibility::processIdentifier(const AccessibilityElementRef& element) {
    if (element.kind() == AccessibilityElementRef::Kind::application)
        return AccessibilityResult<std::int32_t>::succeeded(element.processIdentifier());
    const auto read = state(element, Detail::full);
    if (!read.value)
        return failedWith<std::int32_t>(read.code);
    // The window's own process identifier counts only when the window is not transient and states
    // one. In the other cases the identifier the element was created with is the answer.
    if (read.value->transientFor == XCB_WINDOW_NONE && read.value->processIdentifier)
        return AccessibilityResult<std::int32_t>::succeeded(*read.value->processIdentifier);
    // A transient window belongs to its parent's application, which discovery named.
    return AccessibilityResult<std::int32_t>::succeeded(element.processIdentifier());
}

// A null element equals nothing, not even another null one. Windows are compared by token alone,
// so elements for one window are equal even if they carry different process identifiers.
bool X11Accessibility::elementsEqual(const AccessibilityElementRef& a,
                                     const AccessibilityElementRef& b) const {
    if (a.kind() != b.kind() || a.isNull())
        return false;
    if (a.kind() == AccessibilityElementRef::Kind::application)
        return a.processIdentifier() == b.processIdentifier();
    return a.windowToken() == b.windowToken();
}

// Follows elementsEqual(): the process identifier of a window element is left out, or equal
// elements could hash differently. Applications are mapped to negative numbers, 0 to -1 and 1234
// to -1235, which keeps them apart from window tokens before hashing.
std::size_t X11Accessibility::elementHash(const AccessibilityElementRef& element) const {
    if (element.kind() == AccessibilityElementRef::Kind::application)
        return std::hash<std::int64_t>{}(-std::int64_t(element.processIdentifier()) - 1);
    return std::hash<std::uint64_t>{}(element.windowToken());
}

// Predicts the outer frame a request will lead to under the window's size hints. If the window
// cannot be read, the request is returned unchanged.
Rect X11Accessibility::achievableFrame(const AccessibilityElementRef& window,
                                       const Rect& requested) {
    const auto read = state(window, Detail::frame);
    if (!read.value)
        return requested;
    const Rect client = read.value->clientRectForOuterFrame(requested);
    const ClientSize granted = achievableClientSize(
        read.value->sizeHints, {int(std::lround(client.width)), int(std::lround(client.height))});
    // The decorations stay the same, so the outer size changes by as much as the client size. If
    // 800 by 600 leaves a client area of 796 by 568 and the hints allow 790 by 560, the result is
    // 794 by 592.
    return {requested.x, requested.y, requested.width + (granted.width - client.width),
            requested.height + (granted.height - client.height)};
}

void X11Accessibility::waitForFrameChange(const AccessibilityElementRef& window,
                                          std::chrono::milliseconds limit) {
    // Holding the shared pointer keeps the watcher alive for the whole wait. Without a watcher, or
    // for an element that is not a window, the base class does the waiting.
    const auto events = m_events.lock();
    if (!events || window.kind() != AccessibilityElementRef::Kind::window) {
        Accessibility::waitForFrameChange(window, limit);
        return;
    }
    const xcb_window_t xid = windowOf(window);
    std::uint64_t seen = 0;
    {
        // The lock covers just the lookup, not the wait, so other threads can go on writing
        // frames. A window not waited for before starts at 0, so a notice counted earlier ends its
        // first wait at once.
        std::lock_guard lock(m_mutex);
        seen = m_frameChangesSeen.value(xid, 0);
    }
    seen = events->waitForFrameChange(xid, seen, std::chrono::steady_clock::now() + limit);
    std::lock_guard lock(m_mutex);
    // Storing the new count keeps the next wait from returning for the same notice again.
    m_frameChangesSeen.insert(xid, seen);
}

} // namespace quadrel
