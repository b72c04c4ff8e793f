/*
 * Carries out window operations by sending KWin's script JSON requests named by "op" and turning
 * its answers into results or failures. Requests pass through `ask`, which maps a missing answer
 * to a failure; the callers parse what comes back. Reads of the desktop or of one placement then
 * fill in missing maximized states by calling KWin directly, and keep them in a map until the
 * script tells of a change. That map is shared with the channel's thread and guarded by `m_mutex`,
 * while the lists of closed and activated windows stay on this object's own thread. Placing and
 * activating send a request first, then read again after each notice until the result holds or
 * time is up.
 */
#include "platform/kwin/KWinWindowSystem.h"

#include "platform/FrameSettling.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QJsonArray>

#include <cmath>

namespace quadrel {

namespace {

using namespace std::chrono_literals;
using Clock = KWinScriptChannel::Clock;

// Notices that come closer together than this are answered once.
constexpr auto noticeCoalescing = 20ms;

// A point in time rather than a duration, so that several steps given the same deadline share one
// time budget instead of each starting a new one.
KWinScriptChannel::Deadline after(std::chrono::milliseconds duration) {
    return Clock::now() + duration;
}

QJsonArray jsonRect(const Rect& frame) {
    // Each number is rounded by itself, halves away from zero: x 10.5 becomes 11, and x -10.5
    // becomes -11.
    return {double(std::lround(frame.x)), double(std::lround(frame.y)),
            double(std::lround(frame.width)), double(std::lround(frame.height))};
}

// Keeps the order of `windows`, because the answers are matched to them by position.
QJsonArray keys(const QList<WindowId>& windows) {
    QJsonArray array;
    for (WindowId window : windows)
        array.append(kwinWindowKey(window));
    return array;
}

WindowState stateOf(const KWinWindow& window) {
    WindowState state;
    // Without an answer about maximizing, both flags keep their defaults. The pair holds the
    // vertical state first, then the horizontal one.
    if (window.maximized) {
        state.maximizedVertically = window.maximized->first;
        state.maximizedHorizontally = window.maximized->second;
    }
    state.fullScreen = window.fullScreen;
    state.shaded = window.shaded;
    return state;
}

int remainingMilliseconds(KWinScriptChannel::Deadline deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Never below 1: a deadline 250 ms in the past gives -250, and a negative timeout such as -1
    // would mean Qt's default one rather than none. A deadline two minutes ahead is cut to 60000.
    return int(std::clamp<std::int64_t>(left.count(), 1, 60000));
}

} // namespace

KWinWindowSystem::KWinWindowSystem(std::shared_ptr<KWinScriptChannel> channel,
                                   std::shared_future<DesktopEntryIndex> entries, QObject* parent)
    : WindowSystem(parent)
    , m_channel(std::move(channel))
    , m_entries(std::move(entries))
    , m_activations([this](const QList<WindowId>& windows) { return readActivations(windows); }) {
    connect(&m_activations, &ActivationNotices::activated, this,
            &WindowSystem::activeWindowChanged);
    // Closings are gathered in `m_closed` and reported together when this timer fires, so closing
    // a group of windows gives one signal.
    m_closeNotices.setSingleShot(true);
    m_closeNotices.setInterval(noticeCoalescing);
    connect(&m_closeNotices, &QTimer::timeout, this, [this] { noticeClosed(); });
    // A change of maximized state makes KWin's answer stale at once, on
    // whichever thread reads next.
    connect(
        m_channel.get(), &KWinScriptChannel::told, this,
        [this](const QString& event, const QString& key) {
            // This handler runs on the channel's thread, so it touches nothing but the map, under
            // the lock. A closed window is dropped too, or its entry would stay behind after the
            // window.
            if (event != QLatin1String("maximized") && event != QLatin1String("closed"))
                return;
            if (const auto window = parseKWinWindowKey(key)) {
                std::lock_guard lock(m_mutex);
                m_maximized.remove(*window);
            }
        },
        Qt::DirectConnection);
    // The signal comes from the channel's thread, so this default connection queues the call to
    // this object's thread. That is why `m_activations`, `m_closed` and the timer need no lock
    // here, and why this work must not move into the direct handler above.
    connect(m_channel.get(), &KWinScriptChannel::told, this,
            [this](const QString& event, const QString& key) {
                if (event == QLatin1String("activated")) {
                    if (const auto window = parseKWinWindowKey(key))
                        m_activations.noticed(*window);
                } else if (event == QLatin1String("closed")) {
                    const auto window = parseKWinWindowKey(key);
                    // A window told of twice before the timer fires is still reported once.
                    if (window && !m_closed.contains(*window))
                        m_closed.append(*window);
                    // The first closing starts the interval and later ones don't restart it, so a
                    // steady run of closings can't put the report off.
                    if (!m_closeNotices.isActive())
                        m_closeNotices.start();
                }
            });
    connect(m_channel.get(), &KWinScriptChannel::lost, this,
            [this] { emit availabilityChanged(false); });
    connect(m_channel.get(), &KWinScriptChannel::restored, this, [this] {
        {
            // KWin's answers may be another KWin's now.
            std::lock_guard lock(m_mutex);
            m_maximized.clear();
        }
        emit availabilityChanged(true);
    });
}

KWinWindowSystem::~KWinWindowSystem() {
    // The channel's thread may be in the direct handler above: once it is
    // disconnected, the lock waits for a call already under way.
    disconnect(m_channel.get(), nullptr, this, nullptr);
    std::lock_guard lock(m_mutex);
}

// Reads only what the channel knows already, without asking the script; `checkAvailability` makes
// the full round trip and may block up to `requestTimeout`.
bool KWinWindowSystem::isAvailable() const {
    return !m_channel->isLost();
}

bool KWinWindowSystem::checkAvailability() {
    return ask({{QStringLiteral("op"), QStringLiteral("idle")}}, after(requestTimeout)).hasValue();
}

WindowResult<QJsonValue> KWinWindowSystem::ask(QJsonObject request, Deadline deadline) {
    // While the script is loaded again, a request waits for it.
    if (m_channel->isKWinGone())
        return WindowFailure::unavailable;
    auto answer = m_channel->request(std::move(request), deadline);
    // The channel gives no reason for a missing answer, so its state is read afterwards: a script
    // that isn't running now makes it `unavailable`, a running one means that time ran out.
    if (!answer)
        return m_channel->isLost() ? WindowFailure::unavailable : WindowFailure::timedOut;
    return std::move(*answer);
}

// Fills in the maximized state of windows that came without one. All calls are sent first and only
// then waited for, so many windows take about as long as the slowest answer, not the sum of them.
void KWinWindowSystem::completeStates(QList<KWinWindow>& windows, Deadline deadline) {
    QList<std::pair<qsizetype, QDBusPendingCall>> calls;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        KWinWindow& window = windows[i];
        // Windows that have a state already are left alone, as are parts of the desktop; without a
        // uuid there is nothing to ask KWin by.
        if (window.maximized || window.kind == WindowKind::desktopPart || window.uuid.isEmpty())
            continue;
        {
            // The lock covers only the lookup and is released before any D-Bus call, so the
            // channel's thread never waits here for KWin.
            std::lock_guard lock(m_mutex);
            if (const auto known = m_maximized.constFind(window.id); known != m_maximized.cend()) {
                window.maximized = *known;
                continue;
            }
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"),
            QStringLiteral("getWindowInfo"));
        call.setArguments({window.uuid});
        // The index is kept with the call because skipped windows leave gaps: if only windows 0
        // and 3 need asking, the second call belongs to `windows[3]`.
        calls.append({i, m_channel->connection().asyncCall(call, remainingMilliseconds(deadline))});
    }
    for (auto& [index, call] : calls) {
        QDBusPendingReply<QVariantMap> reply(call);
        reply.waitForFinished();
        // A failed call leaves the state unset and stores nothing, so the next read asks again.
        if (!reply.isValid())
            continue;
        const QVariantMap info = reply.value();
        // A key missing from the answer converts to 0 and so counts as not maximized. The order,
        // vertical then horizontal, is the one `stateOf` expects.
        const std::pair state(info.value(QStringLiteral("maximizeVertical")).toInt() != 0,
                              info.value(QStringLiteral("maximizeHorizontal")).toInt() != 0);
        windows[index].maximized = state;
        std::lock_guard lock(m_mutex);
        m_maximized.insert(windows[index].id, state);
    }
}

