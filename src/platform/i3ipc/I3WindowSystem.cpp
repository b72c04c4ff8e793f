/*
 * Reads and changes the desktop's windows over the IPC channel. A tree answer is parsed into an
 * I3Layout, from which descriptions, placements and activations are drawn; changes go out as text
 * commands aimed at container ids. Placing, focusing and hiding read the tree first, so that a
 * window no longer there is reported as closed and gets no command. A missing answer becomes
 * timedOut or unavailable, a failed command refused. Events run beside this: focus changes pass
 * through m_activations, which calls back into readActivations(), and closed windows are gathered
 * by a timer.
 */
#include "platform/i3ipc/I3WindowSystem.h"

#include "platform/FrameSettling.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <thread>

namespace quadrel {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Notices that come closer together than this are answered once.
constexpr auto noticeCoalescing = 20ms;

I3IpcChannel::Deadline after(std::chrono::milliseconds duration) {
    return Clock::now() + duration;
}

// Commands joined by commas after these criteria all act on the same container; a semicolon ends
// their reach. That is why parts for one window are joined with ", " and windows with "; ".
QString criteria(WindowId window) {
    return QStringLiteral("[con_id=%1] ").arg(window);
}

QString number(double value) {
    return QString::number(qint64(std::lround(value)));
}

/// Whether every command of RUN_COMMAND's answer succeeded.
bool succeeded(const QByteArray& answer) {
    // The answer is an array with one result per command. A single failure among several makes the
    // whole answer a failure, as does an empty array, broken JSON or a result without `success`.
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (!document.isArray() || document.array().isEmpty())
        return false;
    for (const QJsonValue& result : document.array())
        if (!result.toObject().value(QLatin1String("success")).toBool())
            return false;
    return true;
}

WindowPlacement placementOf(const I3Window& window) {
    WindowPlacement placement;
    placement.frame = window.frame;
    placement.state.fullScreen = window.fullScreen;
    placement.state.tiled = !window.floating;
    return placement;
}

} // namespace

I3WindowSystem::I3WindowSystem(std::shared_ptr<I3IpcChannel> channel, I3Flavour flavour,
                               std::shared_ptr<I3IpcEvents> events, ProcessOfXWindow processOf,
                               std::shared_future<DesktopEntryIndex> entries, QObject* parent)
    : WindowSystem(parent)
    , m_channel(std::move(channel))
    , m_flavour(flavour)
    , m_events(std::move(events))
    , m_processOf(std::move(processOf))
    , m_entries(std::move(entries))
    , m_activations([this](const QList<WindowId>& windows) { return readActivations(windows); }) {
    connect(&m_activations, &ActivationNotices::activated, this,
            &WindowSystem::activeWindowChanged);
    // Closing a program may close many windows at once; the timer lets them go out in one signal.
    m_closeNotices.setSingleShot(true);
    m_closeNotices.setInterval(noticeCoalescing);
    connect(&m_closeNotices, &QTimer::timeout, this, [this] { noticeClosed(); });
    // Without an event stream the object still answers requests, but it reports no focus changes,
    // closed windows or changes of availability.
    if (!m_events)
        return;
    connect(m_events.get(), &I3IpcEvents::windowChanged, this,
            [this](const QString& change, WindowId container) {
                if (change == QLatin1String("focus")) {
                    m_activations.noticed(container);
                } else if (change == QLatin1String("close")) {
                    // A window announced twice within one batch is reported once.
                    if (!m_closed.contains(container))
                        m_closed.append(container);
                    // A running timer is not started again, so a steady stream of closes cannot
                    // put the signal off. Closes at 0 and 15 ms both go out about 20 ms after the
                    // first.
                    if (!m_closeNotices.isActive())
                        m_closeNotices.start();
                }
            });
    connect(m_events.get(), &I3IpcEvents::lost, this, [this] { emit availabilityChanged(false); });
    connect(m_events.get(), &I3IpcEvents::restored, this,
            [this] { emit availabilityChanged(true); });
}

bool I3WindowSystem::isAvailable() const {
    // When there is an event stream, losing it makes the system unavailable even if the channel
    // can still be reached.
    return m_channel->isReachable() && !(m_events && m_events->isLost());
}

bool I3WindowSystem::checkAvailability() {
    // Unlike isAvailable(), this sends a request, so a compositor that is there but does not
    // answer in time fails the check.
    return m_channel->request(I3IpcMessage::getVersion, {}, after(requestTimeout)).has_value() &&
           !(m_events && m_events->isLost());
}

// Turns the duration into a fixed moment. Methods with several steps call the other overload with
// one deadline, so that their steps share the time instead of each starting anew.
WindowResult<I3Layout> I3WindowSystem::readLayout(std::chrono::milliseconds timeout) const {
    return readLayout(after(timeout));
}

