/*
 * Reads, places and activates windows by calling the extension over the session bus. Availability
 * is made of two flags, whether the extension answers and whether this connection owns Quadrel's
 * name; notices, questions sent without waiting and checkAvailability change them through the same
 * two setters, which queue a signal when the outcome differs. Window answers are unpacked by the
 * GnomeShellReadings functions, and describe and constraintsOf turn them into the platform's
 * types. place and activate send their request first and then read again and again until the
 * result shows or time runs out, holding up the calling thread meanwhile.
 */
#include "platform/gnome/GnomeWindowSystem.h"

#include "platform/FrameSettling.h"

#include <QDBusPendingCallWatcher>
#include <QHash>
#include <QMetaObject>

#include <cmath>
#include <thread>

namespace quadrel {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Notices that come closer together than this are answered once.
constexpr auto noticeCoalescing = 20ms;

GnomeShellBus::Deadline after(std::chrono::milliseconds duration) {
    return Clock::now() + duration;
}

// As qulonglong the id travels as an unsigned 64-bit integer, the type Qt's D-Bus module knows,
// whatever type WindowId is.
QVariant idArgument(WindowId window) {
    return QVariant::fromValue(qulonglong(window));
}

std::chrono::microseconds sinceStart(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
}

// Rounds to the nearest integer, halves away from zero: 99.5 gives 100 and -10.5 gives -11. The
// value has to fit an int.
int whole(double value) {
    return int(std::lround(value));
}

} // namespace

// Both flags start from what the caller found out before. Without notices none of the connections
// at the end are made, and the flags keep these values until something such as checkAvailability
// looks again.
GnomeWindowSystem::GnomeWindowSystem(QDBusConnection bus, GnomeShellNotices* notices,
                                     bool extensionAnswers, bool ownsCallerName,
                                     SizeHintsOfXWindow sizeHints,
                                     std::shared_future<DesktopEntryIndex> entries, QObject* parent)
    : WindowSystem(parent)
    , m_bus(std::move(bus))
    , m_sizeHints(std::move(sizeHints))
    , m_entries(std::move(entries))
    , m_present(extensionAnswers)
    , m_ownsCallerName(ownsCallerName)
    , m_activations([this](const QList<WindowId>& windows) { return readActivations(windows); }) {
    connect(&m_activations, &ActivationNotices::activated, this,
            &WindowSystem::activeWindowChanged);
    // One run of the timer stands for one group of closings: windowClosed starts it, and
    // noticeClosed reports everything gathered by its end.
    m_closeNotices.setSingleShot(true);
    m_closeNotices.setInterval(noticeCoalescing);
    connect(&m_closeNotices, &QTimer::timeout, this, [this] { noticeClosed(); });
    if (!notices)
        return;
    // The Shell and the extension coming and going (enabled, disabled, the
    // Shell restarting), and Quadrel's name, are what availability follows:
    // nothing is polled.
    connect(notices, &GnomeShellNotices::extensionMayHaveChanged, this, [this](bool mayAnswer) {
        // A start is only a reason to ask, since the extension may still not answer. A stop needs
        // no question.
        if (mayAnswer)
            askWhetherPresent();
        else
            setPresent(false);
    });
    connect(notices, &GnomeShellNotices::callerNameChanged, this, [this](bool owned) {
        setOwnsCallerName(owned);
        // The extension told the last owner that it runs; this one asks.
        if (owned)
            askWhetherPresent();
    });
    connect(notices, &GnomeShellNotices::focusChanged, this, &GnomeWindowSystem::focusMoved);
    connect(notices, &GnomeShellNotices::windowClosed, this, &GnomeWindowSystem::windowClosed);
}

// An empty uuid, for a Shell version that has no single extension to name, leads to the longer
// sentence with both.
QString GnomeWindowSystem::extensionMissingSentence(int shellMajor) {
    if (const QString uuid = GnomeExtensions::uuidFor(shellMajor); !uuid.isEmpty())
        return tr("Quadrel arranges windows in GNOME through its own GNOME Shell extension, which "
                  "is not running: turn it on with “gnome-extensions enable %1” or in the "
                  "Extensions app (on Wayland, an extension installed just now takes effect "
                  "after you log out and back in).")
            .arg(uuid);
    return tr("Quadrel arranges windows in GNOME through its own GNOME Shell extension, which is "
              "not running: turn it on with “gnome-extensions enable %1” on GNOME 43 and 44, "
              "“gnome-extensions enable %2” on GNOME 45 and later, or in the Extensions app (on "
              "Wayland, an extension installed just now takes effect after you log out and back "
              "in).")
        .arg(GnomeExtensions::legacyUuid, GnomeExtensions::modernUuid);
}