WindowResult<KWinDesktop> KWinWindowSystem::readWindows(std::chrono::milliseconds timeout) {
    return readWindows(after(timeout));
}

WindowResult<KWinDesktop> KWinWindowSystem::readWindows(Deadline deadline) {
    const auto answer = ask({{QStringLiteral("op"), QStringLiteral("windows")}}, deadline);
    if (!answer)
        return *answer.failure();
    auto desktop = parseKWinDesktop(answer.value());
    if (!desktop)
        return WindowFailure::refused;
    // Given the same deadline as the request, so the direct calls get only the time the script
    // left over.
    completeStates(desktop->windows, deadline);
    return std::move(*desktop);
}

WindowInfo KWinWindowSystem::describe(const KWinWindow& window) const {
    WindowInfo info;
    info.id = window.id;
    info.processIdentifier = window.processIdentifier;
    // The desktop file name comes first and the window's class is the fallback; the chosen id also
    // serves as the name when no entry matches or the entry has none.
    const QString applicationId =
        window.desktopFileName.isEmpty() ? window.resourceClass : window.desktopFileName;
    // `get()` blocks until the index of desktop entries is ready, so the first description may
    // wait for it; later ones return at once.
    if (const auto entry = m_entries.get().match(
            applicationId, WindowClass{window.resourceName, window.resourceClass})) {
        info.applicationId = entry->id;
        info.applicationName = entry->name.isEmpty() ? applicationId : entry->name;
        if (!entry->iconName.isEmpty()) {
            auto themed = std::make_shared<ApplicationIcon>();
            themed->themeIconName = entry->iconName;
            info.applicationIcon = std::move(themed);
        }
    } else {
        info.applicationId = applicationId;
        info.applicationName = applicationId;
    }
    info.title = window.title;
    info.kind = window.kind;
    info.skipsTaskbar = window.skipsTaskbar;
    info.isMinimized = window.minimized;
    info.isOnCurrentWorkspace = window.onCurrentDesktop;
    info.frame = window.frame;
    info.constraints = window.constraints;
    info.state = stateOf(window);
    info.canMove = window.moveable;
    info.canResize = window.resizeable;
    return info;
}