WindowResult<I3Layout> I3WindowSystem::readLayout(I3IpcChannel::Deadline deadline) const {
    const auto answer = m_channel->request(I3IpcMessage::getTree, {}, deadline);
    // No answer has two meanings: a channel still reachable was too slow, otherwise the compositor
    // is gone.
    if (!answer)
        return m_channel->isReachable() ? WindowFailure::timedOut : WindowFailure::unavailable;
    auto layout = parseI3Tree(*answer, m_flavour);
    if (!layout)
        return WindowFailure::refused;
    return std::move(*layout);
}

WindowOutcome I3WindowSystem::runCommand(const QString& command,
                                         std::chrono::milliseconds timeout) const {
    return runCommand(command, after(timeout));
}

// An empty outcome means success. Several commands may travel in one string, and refused then only
// says that at least one of them failed, not which.
WindowOutcome I3WindowSystem::runCommand(const QString& command,
                                         I3IpcChannel::Deadline deadline) const {
    const auto answer = m_channel->request(I3IpcMessage::runCommand, command.toUtf8(), deadline);
    if (!answer)
        return m_channel->isReachable() ? WindowFailure::timedOut : WindowFailure::unavailable;
    if (!succeeded(*answer))
        return WindowFailure::refused;
    return std::nullopt;
}

// Uses the process the tree names, and otherwise asks m_processOf about the X window, keeping what
// it finds. Gives 0 when there is neither a process nor a way to look one up.
std::int32_t I3WindowSystem::processOf(const I3Window& window) const {
    if (window.processIdentifier > 0 || !window.xWindow || !m_processOf)
        return window.processIdentifier;
    {
        // The lock covers only the look into the map and is released before m_processOf runs, so a
        // slow lookup does not hold up other threads. Two of them may then look up the same
        // window, and the later insert replaces the earlier.
        std::lock_guard lock(m_mutex);
        if (const auto known = m_xProcesses.constFind(*window.xWindow);
            known != m_xProcesses.cend())
            return *known;
    }
    const std::int32_t process = m_processOf(*window.xWindow);
    std::lock_guard lock(m_mutex);
    // Only a process that was found is kept; a failed lookup is tried again at the next call.
    if (process > 0)
        m_xProcesses.insert(*window.xWindow, process);
    return process;
}