QString GnomeWindowSystem::extensionMissingSentence() const {
    return extensionMissingSentence(m_shellMajor);
}

// A text without a readable major version changes nothing, so a failed answer does not wipe out a
// version learnt earlier.
void GnomeWindowSystem::setShellVersion(const QString& version) {
    if (const int major = GnomeExtensions::majorOf(version))
        m_shellMajor = major;
}

QString GnomeWindowSystem::callerNameTakenSentence() {
    return QStringLiteral(
        "Another Quadrel holds window control in this GNOME session now (such as “quadrel "
        "--diagnose”); Quadrel takes it back when that one ends.");
}

bool GnomeWindowSystem::isAvailable() const {
    return m_present && m_ownsCallerName;
}

// Holds up its thread, first for the bus to name the owner and then for the extension to answer.
// Both flags go through their setters, so a change found here is also signalled. If GetVersion
// times out, the presence flag stays as it was; any other failure clears it.
bool GnomeWindowSystem::checkAvailability() {
    setOwnsCallerName(m_bus.isConnected() &&
                      GnomeShellBus::ownerOf(m_bus, GnomeShellBus::callerName) ==
                          m_bus.baseService());
    // A Shell busy past the wait is not taken for one without the extension.
    const auto version = readVersion(requestTimeout);
    if (version)
        setShellVersion(version->second);
    if (version.failure() != WindowFailure::timedOut)
        setPresent(version.hasValue());
    return isAvailable();
}

void GnomeWindowSystem::askWhetherPresent() {
    if (!m_bus.isConnected())
        return setPresent(false);
    // Nobody waits for the answer: a Shell busy starting up, or held up, is
    // given the bus's own time to give it.
    auto* answer = new QDBusPendingCallWatcher(
        m_bus.asyncCall(GnomeShellBus::message(QStringLiteral("GetVersion"), {})), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer] {
        answer->deleteLater();
        const QDBusMessage reply = answer->reply();
        // An error counts as no answer, and so does a reply that does not have exactly two
        // arguments. Unlike in checkAvailability, running out of time also sets the extension
        // absent here.
        const bool answered =
            reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2;
        // The extension's answer carries the Shell's version as its second argument. Without it
        // the Shell itself is asked, so that extensionMissingSentence can still name the extension
        // that fits.
        if (answered)
            setShellVersion(reply.arguments().at(1).toString().left(64));
        else
            askShellVersion();
        setPresent(answered);
    });
}

// Affects only the version that the sentence about a missing extension is built from, never
// availability. An answer without a version is ignored by setShellVersion.
void GnomeWindowSystem::askShellVersion() {
    auto* answer = new QDBusPendingCallWatcher(
        m_bus.asyncCall(GnomeShellBus::shellVersionMessage(), int(requestTimeout.count())), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer] {
        answer->deleteLater();
        setShellVersion(GnomeShellBus::shellVersionIn(answer->reply()));
    });
}

void GnomeWindowSystem::setPresent(bool present) {
    // Taken before the flag changes, since availability is worked out from the flags and the old
    // value could not be had afterwards. If the name is not owned, a change of presence leaves
    // availability false both times and nothing is signalled.
    const bool wasAvailable = isAvailable();
    m_present = present;
    availabilityMayHaveChanged(wasAvailable);
}

void GnomeWindowSystem::setOwnsCallerName(bool owned) {
    const bool wasAvailable = isAvailable();
    m_ownsCallerName = owned;
    availabilityMayHaveChanged(wasAvailable);
}

// Queued, so listeners run later from the event loop and not inside the setter. The value is
// captured now: two quick changes deliver both values in order, and isAvailable may already differ
// from the first when it arrives.
void GnomeWindowSystem::availabilityMayHaveChanged(bool wasAvailable) {
    const bool available = isAvailable();
    if (available == wasAvailable)
        return;
    // Told on the object's own thread, whichever thread looked.
    QMetaObject::invokeMethod(
        this, [this, available] { emit availabilityChanged(available); }, Qt::QueuedConnection);
}

