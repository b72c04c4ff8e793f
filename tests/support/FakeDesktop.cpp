/*
 * Simulates a window system in memory, with scripted failures and a clock that moves only as
 * requests add time to it. Requests on a window look it up with liveWindow() and pass through
 * gate(), which may end them early, before they change the FakeWindow. Closing sets a flag and
 * leaves the entry in place, so tokens in the stacking and application lists still resolve. The
 * lock is recursive because methods that hold it call others that take it again.
 */
#include "support/FakeDesktop.h"

#include <algorithm>

namespace quadrel::test {

using std::chrono::milliseconds;
using Guard = std::lock_guard<std::recursive_mutex>;

SizeConstraints FakeWindow::constraints() const {
    SizeConstraints c;
    c.minimum = minimumSize.value_or(QSizeF(0, 0));
    c.maximum = maximumSize.value_or(QSizeF(0, 0));
    c.increment = sizeIncrement;
    c.base = baseSize;
    return c;
}

FakeDesktop::FakeDesktop() = default;
FakeDesktop::~FakeDesktop() = default;

// Adding a process identifier a second time destroys the earlier FakeApplication, so references to
// it must not be used afterwards.
FakeApplication& FakeDesktop::addApplication(std::int32_t processIdentifier, const QString& name,
                                             const QString& applicationId) {
    Guard guard(m_lock);
    auto application = std::make_unique<FakeApplication>();
    application->processIdentifier = processIdentifier;
    application->localizedName = name;
    application->applicationId = applicationId;
    FakeApplication& result = *application;
    m_applications[processIdentifier] = std::move(application);
    return result;
}

// The application must have been added before: application() looks it up with at(), which throws
// for an unknown process.
FakeWindow& FakeDesktop::addWindow(std::int32_t processIdentifier, const QString& title,
                                   Rect frame) {
    Guard guard(m_lock);
    auto window = std::make_unique<FakeWindow>();
    window->token = m_nextToken++;
    window->processIdentifier = processIdentifier;
    window->title = title;
    window->frame = frame;
    // The map will own the same heap object, so this reference outlives the local pointer and
    // stays valid as further windows are added.
    FakeWindow& result = *window;
    application(processIdentifier).windowTokens.append(window->token);
    m_stacking.append(window->token);
    // std::move() is only a cast, so window->token can still be read here for the key.
    m_windows[window->token] = std::move(window);
    return result;
}

FakeApplication& FakeDesktop::application(std::int32_t processIdentifier) {
    Guard guard(m_lock);
    return *m_applications.at(processIdentifier);
}

bool FakeDesktop::hasApplication(std::int32_t processIdentifier) const {
    Guard guard(m_lock);
    return m_applications.count(processIdentifier) > 0;
}

FakeWindow& FakeDesktop::window(WindowId token) {
    Guard guard(m_lock);
    return *m_windows.at(token);
}

// Needs an application with at least one window, since first() may not be called on an empty list.
// Takes no virtual time and does not consult acceptsActivate.
void FakeDesktop::activateApplication(std::int32_t processIdentifier) {
    WindowActivation activation;
    {
        Guard guard(m_lock);
        const FakeWindow& first = window(application(processIdentifier).windowTokens.first());
        activeWindow = first.token;
        activation = {first.token, processIdentifier,
                      first.kind == WindowKind::normal && !first.skipsTaskbar};
    }
    // Emitted after the guard is released, so a directly connected slot can wait for another
    // thread that uses the desktop.
    emit activeWindowChanged(activation);
}

void FakeDesktop::closeWindow(WindowId token) {
    Guard guard(m_lock);
    window(token).closed = true;
}

// The new window takes over the frame of the old one and, since m_stacking is left alone, its
// depth too. If the token was active it stays active, now for the new window.
FakeWindow& FakeDesktop::reuseWindowId(WindowId token, std::int32_t processIdentifier,
                                       const QString& title) {
    Guard guard(m_lock);
    const FakeWindow& old = window(token);
    application(old.processIdentifier).windowTokens.removeAll(token);
    auto window = std::make_unique<FakeWindow>();
    window->token = token;
    window->processIdentifier = processIdentifier;
    window->title = title;
    window->frame = old.frame;
    application(processIdentifier).windowTokens.append(token);
    FakeWindow& result = *window;
    // Destroys the old window: `old` and references a test kept to it end here, which is why its
    // process and frame are read earlier.
    m_windows[token] = std::move(window);
    return result;
}

// The application itself stays registered, so hasApplication() still gives true afterwards.
void FakeDesktop::quit(std::int32_t processIdentifier) {
    Guard guard(m_lock);
    for (WindowId token : application(processIdentifier).windowTokens)
        window(token).closed = true;
}

void FakeDesktop::setHidden(std::int32_t processIdentifier, bool hidden) {
    Guard guard(m_lock);
    for (WindowId token : application(processIdentifier).windowTokens)
        window(token).minimized = hidden;
}

// Closed windows are passed over. An application with no open window counts as not hidden, because
// `any` then stays false.
bool FakeDesktop::isHidden(std::int32_t processIdentifier) const {
    Guard guard(m_lock);
    bool any = false;
    for (WindowId token : m_applications.at(processIdentifier)->windowTokens) {
        const FakeWindow& w = *m_windows.at(token);
        if (w.closed)
            continue;
        any = true;
        if (!w.minimized)
            return false;
    }
    return any;
}

milliseconds FakeDesktop::now() const {
    Guard guard(m_lock);
    return m_now;
}

bool FakeDesktop::checkAvailability() {
    Guard guard(m_lock);
    ++availabilityChecks;
    return available;
}

// The order of checks matters. An unavailable desktop or unknown token fails before the call is
// recorded; a closed window still gets the call in its list and costs its response delay.
WindowOutcome FakeDesktop::gate(FakeWindow* window, FakeCall call, milliseconds timeout) {
    if (!available)
        return WindowFailure::unavailable;
    if (!window)
        return WindowFailure::closed;
    window->calls.append(call);
    // An answer exactly at the limit is in time: with a timeout of 500 ms, a delay of 500 passes
    // and 501 gives timedOut after 500 ms of virtual time.
    if (window->responseDelay > timeout) {
        m_now += timeout;
        return WindowFailure::timedOut;
    }
    m_now += window->responseDelay;
    if (window->closed)
        return WindowFailure::closed;
    auto found = window->failures.find(call);
    if (found == window->failures.end() || found->second.remaining == 0)
        return std::nullopt;
    // Only positive counts run down, so -1 fails for good. With fail(call, failure, 2) the count
    // goes 2, 1, 0: two requests fail and the third passes.
    if (found->second.remaining > 0)
        --found->second.remaining;
    return found->second.failure;
}

// Null only for a token never handed out; a closed window is still returned, and gate() turns both
// into WindowFailure::closed.
FakeWindow* FakeDesktop::liveWindow(WindowId token) {
    auto found = m_windows.find(token);
    return found == m_windows.end() ? nullptr : found->second.get();
}

WindowInfo FakeDesktop::describe(const FakeWindow& window) const {
    const FakeApplication& owner = *m_applications.at(window.processIdentifier);
    WindowInfo info;
    info.id = window.token;
    info.processIdentifier = window.processIdentifier;
    info.applicationId = owner.applicationId;
    info.applicationName = owner.localizedName;
    info.applicationIcon = owner.icon;
    info.title = window.title;
    info.kind = window.kind;
    info.skipsTaskbar = window.skipsTaskbar;
    info.isMinimized = window.minimized;
    info.isOnCurrentWorkspace = window.onCurrentWorkspace;
    info.frame = window.frame;
    // Otherwise the constraints stay at their defaults while placeOne() still applies the real
    // ones, so the code under test meets limits it was not told of.
    if (window.reportsConstraints)
        info.constraints = window.constraints();
    info.state = window.state;
    info.canMove = window.canMove;
    info.canResize = window.canResize;
    return info;
}

WindowResult<DesktopState> FakeDesktop::readDesktop(milliseconds) {
    // Runs before the lock is taken, so a test that blocks in it holds up this read without
    // stopping other threads from using the desktop.
    if (beforeReading)
        beforeReading();
    Guard guard(m_lock);
    ++desktopReads;
    if (!available)
        return WindowFailure::unavailable;
    if (desktopReadFailure)
        return *desktopReadFailure;
    DesktopState state;
    for (WindowId token : std::as_const(m_stacking)) {
        const FakeWindow& window = *m_windows.at(token);
        if (!window.closed)
            state.windows.append(describe(window));
    }
    // A closed active window is left out of the state, but activeWindow itself is not reset.
    if (activeWindow && !m_windows.at(*activeWindow)->closed)
        state.activeWindow = activeWindow;
    return state;
}

WindowResult<std::optional<WindowActivation>> FakeDesktop::readActiveWindow(milliseconds) {
    Guard guard(m_lock);
    if (!available)
        return WindowFailure::unavailable;
    // No active window is a successful read with an empty value, not a failure.
    if (!activeWindow || m_windows.at(*activeWindow)->closed)
        return std::optional<WindowActivation>();
    const FakeWindow& active = *m_windows.at(*activeWindow);
    return std::optional(
        WindowActivation{active.token, active.processIdentifier,
                         active.kind == WindowKind::normal && !active.skipsTaskbar});
}

WindowResult<WindowPlacement> FakeDesktop::readPlacement(WindowId token, milliseconds timeout) {
    if (beforeReading)
        beforeReading();
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(token);
    if (auto failure = gate(w, FakeCall::readPlacement, timeout))
        return *failure;
    return WindowPlacement{w->frame, w->state,
                           w->reportsConstraints ? w->constraints() : SizeConstraints{}};
}

// Places the windows one after another but makes them take time side by side: each starts from the
// same clock value and the longest one counts. Windows needing 30 and 200 ms move the clock by
// 200, not 230.
QList<WindowResult<Rect>> FakeDesktop::place(const QList<FramePlacement>& placements,
                                             milliseconds wait) {
    Guard guard(m_lock);
    QList<WindowId> batch;
    for (const FramePlacement& placement : placements)
        batch.append(placement.window);
    placementBatches.append(batch);
    const milliseconds start = m_now;
    milliseconds longest{0};
    QList<WindowResult<Rect>> results;
    for (const FramePlacement& placement : placements) {
        m_now = start;
        results.append(placeOne(placement.window, placement.frame, wait));
        longest = std::max(longest, m_now - start);
    }
    m_now = start + longest;
    return results;
}

WindowResult<Rect> FakeDesktop::placeOne(WindowId token, const Rect& frame, milliseconds wait) {
    FakeWindow* w = liveWindow(token);
    // Recorded ahead of gate(), so the waits include placements that then fail.
    if (w)
        w->waits.append(wait);
    if (auto failure = gate(w, FakeCall::place, wait))
        return *failure;
    // A window manager takes windows out of maximized or full-screen states to move them.
    w->state = {};
    const SizeConstraints constraints = w->constraints();
    const Rect sized = constraints.achievable(frame);
    // A window that refuses to move keeps its position but still takes the new size.
    const Rect taken =
        w->refusesMove ? Rect{w->frame.x, w->frame.y, sized.width, sized.height} : sized;
    // The decrement happens only for positive counts, so -1 never closes the window. With 2, the
    // first placement goes on and the second closes it and fails.
    if (w->closesAfterPlacements > 0 && --w->closesAfterPlacements == 0) {
        w->closed = true;
        return WindowFailure::closed;
    }
    // Gives the old frame as a success after using up the whole wait. With 2, two placements
    // return the old frame and the third takes the new one.
    if (w->placementsBeforeTaking > 0) {
        --w->placementsBeforeTaking;
        m_now += wait;
        return w->frame;
    }
    w->frame = taken;
    // A frame other than the one asked for costs the full wait, on top of the response delay
    // already added by gate().
    if (taken != frame)
        m_now += wait;
    return w->frame;
}

// The interface passes no timeout here, so a fixed 500 ms applies; restoredStates gets only the
// states that were really set.
WindowOutcome FakeDesktop::restoreState(WindowId token, WindowState state) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(token);
    if (auto failure = gate(w, FakeCall::restoreState, milliseconds(500)))
        return failure;
    w->state = state;
    w->restoredStates.append(state);
    return std::nullopt;
}

