// Placing windows: every request of a batch goes out before any answer is
// awaited, and the windows settle together.
#include "platform/x11/X11WindowSystem.h"

#include "platform/FrameSettling.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quadrel {

namespace {

using Clock = std::chrono::steady_clock;
using Detail = X11DesktopReader::Detail;

/// One window of a batch on its way to its frame.
struct Moving {
    /// Where it stands in the batch.
    qsizetype index = 0;
    xcb_window_t window = XCB_WINDOW_NONE;
    Rect target;
    /// As last read.
    X11ClientState state;
    /// The decorations the last request was computed with.
    FrameExtents sentWith;
    /// Changes noted so far, and how many of them were answers; whether the
    /// last of them moved it (more than answers came).
    std::uint64_t seen = 0;
    std::uint64_t answersSeen = 0;
    bool moved = true;
    /// When it was last seen at its target, unchanged since; none while it is elsewhere.
    std::optional<Clock::time_point> reachedAt;
    /// When its first request went out, and when the window manager first answered.
    Clock::time_point askedAt;
    std::optional<Clock::time_point> answeredAt;
    /// Its client answers pings; the number of the ping sent as it last
    /// reached its target.
    bool answersPings = false;
    std::optional<std::uint32_t> ping;
    /// Once the client answered, the window manager is asked a question it
    /// answers once it has handled what came before, a new size the client
    /// asked for included. Whether it was asked, and has answered.
    bool windowManagerAsked = false;
    bool windowManagerAnswered = false;
    /// When it first reached its target, when the last ping went out, and
    /// when its client answered that ping (for the phase counts).
    std::optional<Clock::time_point> firstReachedAt;
    Clock::time_point pingedAt;
    std::optional<Clock::time_point> clientAnsweredAt;

    /// How long it must stay at its target to count as there.
    Clock::duration settling(Clock::duration least, Clock::duration most) const {
        if (!answeredAt)
            return least;
        return std::clamp<Clock::duration>(2 * (*answeredAt - askedAt), least, most);
    }
};

QList<xcb_window_t> windowsOf(const QList<Moving>& moving) {
    QList<xcb_window_t> windows;
    for (const Moving& m : moving)
        windows.append(m.window);
    return windows;
}

} // namespace