WindowResult<DesktopState> KWinWindowSystem::readDesktop(std::chrono::milliseconds timeout) {
    const auto windows = readWindows(after(timeout));
    if (!windows)
        return *windows.failure();
    DesktopState desktop;
    for (const KWinWindow& window : windows->windows)
        desktop.windows.append(describe(window));
    desktop.activeWindow = windows->active;
    return desktop;
}

WindowResult<std::optional<WindowActivation>>
KWinWindowSystem::readActiveWindow(std::chrono::milliseconds timeout) {
    const auto answer = ask({{QStringLiteral("op"), QStringLiteral("active")}}, after(timeout));
    if (!answer)
        return *answer.failure();
    const auto window = parseKWinWindow(answer->toObject().value(QLatin1String("window")));
    // Success with an empty value means that no active window could be read from the answer, which
    // callers must tell apart from a failed request.
    if (!window)
        return std::optional<WindowActivation>();
    // The last field is true only for a normal window that doesn't skip the taskbar;
    // `readActivations` applies the same test, and the two must agree.
    return std::optional(
        WindowActivation{window->id, window->processIdentifier,
                         window->kind == WindowKind::normal && !window->skipsTaskbar});
}

WindowResult<WindowPlacement> KWinWindowSystem::readPlacement(WindowId window,
                                                              std::chrono::milliseconds timeout) {
    const Deadline deadline = after(timeout);
    const auto answer = ask({{QStringLiteral("op"), QStringLiteral("window")},
                             {QStringLiteral("id"), kwinWindowKey(window)}},
                            deadline);
    if (!answer)
        return *answer.failure();
    auto found = parseKWinWindow(answer->toObject().value(QLatin1String("window")));
    // An answer without a readable window is taken to mean that the window has gone.
    if (!found)
        return WindowFailure::closed;
    // Wrapped in a list of one so that `completeStates` can be used, with what is left of the same
    // deadline.
    QList<KWinWindow> one{*found};
    completeStates(one, deadline);
    return WindowPlacement{one.front().frame, stateOf(one.front()), one.front().constraints};
}