// A missing extension is named first, even if the name is lost as well. The text is empty when
// both conditions hold.
QString GnomeWindowSystem::unavailableReason() const {
    if (!m_present)
        return extensionMissingSentence();
    return m_ownsCallerName ? QString() : callerNameTakenSentence();
}

WindowResult<std::pair<uint, QString>>
GnomeWindowSystem::readVersion(std::chrono::milliseconds timeout) const {
    const auto answer =
        GnomeShellBus::call(m_bus, QStringLiteral("GetVersion"), {}, after(timeout));
    if (!answer)
        return *answer.failure();
    // An answer of any other shape is treated as a refusal, so callers see one kind of failure and
    // never a half-read version.
    if (answer->size() != 2)
        return WindowFailure::refused;
    return std::pair{answer->at(0).toUInt(), answer->at(1).toString().left(64)};
}

WindowResult<GnomeWindowList>
GnomeWindowSystem::readWindows(std::chrono::milliseconds timeout) const {
    const auto answer =
        GnomeShellBus::call(m_bus, QStringLiteral("ListWindows"), {}, after(timeout));
    if (!answer)
        return *answer.failure();
    // A list that cannot be read as a whole is refused; single windows without an id or a frame
    // have already been left out of it.
    auto list = readGnomeWindowList(answer.value());
    if (!list)
        return WindowFailure::refused;
    return std::move(*list);
}

// Takes a deadline and not a duration, so that callers can share one limit among several reads, as
// readActivations does.
WindowResult<GnomeWindow> GnomeWindowSystem::readWindow(WindowId window,
                                                        GnomeShellBus::Deadline deadline) const {
    const auto answer =
        GnomeShellBus::call(m_bus, QStringLiteral("GetWindow"), {idArgument(window)}, deadline);
    if (!answer)
        return *answer.failure();
    auto found = answer->size() == 1 ? readGnomeWindow(answer->front()) : std::nullopt;
    if (!found)
        return WindowFailure::refused;
    return std::move(*found);
}

// The outcome is the failure alone: empty means that the extension accepted the request, not that
// its effect can be seen yet. That is why activate reads the window afterwards.
WindowOutcome GnomeWindowSystem::request(const QString& method, WindowId window,
                                         GnomeShellBus::Deadline deadline) const {
    return GnomeShellBus::call(m_bus, method, {idArgument(window)}, deadline).failure();
}

SizeConstraints GnomeWindowSystem::constraintsOf(const GnomeWindow& window) const {
    // A Wayland client's sizes are its own to choose; an X client names them.
    if (!window.xWindow || !m_sizeHints)
        return {};
    const auto hints = m_sizeHints(*window.xWindow);
    if (!hints)
        return {};
    const SizeHints& h = *hints;
    // X size hints speak of the area the client draws, while frames include the decoration, so the
    // difference is added to each size but not to the increments.
    const double dw = window.extraWidth;
    const double dh = window.extraHeight;
    // As ICCCM says: the base size stands in for a missing minimum and the other way round.
    const int baseWidth = h.baseWidth.value_or(h.minWidth.value_or(0));
    // With only a minimum height of 200 and 30 of extra height, base and minimum both become 230.
    // With neither hint the base is 0 + 30 and the minimum 1 + 30.
    const int baseHeight = h.baseHeight.value_or(h.minHeight.value_or(0));
    const int minWidth = std::max(h.minWidth.value_or(h.baseWidth.value_or(1)), 1);
    const int minHeight = std::max(h.minHeight.value_or(h.baseHeight.value_or(1)), 1);
    SizeConstraints c;
    c.base = QSizeF(baseWidth + dw, baseHeight + dh);
    c.minimum = QSizeF(minWidth + dw, minHeight + dh);
    // A maximum below the minimum is lifted to it, so that the range is never empty: a minimum of
    // 200, a maximum of 100 and 10 extra give 210 for both. A maximum the client does not name
    // stays 0, without the extra size.
    c.maximum = QSizeF(h.maxWidth ? std::max(*h.maxWidth, minWidth) + dw : 0,
                       h.maxHeight ? std::max(*h.maxHeight, minHeight) + dh : 0);
    // A step of 1 or less restricts nothing and is written as 0.
    c.increment = QSizeF(h.widthIncrement > 1 ? h.widthIncrement : 0,
                         h.heightIncrement > 1 ? h.heightIncrement : 0);
    return c;
}

