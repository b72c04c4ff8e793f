#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/X11ApplicationIdentity.h"
#include "platform/x11/X11Gravity.h"

#include <QProcess>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace quadrel {

namespace {

using namespace std::chrono_literals;
using Detail = X11DesktopReader::Detail;

// EWMH: requests from pagers and tools like us carry source indication 2.
constexpr std::uint32_t sourceTool = 2;
constexpr std::uint32_t northWestGravity = 1;
// Notices that come closer together than this are answered once.
constexpr auto noticeCoalescing = 20ms;
// How long an answer about the window manager stands.
constexpr auto windowManagerAnswerAge = 1s;
// The longest this object's thread waits for an answer from the background.
constexpr auto oneFrame = 16ms;

Deadline after(std::chrono::milliseconds duration) {
    return std::chrono::steady_clock::now() + duration;
}

unsigned stateFlags(const WindowState& state) {
    return (state.maximizedVertically ? maximizedVerticalState : 0u) |
           (state.maximizedHorizontally ? maximizedHorizontalState : 0u) |
           (state.fullScreen ? fullscreenState : 0u) | (state.shaded ? shadedState : 0u);
}

WindowState windowState(unsigned flags) {
    return {bool(flags & maximizedVerticalState), bool(flags & maximizedHorizontalState),
            bool(flags & fullscreenState), bool(flags & shadedState)};
}

} // namespace

X11WindowSystem::X11WindowSystem(std::shared_ptr<const X11DesktopReader> reader,
                                 std::shared_ptr<X11EventWatcher> events,
                                 std::shared_future<DesktopEntryIndex> entries,
                                 QString helpLocation, QObject* parent)
    : WindowSystem(parent)
    , m_connection(reader->sharedConnection())
    , m_reader(std::move(reader))
    , m_events(std::move(events))
    , m_entries(std::move(entries))
    , m_helpLocation(std::move(helpLocation)) {
    // The reads for the activation, the client list and the window manager
    // may run side by side.
    m_noticeReads.setMaxThreadCount(3);
    m_activationNotices.setSingleShot(true);
    m_activationNotices.setInterval(noticeCoalescing);
    connect(&m_activationNotices, &QTimer::timeout, this, [this] { noticeActivation(); });
    m_clientNotices.setSingleShot(true);
    m_clientNotices.setInterval(noticeCoalescing);
    connect(&m_clientNotices, &QTimer::timeout, this, [this] { noticeClients(); });
    // The first question about the window manager, asked ahead of the first need.
    if (!m_connection->isBroken())
        refreshWindowManager();
    if (!m_events)
        return;
    // A burst of notices (focus passing through several windows) is read once.
    connect(m_events.get(), &X11EventWatcher::activeWindowChanged, this, [this] {
        if (!m_activationNotices.isActive())
            m_activationNotices.start();
    });
    connect(m_events.get(), &X11EventWatcher::clientsChanged, this, [this] {
        if (!m_clientNotices.isActive())
            m_clientNotices.start();
    });
    connect(m_events.get(), &X11EventWatcher::connectionLost, this,
            [this] { emit availabilityChanged(false); });
}

X11WindowSystem::~X11WindowSystem() {
    m_noticeReads.waitForDone();
}

WindowResult<X11WindowManager>
X11WindowSystem::windowManager(std::chrono::milliseconds timeout) const {
    auto manager = m_reader->readWindowManager(after(timeout));
    // The availability check that follows need not ask again.
    std::lock_guard lock(m_mutex);
    noteWindowManager(manager);
    return manager;
}

bool X11WindowSystem::supports(X11Atom atom) const {
    bool known = false;
    {
        std::lock_guard lock(m_mutex);
        known = m_windowManagerReadAt != std::chrono::steady_clock::time_point{};
    }
    // What a window manager supports does not change while it runs: the
    // answer of the last availability check serves.
    if (!known)
        isAvailable();
    std::lock_guard lock(m_mutex);
    return m_windowManager && m_windowManager->supported.contains(m_connection->atom(atom));
}