QList<WindowResult<Rect>> KWinWindowSystem::place(const QList<FramePlacement>& placements,
                                                  std::chrono::milliseconds wait) {
    const Deadline deadline = after(std::max(wait, requestTimeout));
    // Results start as `refused` and are overwritten as more is known, so a frame that can't be
    // placed, or an outcome not recognised below, keeps that answer.
    QList<WindowResult<Rect>> results(placements.size(), WindowFailure::refused);
    QJsonArray asking;
    // Maps positions in the request back to `placements`. With three placements of which the
    // second can't be placed, `sent` is {0, 2}, so the script's answer 1 belongs to placement 2.
    QList<qsizetype> sent;
    for (qsizetype i = 0; i < placements.size(); ++i) {
        if (!isPlaceable(placements[i].frame))
            continue;
        asking.append(QJsonObject{{QStringLiteral("id"), kwinWindowKey(placements[i].window)},
                                  {QStringLiteral("frame"), jsonRect(placements[i].frame)}});
        sent.append(i);
    }
    if (sent.isEmpty())
        return results;
    // Counted before the request is sent: a change told of between the request and the first wait
    // then still ends that wait at once.
    std::uint64_t seen = m_channel->notices();
    PlacingTimer timer(m_placingPhases, m_mutex);
    const auto start = Clock::now();
    const auto answer =
        ask({{QStringLiteral("op"), QStringLiteral("place")}, {QStringLiteral("windows"), asking}},
            deadline);
    if (!answer) {
        for (qsizetype i : std::as_const(sent))
            results[i] = *answer.failure();
        return results;
    }
    const QJsonArray said = answer->toArray();
    QList<qsizetype> asked;
    QList<WindowId> askedWindows;
    bool setByKWin = false;
    // An answer that is too short or no array gives empty strings here, which leaves those windows
    // `refused`.
    for (qsizetype n = 0; n < sent.size(); ++n) {
        const QString outcome = said.at(n).toString();
        const bool set = outcome == QLatin1String("set");
        // One window reported as "set" is enough to choose the longest settling time for the whole
        // group.
        setByKWin = setByKWin || set;
        if (set || outcome == QLatin1String("asked")) {
            asked.append(sent[n]);
            askedWindows.append(placements[sent[n]].window);
        } else if (outcome == QLatin1String("closed")) {
            results[sent[n]] = WindowFailure::closed;
        }
    }
    if (asked.isEmpty())
        return results;
    timer.applied();

    // KWin answers later, and a client may answer in steps: the frames are
    // read again whenever the script tells of a change, and count once they
    // have all reached their targets and held still for a moment (or the
    // wait ends, when they stand where they are).
    const Deadline settleEnd = std::min(deadline, after(wait));
    FrameSettling settling(settleEnd, deadline, setByKWin ? longestSettling : shortestSettling);
    bool wasAtTarget = false;
    for (;;) {
        // Each look has a timeout of its own, and asks only for the windows still in play, in the
        // order of `asked`.
        const auto read = ask({{QStringLiteral("op"), QStringLiteral("frames")},
                               {QStringLiteral("ids"), keys(askedWindows)}},
                              after(requestTimeout));
        timer.read();
        // Starts from the outcomes settled before the loop, so windows refused or closed earlier
        // keep them while the others are read anew.
        QList<WindowResult<Rect>> current = results;
        bool allAtTarget = true;
        for (qsizetype n = 0; n < asked.size(); ++n) {
            const qsizetype i = asked[n];
            if (!read) {
                current[i] = *read.failure();
            } else {
                // No readable frame at a window's position means that it closed while being
                // placed.
                const auto frame = parseKWinRect(read->toArray().at(n));
                current[i] = frame ? WindowResult<Rect>(*frame) : WindowFailure::closed;
            }
            allAtTarget =
                allAtTarget && current[i].optional() == std::optional(placements[i].frame);
        }
        if (!allAtTarget) {
            timer.left();
        } else if (!wasAtTarget) {
            // Only an arrival counts, not each look that finds the frames still there; frames that
            // leave their targets and come back arrive again.
            timer.reached();
            // The frames must hold still for as long as they took to arrive, within the two
            // limits: a time between `shortestSettling` and `longestSettling` is used as it is, a
            // shorter or longer one is cut to the limit. Slow clients are thus watched for longer.
            if (!setByKWin)
                settling.holdFor(std::clamp(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start),
                    shortestSettling, longestSettling));
        }
        wasAtTarget = allAtTarget;
        // A failed read ends the loop as well, with its failure given to each window in `asked`.
        if (settling.isAnswer(current, allAtTarget, Clock::now()) || !read)
            return current;
        // Returns on any new notice or when it's time for the next look, so frames that have
        // stopped changing are still judged without a further notice.
        seen = m_channel->waitForNotice(seen, settling.nextLook(allAtTarget));
    }
}