// Waits for the index of desktop entries if it is not ready yet. The application id serves as both
// parts of the window class in the match. Without a matching entry the id also stands in as the
// name and there is no icon.
WindowInfo GnomeWindowSystem::describe(const GnomeWindow& window) const {
    WindowInfo info;
    info.id = window.id;
    info.processIdentifier = window.processIdentifier;
    if (const auto entry = m_entries.get().match(
            window.applicationId, WindowClass{window.applicationId, window.applicationId})) {
        info.applicationId = entry->id;
        info.applicationName = entry->name.isEmpty() ? window.applicationId : entry->name;
        if (!entry->iconName.isEmpty()) {
            auto themed = std::make_shared<ApplicationIcon>();
            themed->themeIconName = entry->iconName;
            info.applicationIcon = std::move(themed);
        }
    } else {
        info.applicationId = window.applicationId;
        info.applicationName = window.applicationId;
    }
    info.title = window.title;
    info.skipsTaskbar = window.skipsTaskbar;
    info.isMinimized = window.minimized;
    info.isOnCurrentWorkspace = window.onCurrentWorkspace;
    info.frame = window.frame;
    info.constraints = constraintsOf(window);
    info.state = window.state();
    info.canMove = window.canMove;
    info.canResize = window.canResize;
    return info;
}

// Windows and focus come from one answer, so they describe the same moment, and the windows keep
// the order of the list.
WindowResult<DesktopState> GnomeWindowSystem::readDesktop(std::chrono::milliseconds timeout) {
    const auto list = readWindows(timeout);
    if (!list)
        return *list.failure();
    DesktopState desktop;
    for (const GnomeWindow& window : list->windows)
        desktop.windows.append(describe(window));
    desktop.activeWindow = list->focused;
    return desktop;
}

// An empty activation is a success: no window has the focus, or the focused one is not in the list
// that was read. Failure is kept for an answer that did not come or could not be read.
WindowResult<std::optional<WindowActivation>>
GnomeWindowSystem::readActiveWindow(std::chrono::milliseconds timeout) {
    const auto list = readWindows(timeout);
    if (!list)
        return *list.failure();
    for (const GnomeWindow& window : list->windows)
        if (list->focused == window.id)
            return std::optional(
                WindowActivation{window.id, window.processIdentifier, !window.skipsTaskbar});
    return std::optional<WindowActivation>();
}

WindowResult<WindowPlacement> GnomeWindowSystem::readPlacement(WindowId window,
                                                               std::chrono::milliseconds timeout) {
    const auto found = readWindow(window, after(timeout));
    if (!found)
        return *found.failure();
    return WindowPlacement{found->frame, found->state(), constraintsOf(found.value())};
}