bool X11WindowSystem::isAvailable() const {
    if (m_connection->isBroken() || (m_events && m_events->isLost()))
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (m_windowManagerReadAt != std::chrono::steady_clock::time_point{}) {
            // An answer older than a second is asked again in the background.
            if (std::chrono::steady_clock::now() - m_windowManagerReadAt >= windowManagerAnswerAge)
                refreshWindowManager();
            return controlsWindows();
        }
    }
    if (QThread::currentThread() != thread()) {
        const auto manager = m_reader->readWindowManager(after(requestTimeout));
        std::lock_guard lock(m_mutex);
        noteWindowManager(manager);
        return controlsWindows();
    }
    // This object's thread must not wait on the server: the question goes to
    // the background and has a frame to come back. Until the server answers,
    // a display that let us connect counts as one windows can be arranged on.
    refreshWindowManager();
    std::unique_lock lock(m_mutex);
    if (m_windowManagerAnswered.wait_for(lock, oneFrame, [this] {
            return m_windowManagerReadAt != std::chrono::steady_clock::time_point{};
        }))
        return controlsWindows();
    return true;
}

void X11WindowSystem::noteWindowManager(const WindowResult<X11WindowManager>& manager) const {
    // A window manager that is busy is not gone: keep the last answer until it speaks.
    if (manager.failure() != WindowFailure::timedOut) {
        m_windowManager = manager.optional();
        m_windowManagerReadAt = std::chrono::steady_clock::now();
    }
}

bool X11WindowSystem::controlsWindows() const {
    return m_windowManager &&
           m_windowManager->supported.contains(m_connection->atom(X11Atom::_NET_CLIENT_LIST));
}

void X11WindowSystem::refreshWindowManager() const {
    if (m_refreshingWindowManager.exchange(true))
        return;
    auto* self = const_cast<X11WindowSystem*>(this);
    m_noticeReads.start([self] {
        const auto manager = self->m_reader->readWindowManager(after(requestTimeout));
        bool before = false, now = false;
        {
            std::lock_guard lock(self->m_mutex);
            before = self->controlsWindows();
            self->noteWindowManager(manager);
            now = self->controlsWindows();
            ++self->m_windowManagerAnswers;
            self->m_refreshingWindowManager = false;
        }
        self->m_windowManagerAnswered.notify_all();
        if (before != now)
            QMetaObject::invokeMethod(
                self, [self, now] { emit self->availabilityChanged(now); }, Qt::QueuedConnection);
    });
}

bool X11WindowSystem::checkAvailability() {
    if (QThread::currentThread() != thread()) {
        {
            std::lock_guard lock(m_mutex);
            m_windowManagerReadAt = {};
        }
        return isAvailable();
    }
    if (m_connection->isBroken() || (m_events && m_events->isLost()))
        return false;
    // Asked afresh in the background; the answer has a frame to come back,
    // else the last one stands until it does.
    std::unique_lock lock(m_mutex);
    const std::uint64_t asked = m_windowManagerAnswers;
    lock.unlock();
    refreshWindowManager();
    lock.lock();
    const std::uint64_t wanted = asked + 1;
    if (m_windowManagerAnswered.wait_for(lock, oneFrame,
                                         [&] { return m_windowManagerAnswers >= wanted; }) ||
        m_windowManagerReadAt != std::chrono::steady_clock::time_point{})
        return controlsWindows();
    return true;
}

void X11WindowSystem::openHelp() {
    if (!m_helpLocation.isEmpty())
        QProcess::startDetached(QStringLiteral("xdg-open"), {m_helpLocation});
}

std::int32_t X11WindowSystem::currentProcessIdentifier() const {
    return ::getpid();
}

void X11WindowSystem::forgetMirror() {
    std::lock_guard lock(m_readMutex);
    m_mirror.reset();
    m_mirrorState.reset();
    std::lock_guard iconLock(m_mutex);
    m_icons.clear();
}