PlacingPhases KWinWindowSystem::placingPhases() const {
    // Returns a copy made under the lock, since a placing on another thread may be updating the
    // phases.
    std::lock_guard lock(m_mutex);
    return m_placingPhases;
}

WindowOutcome KWinWindowSystem::restoreState(WindowId window, WindowState state) {
    // A state with no flag set counts as done without a request, so this call can't be used to
    // take a window out of a state.
    if (!state.maximizedVertically && !state.maximizedHorizontally && !state.fullScreen &&
        !state.shaded)
        return std::nullopt;
    const auto answer = ask({{QStringLiteral("op"), QStringLiteral("state")},
                             {QStringLiteral("id"), kwinWindowKey(window)},
                             {QStringLiteral("maximizeVertical"), state.maximizedVertically},
                             {QStringLiteral("maximizeHorizontal"), state.maximizedHorizontally},
                             {QStringLiteral("fullScreen"), state.fullScreen},
                             {QStringLiteral("shaded"), state.shaded}},
                            after(requestTimeout));
    if (!answer)
        return answer.failure();
    // The script gives a single answer here; it is put into an array of one to share the reading
    // of outcomes.
    return outcomes(QJsonArray{answer.value()}, 1).front();
}

WindowOutcome KWinWindowSystem::activate(WindowId window, std::chrono::milliseconds wait) {
    const Deadline deadline = after(std::max(wait, requestTimeout));
    // Taken before the request, so an activation told of before the loop starts waiting isn't
    // missed.
    std::uint64_t seen = m_channel->notices();
    const auto answer = ask({{QStringLiteral("op"), QStringLiteral("activate")},
                             {QStringLiteral("id"), kwinWindowKey(window)}},
                            deadline);
    if (!answer)
        return answer.failure();
    // Only "closed" ends the call here; after any other answer, what KWin reports as active
    // decides.
    if (answer->toString() == QLatin1String("closed"))
        return WindowFailure::closed;
    // KWin makes it active after the request: wait until it says so.
    const Deadline waitEnd = std::min(deadline, after(wait));
    for (;;) {
        const auto active = readActiveWindow(requestTimeout);
        if (!active)
            return active.failure();
        if (active.value() && active.value()->window == window)
            return std::nullopt;
        // Checked after the read, so the active window is read at least once: with a `wait` of 0
        // that one look decides between success and `timedOut`.
        if (Clock::now() >= waitEnd)
            return WindowFailure::timedOut;
        // Any notice wakes this, not just an activation, so the loop reads the active window again
        // rather than trusting the wake-up.
        seen = m_channel->waitForNotice(seen, waitEnd);
    }
}