WindowOutcome FakeDesktop::activate(WindowId token, milliseconds wait) {
    Guard guard(m_lock);
    activations.append(token);
    FakeWindow* w = liveWindow(token);
    if (auto failure = gate(w, FakeCall::activate, wait))
        return failure;
    const FakeApplication& owner = application(w->processIdentifier);
    if (!owner.acceptsActivate)
        return WindowFailure::refused;
    activeWindow = token;
    w->minimized = false;
    // The window is already active and restored when this times out, so a caller told timedOut can
    // still find it active on the next read. A refusal above changes neither.
    if (owner.activationDelay > wait) {
        m_now += wait;
        return WindowFailure::timedOut;
    }
    m_now += owner.activationDelay;
    return std::nullopt;
}

QList<WindowOutcome> FakeDesktop::raise(const QList<WindowId>& windows) {
    Guard guard(m_lock);
    QList<WindowOutcome> outcomes;
    for (WindowId token : windows) {
        FakeWindow* w = liveWindow(token);
        WindowOutcome failure = gate(w, FakeCall::raise, milliseconds(500));
        if (!failure) {
            raiseOrder.append(token);
            m_stacking.removeAll(token);
            // Each window goes on top of the one before, so raising A and then B leaves B topmost.
            // The windowTokens order of the application stays as it was.
            m_stacking.prepend(token);
        }
        outcomes.append(failure);
    }
    return outcomes;
}

