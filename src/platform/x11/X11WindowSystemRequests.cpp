// Requests to the window manager for single windows: states, activation,
// stacking, and minimizing; each waits for its answer through the event watcher.
#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/X11Gravity.h"
#include "platform/x11/X11ProtocolFlags.h"

#include <algorithm>

namespace quadrel {

// Only adds the states named; others the window has are left alone. Success means the requests
// were sent, not that the window manager has carried them out.
WindowOutcome X11WindowSystem::restoreState(WindowId window, WindowState state) {
    if (m_connection->isBroken())
        return WindowFailure::unavailable;
    changeStates(xcb_window_t(window), stateFlagsOf(state), true);
    return std::nullopt;
}

// Asks the window manager to add or remove the given states; bits other than maximized,
// full-screen and shaded are ignored, and 0 sends nothing. It does not wait: place watches for the
// change itself after taking windows out of the states that block moves.
void X11WindowSystem::changeStates(xcb_window_t window, unsigned states, bool add) const {
    const XcbConnection& c = *m_connection;
    const std::uint32_t action = add ? 1 : 0;
    const xcb_atom_t type = c.atom(X11Atom::_NET_WM_STATE);
    // One message can carry two states, so both directions of maximizing travel together and the
    // window need not pass through being maximized in one direction only.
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

// Sends one request to bring the decorated frame to `outer` and returns without waiting. The
// client's size is worked out from the decorations in `state`, so the result is only as right as
// those are: place sends again when it finds that they changed.
void X11WindowSystem::sendMoveResize(const X11ClientState& state, const Rect& outer) const {
    const XcbConnection& c = *m_connection;
    const Rect client = state.clientRectForOuterFrame(outer);
    // Decorations can be larger than the frame asked for. A client width of -2 becomes 1, since X
    // refuses a size of 0 and a negative number has no unsigned form.
    const auto width = static_cast<std::uint32_t>(std::max(1.0, client.width));
    const auto height = static_cast<std::uint32_t>(std::max(1.0, client.height));
    if (supports(X11Atom::_NET_MOVERESIZE_WINDOW)) {
        // The reference point of NorthWest gravity is the top-left corner of the
        // decorated frame. (Static gravity would name the client's corner, but the
        // window manager adds the border width the client had before it was
        // framed, which nobody can read any more: xterm would land a pixel off.)
        const auto [x, y] = gravityPosition(client, state.frameExtents, northWestGravity);
        // Position and size are both flagged as present, so that all four values below count and
        // nothing of the old geometry is kept.
        const std::uint32_t flags = northWestGravity | (sourceTool << moveResizeSourceShift) |
                                    moveResizeX | moveResizeY | moveResizeWidth | moveResizeHeight;
        c.sendRootMessage(
            state.window, c.atom(X11Atom::_NET_MOVERESIZE_WINDOW),
            {flags, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), width, height});
        return;
    }
    // A plain ConfigureWindow: the window manager reads the position by the
    // client's own window gravity.
    const auto [x, y] = gravityPosition(client, state.frameExtents, state.sizeHints.gravity);
    // The server matches values to mask bits from the lowest up: x, y, width, height. Another
    // order here would swap them without an error.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                    width, height};
    xcb_configure_window(c.get(), state.window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // xcb only queues the request; without the flush it could sit in the buffer while place waits
    // for its effect.
    xcb_flush(c.get());
}

// Window managers weigh an activation by its timestamp to keep old requests from stealing focus,
// so a current server time is fetched first, within the deadline. Without one the message still
// goes out, with XCB_CURRENT_TIME.
void X11WindowSystem::sendActivation(xcb_window_t window, Deadline deadline) const {
    std::optional<xcb_timestamp_t> time;
    if (m_events)
        time = m_events->serverTime(deadline);
    m_connection->sendRootMessage(window, m_connection->atom(X11Atom::_NET_ACTIVE_WINDOW),
                                  {sourceTool, time.value_or(XCB_CURRENT_TIME), 0, 0, 0});
}

// Reads what an activation must know about each window, with the active window once for all. All
// requests go out before the first reply is awaited, so many windows cost about one round trip.
// The result has one entry per window, in the same order.
QList<X11WindowSystem::FocusFacts>
X11WindowSystem::readFocusFacts(const QList<xcb_window_t>& windows, Deadline deadline) const {
    const XcbConnection& c = *m_connection;
    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t hints;
        xcb_get_property_cookie_t protocols;
    };
    FocusFacts common;
    // Taken before the requests go out. If the active window changes while the replies travel, the
    // watcher's count moves past this one, and isActiveNow knows that the read may be out of date.
    common.activeChanges = m_events ? m_events->activeWindowChanges() : 0;
    std::vector<Cookies> cookies;
    for (xcb_window_t window : windows)
        // WM_HINTS: flags, input, …; the input field counts only with InputHint (bit 0).
        cookies.push_back({xcb_get_window_attributes(c.get(), window),
                           requestProperty(c, window, XCB_ATOM_WM_HINTS, 9),
                           requestProperty(c, window, c.atom(X11Atom::WM_PROTOCOLS), 64)});
    const auto activeCookie = requestProperty(c, c.root(), c.atom(X11Atom::_NET_ACTIVE_WINDOW), 1);
    c.noteBatchSent(activeCookie.sequence);
    QList<FocusFacts> all;
    for (const Cookies& cookie : cookies) {
        FocusFacts facts;
        // The attributes serve only to learn whether the window exists; their failure becomes that
        // of the window.
        facts.failure =
            c.reply<xcb_get_window_attributes_reply_t>(cookie.attributes, deadline).failure;
        const auto hints = c.reply<xcb_get_property_reply_t>(cookie.hints, deadline);
        const auto protocols = c.reply<xcb_get_property_reply_t>(cookie.protocols, deadline);
        const std::span<const std::uint32_t> hintValues = propertyValues(hints.reply.get());
        // Hints that start 1, 0 refuse input. Hints that start 0, 0 do not, since the flag that
        // makes the second value count is missing.
        const bool refusesInput =
            hintValues.size() >= 2 && (hintValues[0] & 1u) && hintValues[1] == 0;
        if (hints && protocols && refusesInput) {
            const std::span<const std::uint32_t> names = propertyValues(protocols.reply.get());
            // A client that refuses input may still take the focus itself when told to by
            // WM_TAKE_FOCUS. Only one with neither cannot become active, and activate does not
            // wait for it.
            facts.acceptsFocus = std::find(names.begin(), names.end(),
                                           c.atom(X11Atom::WM_TAKE_FOCUS)) != names.end();
        }
        all.append(facts);
    }
    const auto active = c.reply<xcb_get_property_reply_t>(activeCookie, deadline);
    if (active)
        common.active = decodeCardinal(propertyValues(active.reply.get())).value_or(0);
    common.readAt = std::chrono::steady_clock::now();
    for (FocusFacts& facts : all) {
        facts.active = common.active;
        facts.activeChanges = common.activeChanges;
        facts.readAt = common.readAt;
    }
    return all;
}

// Hands out what raise read for this window, once. The entry is removed even when it is too old to
// use; activate then reads afresh.
std::optional<X11WindowSystem::FocusFacts> X11WindowSystem::takeRaisedFacts(xcb_window_t window) {
    std::lock_guard lock(m_mutex);
    const auto it = m_raisedFacts.constFind(window);
    if (it == m_raisedFacts.cend())
        return std::nullopt;
    // Copied first, because erasing the entry ends the iterator's validity.
    const FocusFacts facts = *it;
    m_raisedFacts.erase(it);
    if (std::chrono::steady_clock::now() - facts.readAt > raisedFactsLifetime)
        return std::nullopt;
    return facts;
}

// Picks the newer of two sources. If the facts were read at count 7 with A active and the watcher
// is at 8 with B, B is the active window; at 7 still, the facts stand.
bool X11WindowSystem::isActiveNow(xcb_window_t window, const FocusFacts& facts) const {
    // What the watcher read since is newer than the read.
    if (m_events) {
        const X11EventWatcher::ActiveWindow latest = m_events->activeWindow();
        if (latest.changes != facts.activeChanges)
            return latest.window == window;
    }
    return facts.active == window;
}

// Tells for each window, in order, whether its client lists _NET_WM_PING. A property that cannot
// be read counts as no: place then sends that window no ping and goes by the settling time alone.
QList<bool> X11WindowSystem::answersPings(const QList<xcb_window_t>& windows,
                                          Deadline deadline) const {
    const XcbConnection& c = *m_connection;
    std::vector<xcb_get_property_cookie_t> cookies;
    for (xcb_window_t window : windows)
        cookies.push_back(requestProperty(c, window, c.atom(X11Atom::WM_PROTOCOLS), 64));
    if (!cookies.empty())
        c.noteBatchSent(cookies.back().sequence);
    QList<bool> answers;
    for (const xcb_get_property_cookie_t& cookie : cookies) {
        const auto protocols = c.reply<xcb_get_property_reply_t>(cookie, deadline);
        const std::span<const std::uint32_t> names =
            protocols ? propertyValues(protocols.reply.get()) : std::span<const std::uint32_t>{};
        answers.append(std::find(names.begin(), names.end(), c.atom(X11Atom::_NET_WM_PING)) !=
                       names.end());
    }
    return answers;
}

// Sends a ping to the client and returns its number. A client that takes part sends the message
// back with its contents unchanged, so place can compare this number with the last pong and not
// mistake the answer to an earlier ping for this one.
std::uint32_t X11WindowSystem::ping(xcb_window_t window) const {
    const std::uint32_t number = ++m_pings;
    m_connection->sendClientMessage(
        window, m_connection->atom(X11Atom::WM_PROTOCOLS),
        {m_connection->atom(X11Atom::_NET_WM_PING), number, window, 0, 0});
    return number;
}

// Any window that exists can answer for its attributes, so a reply without a failure shows that it
// was there at that moment; it may still close before the next request. The outcomes stand in the
// order of `windows`, and callers index them by position.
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

// Asks for the window to become active and waits until the watcher sees it so. The request goes
// out even if the window is already active or takes no input, as it may still bring it forward; in
// those cases there is no change to wait for.
WindowOutcome X11WindowSystem::activate(WindowId id, std::chrono::milliseconds wait) {
    const auto window = xcb_window_t(id);
    const Deadline deadline = deadlineIn(wait);
    if (m_connection->isBroken())
        return WindowFailure::unavailable;
    // Read before the activation is sent. Taken afterwards, it could already include a quick
    // window manager's answer, and the loop would wait for a second change that never comes.
    std::uint64_t seen = m_events ? m_events->activeWindowChanges() : 0;
    // Read with the raise just before, else now.
    std::optional<FocusFacts> raised = m_events ? takeRaisedFacts(window) : std::nullopt;
    const FocusFacts facts = raised ? *raised : readFocusFacts({window}, deadline).front();
    if (facts.failure)
        return facts.failure;
    const bool isActive = isActiveNow(window, facts);
    sendActivation(window, deadline);
    // A clock or a panel that takes no input: the window manager may still
    // bring it forward, but it never becomes the active window.
    if (!facts.acceptsFocus || isActive)
        return std::nullopt;
    if (!m_events)
        return readActive(deadline) == window ? WindowOutcome() : WindowFailure::timedOut;
    // The watcher reads every change of the active window as it comes: one
    // read after the activation went out that names the window answers it.
    for (;;) {
        const X11EventWatcher::ActiveWindow active = m_events->activeWindow();
        if (active.changes != seen && active.window == window)
            return std::nullopt;
        // Tested after the success above, so that an answer arriving just at the deadline still
        // counts.
        if (std::chrono::steady_clock::now() >= deadline || m_events->isLost())
            return WindowFailure::timedOut;
        // Moves on to the count just examined, so that the wait blocks until something newer. If
        // focus passes from count 7 through another window at 8, the loop waits at 8 and finishes
        // when 9 names this window.
        seen = active.changes;
        m_events->waitForActiveWindowChange(seen, deadline);
    }
}

// Raises the windows in the order given, each to the top, so the last one ends up in front. A
// failure tells that a window could not be read; the raise itself is not confirmed.
QList<WindowOutcome> X11WindowSystem::raise(const QList<WindowId>& windows) {
    const XcbConnection& c = *m_connection;
    if (c.isBroken())
        return QList<WindowOutcome>(windows.size(), WindowFailure::unavailable);
    // What the activations that usually follow need is read with the check.
    QList<xcb_window_t> ids;
    for (WindowId window : windows)
        ids.append(xcb_window_t(window));
    const QList<FocusFacts> facts = readFocusFacts(ids, deadlineIn(requestTimeout));
    QList<WindowOutcome> outcomes;
    {
        std::lock_guard lock(m_mutex);
        // Facts of an earlier raise go, even for windows not in this one. Windows that failed get
        // no entry, so an activation asks about them again.
        m_raisedFacts.clear();
        for (qsizetype i = 0; i < ids.size(); ++i) {
            outcomes.append(facts[i].failure);
            if (!facts[i].failure)
                m_raisedFacts.insert(ids[i], facts[i]);
        }
    }
    // Called after the block above has released m_mutex, because supports locks it too.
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
    // Some window managers (xfwm4) take a plain raise as the application
    // asking for focus, and ignore an activation of the window they still
    // believe focused while that focus is on its way: activations sent now
    // could be dropped. Let it finish with the raises first.
    X11PlacementPhases phases;
    phases.raised = std::uint64_t(std::count(outcomes.cbegin(), outcomes.cend(), std::nullopt));
    // Only the last window that was raised is asked about: the window manager takes requests in
    // turn, so its answer there comes after it has handled the earlier raises. With outcomes good,
    // good, failed, the second is the one awaited; if all failed, none is.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        if (!outcomes[i]) {
            const auto start = std::chrono::steady_clock::now();
            const std::optional<bool> answered =
                awaitWindowManager(xcb_window_t(windows[i]), deadlineIn(raiseSettling));
            // Nothing asked counts 0 awaited and 0 answered, silence until the deadline 1 and 0,
            // an answer 1 and 1.
            phases.raisesAwaited = answered ? 1 : 0;
            phases.raisesAnswered = answered.value_or(false) ? 1 : 0;
            phases.raiseWait = std::chrono::steady_clock::now() - start;
            break;
        }
    }
    addPhases(phases);
    return outcomes;
}