WindowInfo I3WindowSystem::describe(const I3Window& window) const {
    WindowInfo info;
    info.id = window.id;
    info.processIdentifier = processOf(window);
    // get() waits until the index of desktop entries is ready, so the first call may block. The
    // tree gives one name per window, which therefore fills both parts of the window class.
    if (const auto entry = m_entries.get().match(
            window.applicationId, WindowClass{window.applicationId, window.applicationId})) {
        info.applicationId = entry->id;
        // An entry without a name shows the window's own application id rather than nothing.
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
    info.isMinimized = window.inScratchpad;
    // A window in the scratchpad is on no visible workspace. It counts as on the current one all
    // the same, so that it is listed as a minimized window here and not as one from elsewhere.
    info.isOnCurrentWorkspace = window.onVisibleWorkspace || window.inScratchpad;
    const WindowPlacement placement = placementOf(window);
    info.frame = placement.frame;
    info.state = placement.state;
    return info;
}

WindowResult<DesktopState> I3WindowSystem::readDesktop(std::chrono::milliseconds timeout) {
    const auto layout = readLayout(after(timeout));
    if (!layout)
        return *layout.failure();
    DesktopState desktop;
    // Keeps the layout's order, topmost window first.
    for (const I3Window& window : layout->windows)
        desktop.windows.append(describe(window));
    desktop.activeWindow = layout->focused;
    return desktop;
}

WindowResult<std::optional<WindowActivation>>
I3WindowSystem::readActiveWindow(std::chrono::milliseconds timeout) {
    const auto layout = readLayout(after(timeout));
    if (!layout)
        return *layout.failure();
    const I3Window* focused = layout->focused ? layout->window(*layout->focused) : nullptr;
    // No focused window is a valid answer, not a failure: the result holds an empty activation.
    if (!focused)
        return std::optional<WindowActivation>();
    return std::optional(WindowActivation{focused->id, processOf(*focused), true});
}

WindowResult<WindowPlacement> I3WindowSystem::readPlacement(WindowId window,
                                                            std::chrono::milliseconds timeout) {
    const auto layout = readLayout(after(timeout));
    if (!layout)
        return *layout.failure();
    const I3Window* found = layout->window(window);
    if (!found)
        return WindowFailure::closed;
    return placementOf(*found);
}

QList<WindowResult<Rect>> I3WindowSystem::place(const QList<FramePlacement>& placements,
                                                std::chrono::milliseconds wait) {
    // A short wait does not shorten the requests themselves: even with a wait of 0, the first read
    // and the command have requestTimeout between them.
    const auto deadline = after(std::max(wait, requestTimeout));
    QList<WindowResult<Rect>> results;
    const auto before = readLayout(deadline);
    // Without a tree no window can be judged, so every placement gets the same failure and no
    // command is sent.
    if (!before)
        return QList<WindowResult<Rect>>(placements.size(), *before.failure());
    // Indices into both `placements` and `results`. They fit both only because each pass of the
    // loop below appends exactly one result, whichever branch it takes.
    QList<qsizetype> asked;
    QStringList commands;
    for (qsizetype i = 0; i < placements.size(); ++i) {
        const FramePlacement& placement = placements[i];
        const I3Window* window = before->window(placement.window);
        if (!window) {
            results.append(WindowFailure::closed);
            continue;
        }
        if (!isPlaceable(placement.frame)) {
            results.append(WindowFailure::refused);
            continue;
        }
        const Rect& frame = placement.frame;
        // A window already floating at the very frame asked for needs no command. One that is
        // tiled or in full screen does, even if its frame happens to match.
        if (window->frame == frame && window->floating && !window->fullScreen) {
            results.append(frame);
            continue;
        }
        // Only a floating container takes an exact rectangle. `resize set`
        // keeps the centre, so it goes first; `move absolute position` then
        // puts the corner, title bar included, where it belongs.
        QString command = criteria(placement.window);
        if (window->fullScreen)
            command += QStringLiteral("fullscreen disable, ");
        // A frame of 800x600 at 10,20 gives "floating enable, resize set width 800 px height 600
        // px, move absolute position 10 px 20 px".
        command +=
            QStringLiteral("floating enable, resize set width %1 px height %2 px, "
                           "move absolute position %3 px %4 px")
                .arg(number(frame.width), number(frame.height), number(frame.x), number(frame.y));
        commands.append(command);
        // A refusal is told by the tree below: the window may be gone.
        results.append(WindowFailure::refused);
        asked.append(i);
    }
    if (asked.isEmpty())
        return results;
    // All in one message, which the compositor carries out as one change of
    // its layout. One by one, floating a window would first grow the tiles
    // of those still tiled, and sway would ask their clients for that size
    // too: a client that answers it after its own window floated, while
    // sway still holds the next change back for the slowest client, has
    // that size taken for the floating window, in place of the one asked.
    const WindowOutcome outcome = runCommand(commands.join(QStringLiteral("; ")), deadline);
    // Only a missing answer ends the call here. After a refusal the tree still has to be read,
    // because one failed command does not say how the other windows fared.
    if (outcome == WindowFailure::unavailable || outcome == WindowFailure::timedOut) {
        for (qsizetype i : std::as_const(asked))
            results[i] = *outcome;
        return results;
    }
    // Where each window stands, read from the tree. A client still answering
    // an older size may commit it after the command, and the compositor then
    // gives the floating container that size: there are no geometry events
    // to wait on, so the tree is read again until every frame has held still
    // for a moment (or the wait ends), and what stands then is the answer.
    const auto settleEnd = std::min(deadline, Clock::now() + wait);
    FrameSettling settling(settleEnd, deadline, frameSettling);
    for (;;) {
        // Each read has its own time: the last may come as the wait ends.
        const auto now = readLayout(after(requestTimeout));
        // Starts from the settled results each round, so windows that were skipped keep theirs and
        // only the ones asked for are judged anew.
        QList<WindowResult<Rect>> current = results;
        bool allAtTarget = true;
        for (qsizetype i : std::as_const(asked)) {
            const I3Window* window = now ? now->window(placements[i].window) : nullptr;
            if (!now)
                current[i] = *now.failure();
            else if (!window)
                current[i] = WindowFailure::closed;
            else if (!window->floating)
                current[i] = WindowFailure::refused;
            else
                current[i] = window->frame;
            // One window off its requested frame is enough to clear the flag for this round.
            allAtTarget =
                allAtTarget && current[i].optional() == std::optional(placements[i].frame);
        }
        // A failed read ends the loop at once: `current` then carries its failure for each window
        // asked for.
        if (settling.isAnswer(current, allAtTarget, Clock::now()) || !now)
            return current;
        // Gives clients time to answer their new size before the tree is read again. This blocks
        // the calling thread.
        std::this_thread::sleep_for(settlingStep);
    }
}

// Puts a window back to tiled, full screen or both. The floating state goes first: for window 5
// with both set, the command is "[con_id=5] floating disable, fullscreen enable".
WindowOutcome I3WindowSystem::restoreState(WindowId window, WindowState state) {
    QStringList parts;
    if (state.tiled)
        parts << QStringLiteral("floating disable");
    if (state.fullScreen)
        parts << QStringLiteral("fullscreen enable");
    // A state that is neither tiled nor full screen asks for nothing and succeeds without a
    // request, even if the window is gone.
    if (parts.isEmpty())
        return std::nullopt;
    const auto deadline = after(requestTimeout);
    const auto layout = readLayout(deadline);
    if (!layout)
        return *layout.failure();
    if (!layout->window(window))
        return WindowFailure::closed;
    return runCommand(criteria(window) + parts.join(QStringLiteral(", ")), deadline);
}

WindowOutcome I3WindowSystem::activate(WindowId window, std::chrono::milliseconds wait) {
    const auto deadline = after(std::max(wait, requestTimeout));
    const auto before = readLayout(deadline);
    if (!before)
        return *before.failure();
    if (!before->window(window))
        return WindowFailure::closed;
    // Focusing a window in the scratchpad shows it.
    if (const WindowOutcome outcome =
            runCommand(criteria(window) + QStringLiteral("focus"), deadline))
        return outcome;
    // A successful command does not prove that the window kept the focus, so the tree is read once
    // more. If another window has it by then, the outcome is refused.
    const auto now = readLayout(deadline);
    if (!now)
        return *now.failure();
    if (!now->window(window))
        return WindowFailure::closed;
    return now->focused == window ? WindowOutcome() : WindowOutcome(WindowFailure::refused);
}

QList<WindowOutcome> I3WindowSystem::raise(const QList<WindowId>& windows) {
    // One deadline and one reading of the tree serve the whole list. A slow command leaves less
    // time for those after it, and a window closed after the reading is noticed only by its failed
    // command.
    const auto deadline = after(requestTimeout);
    const auto layout = readLayout(deadline);
    QList<WindowOutcome> outcomes;
    // Windows are focused in the order of the list, so the last one that succeeds is left with the
    // focus.
    for (WindowId window : windows) {
        if (!layout)
            outcomes.append(*layout.failure());
        else if (!layout->window(window))
            outcomes.append(WindowFailure::closed);
        else
            outcomes.append(runCommand(criteria(window) + QStringLiteral("focus"), deadline));
    }
    return outcomes;
}

QList<WindowOutcome> I3WindowSystem::iconify(const QList<WindowId>& windows) {
    const auto deadline = after(requestTimeout);
    const auto layout = readLayout(deadline);
    QList<WindowOutcome> outcomes;
    for (WindowId window : windows) {
        // Null both when the tree could not be read and when the window is gone; the branches
        // below have to test the layout first to tell the two apart.
        const I3Window* found = layout ? layout->window(window) : nullptr;
        if (!layout)
            outcomes.append(*layout.failure());
        else if (!found)
            outcomes.append(WindowFailure::closed);
        else if (found->inScratchpad)
            outcomes.append(std::nullopt);
        else
            outcomes.append(
                runCommand(criteria(window) + QStringLiteral("move scratchpad"), deadline));
    }
    return outcomes;
}

QList<WindowOutcome> I3WindowSystem::deiconify(const QList<WindowId>& windows) {
    const auto deadline = after(requestTimeout);
    const auto layout = readLayout(deadline);
    // Filled from the back, so the list gets its full size first and outcomes[i] still belongs to
    // windows[i]. The empty outcomes it starts with mean success, which is what a window already
    // on show keeps.
    QList<WindowOutcome> outcomes(windows.size());
    // Last first, so that the first of them ends up in front. `scratchpad
    // show` on a window already shown would hide it: only the hidden ones.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        const I3Window* found = layout ? layout->window(windows[i]) : nullptr;
        if (!layout)
            outcomes[i] = *layout.failure();
        else if (!found)
            outcomes[i] = WindowFailure::closed;
        else if (found->inScratchpad)
            outcomes[i] =
                runCommand(criteria(windows[i]) + QStringLiteral("scratchpad show"), deadline);
    }
    return outcomes;
}

// Answers a whole batch of focus notices from one reading of the tree. The result matches
// `windows` in size and order; an entry stays empty when its window is gone or the tree could not
// be read.
QList<std::optional<WindowActivation>>
I3WindowSystem::readActivations(const QList<WindowId>& windows) const {
    QList<std::optional<WindowActivation>> activations(windows.size());
    const auto layout = readLayout(after(requestTimeout));
    if (!layout)
        return activations;
    for (qsizetype i = 0; i < windows.size(); ++i)
        if (const I3Window* window = layout->window(windows[i]))
            activations[i] = WindowActivation{window->id, processOf(*window), true};
    return activations;
}

void I3WindowSystem::noticeClosed() {
    // Empties the list before the signal goes out, so a window closed while slots run starts a new
    // batch and is not lost or reported twice.
    const QList<WindowId> closed = std::exchange(m_closed, {});
    if (!closed.isEmpty())
        emit windowsClosed(closed);
}

} // namespace quadrel