// Gives one result for each placement, at the same position. Requests are all sent first, and then
// the whole window list is read repeatedly until FrameSettling accepts what it sees or the
// extension is gone. It sleeps between reads, so it blocks its thread.
QList<WindowResult<Rect>> GnomeWindowSystem::place(const QList<FramePlacement>& placements,
                                                   std::chrono::milliseconds wait) {
    const auto start = Clock::now();
    // At least requestTimeout, so that a short or zero wait still leaves time for the requests to
    // be answered.
    const auto deadline = after(std::max(wait, requestTimeout));
    QList<WindowResult<Rect>> results;
    // The frame each window asked is to end at: the Shell holds an X client
    // to the sizes it can take, and says which.
    QList<Rect> targets;
    QList<qsizetype> sent;
    QList<QVariantList> requests;
    for (qsizetype i = 0; i < placements.size(); ++i) {
        const Rect& frame = placements[i].frame;
        targets.append(frame);
        // Stands for a frame that is not placeable, and is overwritten once the request has an
        // answer. Appending it for every placement keeps results and placements at the same
        // indices.
        results.append(WindowFailure::refused);
        if (!isPlaceable(frame))
            continue;
        // Links an answer back to its placement: if the second of three is skipped, sent holds 0
        // and 2, and answers[1] belongs to placement 2.
        sent.append(i);
        requests.append({idArgument(placements[i].window), whole(frame.x), whole(frame.y),
                         whole(frame.width), whole(frame.height)});
    }
    const QList<WindowResult<QVariantList>> answers =
        GnomeShellBus::callEach(m_bus, QStringLiteral("Place"), requests, deadline);
    QList<qsizetype> asked;
    for (qsizetype s = 0; s < sent.size(); ++s) {
        const qsizetype i = sent[s];
        const WindowResult<QVariantList>& answer = answers[s];
        if (!answer) {
            results[i] = *answer.failure();
            continue;
        }
        // If a width of 805 was asked and the extension answers 800, 800 becomes the target;
        // waiting for 805 would last until the time is up. Without a readable rectangle the
        // requested frame stays the target.
        if (const auto expected =
                answer->size() == 1 ? readGnomeRect(answer->front()) : std::nullopt)
            targets[i] = *expected;
        // Told below by where the window stands.
        asked.append(i);
    }
    // Nothing was accepted, so there is no frame to wait for, and the times of the last placing
    // stay as they were.
    if (asked.isEmpty())
        return results;
    PlacingTimes times;
    times.requested = sinceStart(start);
    // A Wayland client takes its new size when it answers: every frame is
    // read again until all have reached their targets and held still for a
    // moment (or the wait ends), and what stands then is the answer.
    const auto settleEnd = std::min(deadline, Clock::now() + wait);
    FrameSettling settling(settleEnd, deadline, frameSettling);
    bool wasAtTarget = false;
    for (;;) {
        // Every frame from one answer. Each read has its own time: the last
        // may come as the wait ends.
        const auto listed = readWindows(requestTimeout);
        ++times.reads;
        QHash<WindowId, Rect> frames;
        if (listed)
            for (const GnomeWindow& window : listed->windows)
                frames.insert(window.id, window.frame);
        // Starts from results, so that refused and failed placements keep their failure in every
        // round; only the asked ones are filled in anew.
        QList<WindowResult<Rect>> current = results;
        bool allAtTarget = true;
        for (qsizetype i : std::as_const(asked)) {
            const auto frame = frames.constFind(placements[i].window);
            // A failed read says nothing about a single window and is reported for each as it is.
            // Only a list that did arrive and lacks the window means that it is closed.
            if (!listed)
                current[i] = *listed.failure();
            else if (frame == frames.cend())
                current[i] = WindowFailure::closed;
            else
                current[i] = *frame;
            allAtTarget = allAtTarget && current[i].optional() == std::optional(targets[i]);
        }
        // Set on each arrival and not only on the first: if a frame leaves its target and comes
        // back, the later time replaces the earlier one.
        if (allAtTarget && !wasAtTarget)
            times.reached = sinceStart(start);
        wasAtTarget = allAtTarget;
        // With the extension gone no later read could tell more, so the loop ends at once with
        // that failure for the asked windows. After a read that merely timed out it goes on as
        // settling decides.
        const bool lost = listed.failure() == WindowFailure::unavailable;
        if (settling.isAnswer(current, allAtTarget, Clock::now()) || lost) {
            times.answered = sinceStart(start);
            // The times are stored whole and under the lock that lastPlacing takes, so a reader on
            // another thread does not get a mix of two placings.
            const std::lock_guard lock(m_placingLock);
            m_lastPlacing = times;
            return current;
        }
        // Frames at their targets are read again once they have held still
        // long enough; the others soon.
        std::this_thread::sleep_until(allAtTarget ? settling.nextLook(true)
                                                  : Clock::now() + settlingStep);
    }
}

GnomeWindowSystem::PlacingTimes GnomeWindowSystem::lastPlacing() const {
    const std::lock_guard lock(m_placingLock);
    return m_lastPlacing;
}

// Sent without waiting, so a failure is not reported here. The window is named by its title, cut
// to the same length as titles that are read, and an empty title sends nothing.
void GnomeWindowSystem::showOwnWindow(const QString& title, bool floating) {
    if (!title.isEmpty())
        GnomeShellBus::send(m_bus, QStringLiteral("ShowOwnWindow"),
                            {title.left(maximumTitleLength), floating});
}

WindowOutcome GnomeWindowSystem::restoreState(WindowId window, WindowState state) {
    const auto deadline = after(requestTimeout);
    // Full screen goes first and alone: for a state that is both full screen and maximized, only
    // Fullscreen is asked. A state with none of the three sends nothing and counts as done, so
    // this does not undo a maximized window.
    if (state.fullScreen)
        return request(QStringLiteral("Fullscreen"), window, deadline);
    if (!state.maximizedHorizontally && !state.maximizedVertically)
        return std::nullopt;
    return GnomeShellBus::call(
               m_bus, QStringLiteral("Maximize"),
               {idArgument(window), state.maximizedHorizontally, state.maximizedVertically},
               deadline)
        .failure();
}