// An empty outcome means success. The list has `count` entries whatever the script sent: for a
// count of 3, ["done", "closed"] gives success, `closed` and `refused`.
QList<WindowOutcome> KWinWindowSystem::outcomes(const QJsonValue& answers, qsizetype count) const {
    QList<WindowOutcome> list;
    const QJsonArray array = answers.toArray();
    for (qsizetype i = 0; i < count; ++i) {
        const QString said = array.at(i).toString();
        if (said == QLatin1String("done"))
            list.append(std::nullopt);
        else if (said == QLatin1String("closed"))
            list.append(WindowFailure::closed);
        else
            list.append(WindowFailure::refused);
    }
    return list;
}

QList<WindowOutcome> KWinWindowSystem::raise(const QList<WindowId>& windows) {
    const auto answer = ask(
        {{QStringLiteral("op"), QStringLiteral("raise")}, {QStringLiteral("ids"), keys(windows)}},
        after(requestTimeout));
    // Without an answer nothing is known of single windows, so each gets the same failure and the
    // list still matches `windows` in length.
    if (!answer)
        return QList<WindowOutcome>(windows.size(), *answer.failure());
    return outcomes(answer.value(), windows.size());
}

QList<WindowOutcome> KWinWindowSystem::iconify(const QList<WindowId>& windows) {
    // The same operation serves `deiconify`; the "minimized" flag gives the direction.
    const auto answer = ask({{QStringLiteral("op"), QStringLiteral("minimize")},
                             {QStringLiteral("ids"), keys(windows)},
                             {QStringLiteral("minimized"), true}},
                            after(requestTimeout));
    if (!answer)
        return QList<WindowOutcome>(windows.size(), *answer.failure());
    return outcomes(answer.value(), windows.size());
}

QList<WindowOutcome> KWinWindowSystem::deiconify(const QList<WindowId>& windows) {
    // Last first, so that the first of them ends up in front.
    QList<WindowId> reversed(windows.rbegin(), windows.rend());
    const auto answer = ask({{QStringLiteral("op"), QStringLiteral("minimize")},
                             {QStringLiteral("ids"), keys(reversed)},
                             {QStringLiteral("minimized"), false}},
                            after(requestTimeout));
    if (!answer)
        return QList<WindowOutcome>(windows.size(), *answer.failure());
    QList<WindowOutcome> list = outcomes(answer.value(), windows.size());
    // The answers follow the reversed request and are turned back to match `windows`. For A, B, C
    // the request names C, B, A; an answer of "closed", "done", "done" then ends up as success for
    // A and B and `closed` for C.
    std::reverse(list.begin(), list.end());
    return list;
}

// Looks up the windows for `m_activations`, one request each under one common deadline. The list
// matches `windows` by position, with an empty entry where nothing could be read.
QList<std::optional<WindowActivation>>
KWinWindowSystem::readActivations(const QList<WindowId>& windows) {
    QList<std::optional<WindowActivation>> activations(windows.size());
    const Deadline deadline = after(requestTimeout);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const auto answer = ask({{QStringLiteral("op"), QStringLiteral("window")},
                                 {QStringLiteral("id"), kwinWindowKey(windows[i])}},
                                deadline);
        // A failed request ends the loop, leaving the rest empty, as the time is shared or the
        // script is out of reach. A window that has merely gone leaves its own entry empty and the
        // loop goes on.
        if (!answer)
            break;
        if (const auto window = parseKWinWindow(answer->toObject().value(QLatin1String("window"))))
            activations[i] =
                WindowActivation{window->id, window->processIdentifier,
                                 window->kind == WindowKind::normal && !window->skipsTaskbar};
    }
    return activations;
}

void KWinWindowSystem::noticeClosed() {
    // The list is emptied before the signal goes out, so closings noted while its receivers run
    // belong to the next report.
    const QList<WindowId> closed = std::exchange(m_closed, {});
    if (!closed.isEmpty())
        emit windowsClosed(closed);
}

} // namespace quadrel