// Puts a question to the window manager and waits for the reply, as a sign that it has worked
// through what was sent before. Empty means it could not be asked, false that nothing came in
// time.
std::optional<bool> X11WindowSystem::awaitWindowManager(xcb_window_t window,
                                                        Deadline deadline) const {
    if (!m_events || !supports(X11Atom::_NET_REQUEST_FRAME_EXTENTS))
        return std::nullopt;
    // The window manager answers by setting _NET_FRAME_EXTENTS again, which
    // notifies even when the extents stay the same.
    m_events->watch({window});
    // Counted after the watching starts and before the question goes out; counted later, a quick
    // answer would be missed and the wait would run to its deadline.
    const std::vector<std::uint64_t> seen = m_events->frameChanges({window});
    m_events->askWindowManager(window);
    return m_events->waitForFrameChanges({window}, seen, deadline) != seen;
}

X11PlacementPhases X11WindowSystem::placementPhases() const {
    std::lock_guard lock(m_mutex);
    return m_phases;
}

// Adds one operation's counts to the running sums under the lock. place and raise collect in a
// local object and call this once at their end, so a reader of placementPhases sees whole
// operations. A new field must be added here too, or its counts are lost.
void X11WindowSystem::addPhases(const X11PlacementPhases& phases) const {
    std::lock_guard lock(m_mutex);
    X11PlacementPhases& sum = m_phases;
    sum.requestsSent += phases.requestsSent;
    sum.framesReached += phases.framesReached;
    sum.pingsSent += phases.pingsSent;
    sum.clientsAnswered += phases.clientsAnswered;
    sum.windowManagerAsked += phases.windowManagerAsked;
    sum.windowManagerAnswered += phases.windowManagerAnswered;
    sum.settled += phases.settled;
    sum.heldToSettlingEnd += phases.heldToSettlingEnd;
    sum.missed += phases.missed;
    sum.raised += phases.raised;
    sum.raisesAwaited += phases.raisesAwaited;
    sum.raisesAnswered += phases.raisesAnswered;
    sum.toReach += phases.toReach;
    sum.toClientAnswer += phases.toClientAnswer;
    sum.toWindowManagerAnswer += phases.toWindowManagerAnswer;
    // place adds to this for each window it counts as settled, held to the settling end or missed,
    // so those three together are the divisor for an average.
    sum.toReport += phases.toReport;
    sum.raiseWait += phases.raiseWait;
}

// The outcomes tell only whether each window could be asked; whether it was then minimized is not
// awaited.
QList<WindowOutcome> X11WindowSystem::iconify(const QList<WindowId>& windows) {
    const XcbConnection& c = *m_connection;
    QList<WindowOutcome> outcomes = checkExist(windows, deadlineIn(requestTimeout));
    for (qsizetype i = 0; i < windows.size(); ++i)
        if (!outcomes[i])
            c.sendRootMessage(xcb_window_t(windows[i]), c.atom(X11Atom::WM_CHANGE_STATE),
                              {iconicState, 0, 0, 0, 0});
    return outcomes;
}

// Brings windows back by activating them, without waiting for the result. For A, B, C the
// activations go out as C, B, A. The check and all activations share one deadline.
QList<WindowOutcome> X11WindowSystem::deiconify(const QList<WindowId>& windows) {
    const Deadline deadline = deadlineIn(requestTimeout);
    QList<WindowOutcome> outcomes = checkExist(windows, deadline);
    // Last first, so that the first of them ends up in front.
    for (qsizetype i = windows.size() - 1; i >= 0; --i)
        if (!outcomes[i])
            sendActivation(xcb_window_t(windows[i]), deadline);
    return outcomes;
}

} // namespace quadrel