WindowResult<DesktopState> X11WindowSystem::readDesktop(std::chrono::milliseconds timeout) {
    if (m_connection->isBroken())
        return WindowFailure::unavailable;
    std::lock_guard lock(m_readMutex);
    const Deadline deadline = after(timeout);
    if (m_mirror && m_mirrorState && updateMirror(deadline))
        return *m_mirrorState;
    return readWholeDesktop(deadline);
}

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
        const QSet<xcb_window_t> known(m_mirror->topFirst.begin(), m_mirror->topFirst.end());
        // Clients came or went: read them all (and watch the new ones).
        if (!known.contains(listed) || listed.size() != qsizetype(m_mirror->clients.size()))
            return false;
        m_mirror->topFirst = list->topFirst;
        m_mirror->activeWindow = list->activeWindow;
        m_mirror->currentDesktop = list->currentDesktop;
        changed = true;
    }
    QList<xcb_window_t> stale;
    for (xcb_window_t window : changes.windows + m_unconfirmed)
        if (m_mirror->clients.contains(window))
            stale.append(window);
    if (!stale.isEmpty()) {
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
    m_unconfirmed.clear();
    if (changed)
        m_mirrorState = describeDesktop(*m_mirror);
    return true;
}

WindowResult<DesktopState> X11WindowSystem::readWholeDesktop(Deadline deadline) {
    if (m_events)
        m_events->takeChanges();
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
    m_mirrorState = describeDesktop(*snapshot);
    m_mirror = std::move(snapshot);
    return *m_mirrorState;
}

DesktopState X11WindowSystem::describeDesktop(const X11DesktopSnapshot& snapshot) const {
    DesktopState desktop;
    QHash<std::int32_t, X11ApplicationDescription> applications;
    for (xcb_window_t window : snapshot.topFirst) {
        const X11ClientState& client = *snapshot.client(window);
        WindowInfo info;
        info.id = window;
        info.processIdentifier = snapshot.ownerOf(window);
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
        info.state = windowState(client.states);
        info.canMove = client.isMovable();
        info.canResize = client.isResizable();
        desktop.windows.append(std::move(info));
    }
    if (snapshot.activeWindow != XCB_WINDOW_NONE)
        desktop.activeWindow = snapshot.activeWindow;
    return desktop;
}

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
    const Deadline deadline = after(timeout);
    const auto active = readActive(deadline);
    if (!active)
        return WindowFailure::timedOut;
    if (*active == XCB_WINDOW_NONE)
        return std::optional<WindowActivation>();
    // The active window, and its parent when it is a dialog: their owner is the application.
    const auto creators = m_reader->requestCreators();
    auto reads = m_reader->readClients({*active}, Detail::full, deadline);
    const auto owners = m_reader->readCreators(creators, deadline);
    if (!reads.front().state)
        return std::optional<WindowActivation>();
    X11ClientState window = *reads.front().state;
    if (window.transientFor != XCB_WINDOW_NONE && window.transientFor != window.window) {
        auto parent = m_reader->readClients({window.transientFor}, Detail::full, deadline);
        if (parent.front().state)
            window = *parent.front().state;
    }
    std::optional<std::int32_t> owner = owners ? owners->processOf(window.window) : std::nullopt;
    if (!owner)
        owner = window.declaredProcessIdentifier;
    return std::optional(WindowActivation{*active, owner.value_or(0),
                                          window.windowKind() == WindowKind::normal &&
                                              !(window.states & skipTaskbarState)});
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

WindowResult<WindowPlacement> X11WindowSystem::readPlacement(WindowId window,
                                                             std::chrono::milliseconds timeout) {
    const auto read = readClient(xcb_window_t(window), Detail::frame, after(timeout));
    if (!read)
        return *read.failure();
    return WindowPlacement{read->outerFrame(), windowState(read->states), read->constraints()};
}

WindowOutcome X11WindowSystem::restoreState(WindowId window, WindowState state) {
    if (m_connection->isBroken())
        return WindowFailure::unavailable;
    changeStates(xcb_window_t(window), stateFlags(state), true);
    return std::nullopt;
}