WindowOutcome GnomeWindowSystem::activate(WindowId window, std::chrono::milliseconds wait) {
    // Covers the first request and the reads in the loop. The wait for the focus is counted
    // separately, from the moment the request was accepted.
    const auto deadline = after(std::max(wait, requestTimeout));
    if (const WindowOutcome outcome = request(QStringLiteral("Activate"), window, deadline))
        return outcome;
    // An X client takes the focus when XWayland says so: a moment later. The
    // client of a window activated just before may also take the focus it
    // was offered late, after this window had it: asked again meanwhile.
    const auto waitEnd = after(wait);
    auto askedAt = Clock::now();
    for (;;) {
        const auto now = readWindow(window, deadline);
        if (!now)
            return *now.failure();
        if (now->focused)
            return std::nullopt;
        // Checked after the read, so a window that has the focus by the end of the wait still
        // counts as activated, and a wait of zero gets one look.
        if (Clock::now() >= waitEnd)
            return WindowFailure::timedOut;
        if (Clock::now() - askedAt >= activationAskedAgain) {
            // Has a time limit of its own, since the common deadline may be nearly used up by now.
            // A failure here ends the activation with that failure.
            if (const WindowOutcome outcome =
                    request(QStringLiteral("Activate"), window, after(requestTimeout)))
                return outcome;
            askedAt = Clock::now();
        }
        std::this_thread::sleep_for(settlingStep);
    }
}

// The windows are asked one after another in the given order, and all of them share one deadline:
// a slow answer for the first leaves less time for the rest. Each has its own outcome, and a
// failure does not stop the ones after it.
QList<WindowOutcome> GnomeWindowSystem::raise(const QList<WindowId>& windows) {
    const auto deadline = after(requestTimeout);
    QList<WindowOutcome> outcomes;
    for (WindowId window : windows)
        outcomes.append(request(QStringLiteral("Raise"), window, deadline));
    return outcomes;
}

QList<WindowOutcome> GnomeWindowSystem::iconify(const QList<WindowId>& windows) {
    const auto deadline = after(requestTimeout);
    QList<WindowOutcome> outcomes;
    for (WindowId window : windows)
        outcomes.append(request(QStringLiteral("Minimize"), window, deadline));
    return outcomes;
}

QList<WindowOutcome> GnomeWindowSystem::deiconify(const QList<WindowId>& windows) {
    const auto deadline = after(requestTimeout);
    // Sized beforehand, because it is filled from the back: for windows A and B, B is asked first,
    // yet its outcome lands at index 1.
    QList<WindowOutcome> outcomes(windows.size());
    // Last first, so that the first of them ends up in front.
    for (qsizetype i = windows.size() - 1; i >= 0; --i)
        outcomes[i] = request(QStringLiteral("Unminimize"), windows[i], deadline);
    return outcomes;
}

void GnomeWindowSystem::focusMoved(qulonglong window) {
    // 0: no window has the focus.
    if (window != 0)
        m_activations.noticed(window);
}

// Each window is kept once, however often it is named. The running timer is not started again, so
// steady closings cannot put the report off: notices at 0, 5 and 15 ms are reported together about
// 20 ms after the first.
void GnomeWindowSystem::windowClosed(qulonglong window) {
    if (!m_closed.contains(window))
        m_closed.append(window);
    if (!m_closeNotices.isActive())
        m_closeNotices.start();
}

// Entries match the given windows by position. One that cannot be read, for instance because it
// has closed meanwhile, stays empty, and the rest are still read under the same deadline.
QList<std::optional<WindowActivation>>
GnomeWindowSystem::readActivations(const QList<WindowId>& windows) const {
    // The notices name the windows: only they are read, not the whole desktop.
    QList<std::optional<WindowActivation>> activations(windows.size());
    const auto deadline = after(requestTimeout);
    for (qsizetype i = 0; i < windows.size(); ++i)
        if (const auto window = readWindow(windows[i], deadline))
            activations[i] =
                WindowActivation{window->id, window->processIdentifier, !window->skipsTaskbar};
    return activations;
}

void GnomeWindowSystem::noticeClosed() {
    // The list is emptied before the signal goes out, so a closing noticed while listeners run
    // begins a new group and is neither lost nor reported twice.
    const QList<WindowId> closed = std::exchange(m_closed, {});
    if (!closed.isEmpty())
        emit windowsClosed(closed);
}

} // namespace quadrel