// Shared by iconify() and deiconify(). Outcomes line up with `windows` by index, and one window
// failing does not stop the rest.
QList<WindowOutcome> FakeDesktop::changeMinimized(const QList<WindowId>& windows, bool minimized) {
    Guard guard(m_lock);
    ++minimizeCalls;
    QList<WindowOutcome> outcomes;
    QList<std::int32_t> asked;
    for (WindowId token : windows) {
        FakeWindow* w = liveWindow(token);
        WindowOutcome failure =
            gate(w, minimized ? FakeCall::iconify : FakeCall::deiconify, milliseconds(500));
        if (!failure) {
            FakeApplication& owner = application(w->processIdentifier);
            // Counts one request per application and call, even a refused one: three windows of
            // one process passing gate() raise hideRequests by 1, not 3.
            if (!asked.contains(owner.processIdentifier)) {
                asked.append(owner.processIdentifier);
                ++(minimized ? owner.hideRequests : owner.unhideRequests);
            }
            if (minimized ? owner.acceptsHide : owner.acceptsUnhide)
                w->minimized = minimized;
            else
                failure = WindowFailure::refused;
        }
        outcomes.append(failure);
    }
    return outcomes;
}

QList<WindowOutcome> FakeDesktop::iconify(const QList<WindowId>& windows) {
    return changeMinimized(windows, true);
}

QList<WindowOutcome> FakeDesktop::deiconify(const QList<WindowId>& windows) {
    return changeMinimized(windows, false);
}

} // namespace quadrel::test