void X11WindowSystem::changeStates(xcb_window_t window, unsigned states, bool add) const {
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

void X11WindowSystem::sendMoveResize(const X11ClientState& state, const Rect& outer) const {
    const XcbConnection& c = *m_connection;
    const Rect client = state.clientRectForOuterFrame(outer);
    const auto width = static_cast<std::uint32_t>(std::max(1.0, client.width));
    const auto height = static_cast<std::uint32_t>(std::max(1.0, client.height));
    if (supports(X11Atom::_NET_MOVERESIZE_WINDOW)) {
        // The reference point of NorthWest gravity is the top-left corner of the
        // decorated frame. (Static gravity would name the client's corner, but the
        // window manager adds the border width the client had before it was
        // framed, which nobody can read any more: xterm would land a pixel off.)
        const auto [x, y] = gravityPosition(client, state.frameExtents, northWestGravity);
        const std::uint32_t flags =
            northWestGravity | (sourceTool << 12) | (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11);
        c.sendRootMessage(
            state.window, c.atom(X11Atom::_NET_MOVERESIZE_WINDOW),
            {flags, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), width, height});
        return;
    }
    // A plain ConfigureWindow: the window manager reads the position by the
    // client's own window gravity.
    const auto [x, y] = gravityPosition(client, state.frameExtents, state.sizeHints.gravity);
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                    width, height};
    xcb_configure_window(c.get(), state.window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c.get());
}

void X11WindowSystem::sendActivation(xcb_window_t window, Deadline deadline) const {
    std::optional<xcb_timestamp_t> time;
    if (m_events)
        time = m_events->serverTime(deadline);
    m_connection->sendRootMessage(window, m_connection->atom(X11Atom::_NET_ACTIVE_WINDOW),
                                  {sourceTool, time.value_or(XCB_CURRENT_TIME), 0, 0, 0});
}

bool X11WindowSystem::acceptsFocus(xcb_window_t window, Deadline deadline) const {
    const XcbConnection& c = *m_connection;
    // WM_HINTS: flags, input, …; the input field counts only with InputHint (bit 0).
    const auto hintsCookie = requestProperty(c, window, XCB_ATOM_WM_HINTS, 9);
    const auto protocolsCookie = requestProperty(c, window, c.atom(X11Atom::WM_PROTOCOLS), 64);
    c.noteBatchSent(protocolsCookie.sequence);
    const auto hints = c.reply<xcb_get_property_reply_t>(hintsCookie, deadline);
    const auto protocols = c.reply<xcb_get_property_reply_t>(protocolsCookie, deadline);
    if (!hints || !protocols)
        return true;
    const std::span<const std::uint32_t> hintValues = propertyValues(hints.reply.get());
    const bool refusesInput = hintValues.size() >= 2 && (hintValues[0] & 1u) && hintValues[1] == 0;
    if (!refusesInput)
        return true;
    const std::span<const std::uint32_t> names = propertyValues(protocols.reply.get());
    return std::find(names.begin(), names.end(), c.atom(X11Atom::WM_TAKE_FOCUS)) != names.end();
}

QList<WindowOutcome> X11WindowSystem::checkExist(const QList<WindowId>& windows,
                                                 Deadline deadline) const {
    const XcbConnection& c = *m_connection;
    QList<WindowOutcome> outcomes;
    if (c.isBroken()) {
        for (qsizetype i = 0; i < windows.size(); ++i)
            outcomes.append(WindowFailure::unavailable);
        return outcomes;
    }
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (WindowId window : windows)
        cookies.push_back(xcb_get_window_attributes(c.get(), xcb_window_t(window)));
    if (!cookies.empty())
        c.noteBatchSent(cookies.back().sequence);
    for (const auto& cookie : cookies)
        outcomes.append(c.reply<xcb_get_window_attributes_reply_t>(cookie, deadline).failure);
    return outcomes;
}