QList<WindowResult<Rect>> X11WindowSystem::place(const QList<FramePlacement>& placements,
                                                 std::chrono::milliseconds wait) {
    std::vector<std::optional<WindowResult<Rect>>> outcomes(placements.size());
    X11PlacementPhases phases;
    // Adds what this placement went through to the counts, whichever way it ends.
    struct CountOnExit {
        X11WindowSystem& system;
        X11PlacementPhases& phases;
        ~CountOnExit() { system.addPhases(phases); }
    } countOnExit{*this, phases};
    auto results = [&] {
        QList<WindowResult<Rect>> list;
        for (const auto& outcome : outcomes)
            list.append(outcome.value_or(WindowFailure::timedOut));
        return list;
    };
    if (m_connection->isBroken())
        return QList<WindowResult<Rect>>(placements.size(), WindowFailure::unavailable);

    QList<Moving> moving;
    for (qsizetype i = 0; i < placements.size(); ++i) {
        const Rect& frame = placements[i].frame;
        if (!isPlaceable(frame)) {
            outcomes[i] = WindowFailure::refused;
            continue;
        }
        Moving m;
        m.index = i;
        m.window = xcb_window_t(placements[i].window);
        m.target = {std::round(frame.x), std::round(frame.y), std::round(frame.width),
                    std::round(frame.height)};
        moving.append(m);
    }
    if (m_events)
        m_events->watch(windowsOf(moving));

    // Reads the windows again, in one batch; a window that cannot be read
    // fails with the reason and leaves the batch. With `tracksTarget`, a
    // window at its target counts as there from now, and one elsewhere is
    // asked again when its decorations changed under the request.
    const bool canAskWindowManager = supports(X11Atom::_NET_REQUEST_FRAME_EXTENTS);
    auto reread = [&](QList<Moving>& windows, bool tracksTarget) {
        const auto reads =
            m_reader->readClients(windowsOf(windows), Detail::frame, deadlineIn(requestTimeout));
        const Clock::time_point now = Clock::now();
        QList<Moving> readable;
        for (qsizetype i = 0; i < windows.size(); ++i) {
            Moving& m = windows[i];
            const X11ClientRead& read = reads[size_t(i)];
            if (!read.state) {
                outcomes[m.index] = read.failure.value_or(WindowFailure::refused);
                continue;
            }
            m.state = *read.state;
            if (tracksTarget) {
                if (m.state.outerFrame() != m.target) {
                    m.reachedAt.reset();
                    // A window leaving its maximized state gets its borders
                    // back: ask again with the new ones.
                    if (m.state.frameExtents != m.sentWith) {
                        m.sentWith = m.state.frameExtents;
                        sendMoveResize(m.state, m.target);
                        ++phases.requestsSent;
                    }
                } else {
                    if (!m.reachedAt) {
                        ++phases.framesReached;
                        if (!m.firstReachedAt) {
                            m.firstReachedAt = now;
                            phases.toReach += now - m.askedAt;
                        }
                    }
                    // Arrived: the client may still react to the new size
                    // (a terminal rounding to its character grid). It has
                    // once it answers a ping sent now.
                    if (!m.reachedAt && m.answersPings) {
                        m.ping = ping(m.window);
                        m.pingedAt = now;
                        ++phases.pingsSent;
                        m.windowManagerAsked = m.windowManagerAnswered = false;
                        m.clientAnsweredAt.reset();
                    } else if (m.ping && !m.clientAnsweredAt &&
                               m_events->lastPong(m.window) == m.ping) {
                        m.clientAnsweredAt = now;
                        ++phases.clientsAnswered;
                        phases.toClientAnswer += now - m.pingedAt;
                        if (canAskWindowManager) {
                            m.windowManagerAsked = true;
                            ++phases.windowManagerAsked;
                            m_events->askWindowManager(m.window);
                        }
                    }
                    // The moment at the target starts again when it moved,
                    // or when the window manager answered (see below), not
                    // at a client's answer the window manager confirms. One
                    // that cannot be asked has it start again at every change.
                    if (!m.reachedAt || m.moved || !canAskWindowManager)
                        m.reachedAt = now;
                }
            }
            readable.append(m);
        }
        windows = std::move(readable);
    };
    reread(moving, false);
    // The frame changes noted so far, and waiting for the next one of any window.
    auto noteSeen = [&](QList<Moving>& windows) {
        if (!m_events)
            return;
        const auto counts = m_events->changeCounts(windowsOf(windows));
        for (qsizetype i = 0; i < windows.size(); ++i) {
            windows[i].seen = counts[size_t(i)].all;
            windows[i].answersSeen = counts[size_t(i)].answers;
        }
    };
    // Returns the windows that changed (their counts noted), leaving the others.
    auto waitForChange = [&](QList<Moving>& windows, Deadline wake) {
        QList<Moving> changed;
        if (!m_events)
            return changed;
        std::vector<std::uint64_t> seen;
        for (const Moving& m : std::as_const(windows))
            seen.push_back(m.seen);
        m_events->waitForFrameChanges(windowsOf(windows), seen, wake);
        const auto counts = m_events->changeCounts(windowsOf(windows));
        for (qsizetype i = windows.size() - 1; i >= 0; --i) {
            Moving& m = windows[i];
            const X11EventWatcher::ChangeCounts& count = counts[size_t(i)];
            if (count.all == m.seen)
                continue;
            m.moved = count.all - m.seen > count.answers - m.answersSeen;
            m.seen = count.all;
            m.answersSeen = count.answers;
            changed.prepend(windows.takeAt(i));
        }
        return changed;
    };

    // Notes when the window manager first answered each request, without
    // taking the change from the waits below.
    auto noteAnswers = [&](QList<Moving>& windows) {
        if (!m_events)
            return;
        const Clock::time_point now = Clock::now();
        const std::vector<std::uint64_t> counts = m_events->frameChanges(windowsOf(windows));
        for (qsizetype i = 0; i < windows.size(); ++i)
            if (!windows[i].answeredAt && counts[size_t(i)] != windows[i].seen)
                windows[i].answeredAt = now;
    };

    // A window already there needs no request; the others get theirs at once.
    QList<Moving> asked;
    auto ask = [&](QList<Moving> windows) {
        windows.removeIf([&](const Moving& m) {
            if (m.state.outerFrame() != m.target)
                return false;
            outcomes[m.index] = m.target;
            return true;
        });
        noteSeen(windows);
        const Clock::time_point now = Clock::now();
        for (Moving& m : windows) {
            m.sentWith = m.state.frameExtents;
            m.askedAt = now;
            sendMoveResize(m.state, m.target);
            ++phases.requestsSent;
        }
        asked.append(windows);
    };

    // Maximized, full-screen and shaded windows do not move: take them out of
    // those states first, and wait for the window manager to say it has. The
    // other windows need not wait for that.
    QList<Moving> blocked;
    moving.removeIf([&](const Moving& m) {
        if (!(m.state.states & statesBlockingMoves))
            return false;
        blocked.append(m);
        return true;
    });
    ask(moving);
    if (!blocked.isEmpty()) {
        // A busy window manager may take longer than usual: the caller's wait counts.
        const Deadline deadline = deadlineIn(std::max(stateChangeTimeout, wait));
        noteSeen(blocked);
        for (const Moving& m : std::as_const(blocked))
            changeStates(m.window, m.state.states & statesBlockingMoves, false);
        for (;;) {
            blocked.append(waitForChange(blocked, deadline));
            noteAnswers(asked);
            reread(blocked, false);
            QList<Moving> released;
            blocked.removeIf([&](const Moving& m) {
                if (m.state.states & statesBlockingMoves)
                    return false;
                released.append(m);
                return true;
            });
            ask(released);
            if (blocked.isEmpty())
                break;
            if (Clock::now() >= deadline) {
                for (const Moving& m : std::as_const(blocked))
                    outcomes[m.index] = WindowFailure::timedOut;
                break;
            }
        }
    }
    moving = std::move(asked);
    if (moving.isEmpty())
        return results();
    const Deadline deadline = deadlineIn(wait);
    if (!m_events) {
        reread(moving, false);
        for (const Moving& m : std::as_const(moving))
            outcomes[m.index] = m.state.outerFrame();
        return results();
    }

    // Some window managers (fluxbox) and applications answer in steps: a
    // frame counts as reached once it has stayed put for a moment, longer on
    // a desktop slow to answer. A window at its target may finish settling a
    // little after the wait, never later.
    const Deadline settlingEnd = deadline + mostFrameSettling;
    auto settledAt = [&](const Moving& m) {
        return std::min(*m.reachedAt + m.settling(frameSettling, mostFrameSettling), settlingEnd);
    };
    // A client slow to answer holds its window until the settling ends; its
    // answer wakes the wait below, as a change of its window does.
    auto awaitsAnswer = [&](const Moving& m, Clock::time_point now) {
        return m.ping && now < settlingEnd &&
               (m_events->lastPong(m.window) != m.ping ||
                (m.windowManagerAsked && !m.windowManagerAnswered));
    };
    {
        const QList<bool> pings = answersPings(windowsOf(moving), deadlineIn(requestTimeout));
        for (qsizetype i = 0; i < moving.size(); ++i)
            moving[i].answersPings = pings[i];
    }
    bool lookedAtDeadline = false;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            QList<Moving> elsewhere;
            moving.removeIf([&](const Moving& m) {
                if (m.reachedAt)
                    return false;
                elsewhere.append(m);
                return true;
            });
            // Where they stand now, whatever the events said (once).
            if (!std::exchange(lookedAtDeadline, true))
                reread(elsewhere, true);
            for (const Moving& m : std::as_const(elsewhere)) {
                if (m.reachedAt) {
                    moving.append(m);
                } else {
                    outcomes[m.index] = m.state.outerFrame();
                    ++phases.missed;
                    phases.toReport += now - m.askedAt;
                }
            }
        }
        moving.removeIf([&](const Moving& m) {
            if (!m.reachedAt || now < settledAt(m) || awaitsAnswer(m, now))
                return false;
            outcomes[m.index] = m.state.outerFrame();
            const bool answered = !m.ping || (m.clientAnsweredAt &&
                                              (!m.windowManagerAsked || m.windowManagerAnswered));
            ++(answered ? phases.settled : phases.heldToSettlingEnd);
            phases.toReport += now - m.askedAt;
            return true;
        });
        if (moving.isEmpty())
            break;

        Deadline wake = settlingEnd;
        for (const Moving& m : std::as_const(moving))
            wake = std::min(wake, !m.reachedAt           ? deadline
                                  : awaitsAnswer(m, now) ? settlingEnd
                                                         : settledAt(m));
        QList<Moving> changed = waitForChange(moving, wake);
        const Clock::time_point answered = Clock::now();
        for (Moving& m : changed) {
            if (!m.answeredAt)
                m.answeredAt = answered;
            if (m.windowManagerAsked && !m.windowManagerAnswered) {
                ++phases.windowManagerAnswered;
                phases.toWindowManagerAnswer += answered - *m.clientAnsweredAt;
                // Some (KWin) apply a size the client asked for a moment
                // after they answer: its moment at the target starts again.
                m.moved = true;
            }
            m.windowManagerAnswered = m.windowManagerAsked;
        }
        reread(changed, true);
        moving.append(changed);
    }
    return results();
}

} // namespace quadrel