WindowOutcome X11WindowSystem::activate(WindowId id, std::chrono::milliseconds wait) {
    const auto window = xcb_window_t(id);
    const Deadline deadline = after(wait);
    if (const WindowOutcome exists = checkExist({id}, deadline).front())
        return exists;
    std::uint64_t seen = m_events ? m_events->activeWindowChanges() : 0;
    sendActivation(window, deadline);
    if (!acceptsFocus(window, deadline)) {
        // A clock or a panel that takes no input: the window manager may
        // still bring it forward, but it never becomes the active window.
        xcb_flush(m_connection->get());
        return std::nullopt;
    }
    for (;;) {
        const auto active = readActive(deadline);
        if (active == window)
            return std::nullopt;
        if (!m_events || std::chrono::steady_clock::now() >= deadline)
            return WindowFailure::timedOut;
        seen = m_events->waitForActiveWindowChange(seen, deadline);
    }
}

QList<WindowOutcome> X11WindowSystem::raise(const QList<WindowId>& windows) {
    const XcbConnection& c = *m_connection;
    QList<WindowOutcome> outcomes = checkExist(windows, after(requestTimeout));
    const bool restack = supports(X11Atom::_NET_RESTACK_WINDOW);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (outcomes[i])
            continue;
        const auto window = xcb_window_t(windows[i]);
        if (restack) {
            c.sendRootMessage(window, c.atom(X11Atom::_NET_RESTACK_WINDOW),
                              {sourceTool, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
        } else {
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c.get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
    }
    xcb_flush(c.get());
    return outcomes;
}

QList<WindowOutcome> X11WindowSystem::iconify(const QList<WindowId>& windows) {
    const XcbConnection& c = *m_connection;
    QList<WindowOutcome> outcomes = checkExist(windows, after(requestTimeout));
    for (qsizetype i = 0; i < windows.size(); ++i)
        if (!outcomes[i])
            c.sendRootMessage(xcb_window_t(windows[i]), c.atom(X11Atom::WM_CHANGE_STATE),
                              {iconicState, 0, 0, 0, 0});
    return outcomes;
}

QList<WindowOutcome> X11WindowSystem::deiconify(const QList<WindowId>& windows) {
    const Deadline deadline = after(requestTimeout);
    QList<WindowOutcome> outcomes = checkExist(windows, deadline);
    // Last first, so that the first of them ends up in front.
    for (qsizetype i = windows.size() - 1; i >= 0; --i)
        if (!outcomes[i])
            sendActivation(xcb_window_t(windows[i]), deadline);
    return outcomes;
}

void X11WindowSystem::noticeActivation() {
    if (m_readingActivation) {
        m_activationAgain = true;
        return;
    }
    m_readingActivation = true;
    m_noticeReads.start([this] {
        const auto active = readActiveWindow(requestTimeout);
        const std::optional<WindowActivation> activation =
            active ? active.value() : std::optional<WindowActivation>();
        QMetaObject::invokeMethod(
            this, [this, activation] { activationRead(activation); }, Qt::QueuedConnection);
    });
}

void X11WindowSystem::activationRead(std::optional<WindowActivation> activation) {
    m_readingActivation = false;
    if (std::exchange(m_activationAgain, false))
        m_activationNotices.start();
    if (!activation || activation == m_lastActivation)
        return;
    m_lastActivation = activation;
    emit activeWindowChanged(*m_lastActivation);
}

void X11WindowSystem::noticeClients() {
    if (m_readingClients) {
        m_clientsAgain = true;
        return;
    }
    m_readingClients = true;
    m_noticeReads.start([this] {
        const auto list = m_reader->readClientList(after(requestTimeout));
        std::optional<QList<xcb_window_t>> clients;
        if (list)
            clients = list->topFirst;
        QMetaObject::invokeMethod(
            this, [this, clients] { clientListRead(clients); }, Qt::QueuedConnection);
    });
}

void X11WindowSystem::clientListRead(std::optional<QList<xcb_window_t>> clients) {
    m_readingClients = false;
    if (std::exchange(m_clientsAgain, false))
        m_clientNotices.start();
    if (!clients)
        return;
    QList<WindowId> closed;
    for (xcb_window_t window : std::as_const(m_knownClients))
        if (!clients->contains(window))
            closed.append(window);
    m_knownClients = *clients;
    if (!closed.isEmpty())
        emit windowsClosed(closed);
}

} // namespace quadrel
