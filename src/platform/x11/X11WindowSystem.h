#pragma once

#include "platform/WindowSystem.h"
#include "platform/shared/DesktopEntryIndex.h"
#include "platform/x11/X11DesktopReader.h"
#include "platform/x11/X11DesktopSnapshot.h"
#include "platform/x11/X11EventWatcher.h"
#include "platform/x11/X11PlacementPhases.h"

#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

namespace quadrel {

/// Window control over an EWMH window manager. Windows are managed clients;
/// frames are outer frames (decorations included, client-side shadows
/// excluded). Only readDesktop() reads every client; the other requests read
/// what they need of the windows they name, in one batch each, and wait for
/// the window manager's answers through the event watcher instead of polling.
class X11WindowSystem : public WindowSystem {
    Q_OBJECT

public:
    /// `events` gives server timestamps and change notices while it lives.
    /// `entries` may still be loading; the first read that needs them waits.
    X11WindowSystem(std::shared_ptr<const X11DesktopReader> reader,
                    std::shared_ptr<X11EventWatcher> events,
                    std::shared_future<DesktopEntryIndex> entries, QObject* parent = nullptr);
    /// Waits for the reads of notices still under way.
    ~X11WindowSystem() override;

    /// Off this object's thread the server is asked when the last answer is
    /// missing; on it, never for longer than a frame (the question goes to
    /// the background, and availabilityChanged tells a change).
    bool isAvailable() const override;
    bool checkAvailability() override;

    WindowResult<DesktopState> readDesktop(std::chrono::milliseconds timeout) override;
    WindowResult<std::optional<WindowActivation>>
    readActiveWindow(std::chrono::milliseconds timeout) override;
    WindowResult<WindowPlacement> readPlacement(WindowId window,
                                                std::chrono::milliseconds timeout) override;
    using WindowSystem::place;
    /// Sends every window its request before waiting for any, then waits on
    /// the window manager's answers for all of them together.
    QList<WindowResult<Rect>> place(const QList<FramePlacement>& placements,
                                    std::chrono::milliseconds wait) override;
    WindowOutcome restoreState(WindowId window, WindowState state) override;
    WindowOutcome activate(WindowId window, std::chrono::milliseconds wait) override;
    QList<WindowOutcome> raise(const QList<WindowId>& windows) override;
    QList<WindowOutcome> iconify(const QList<WindowId>& windows) override;
    QList<WindowOutcome> deiconify(const QList<WindowId>& windows) override;

    /// The running window manager: unavailable when there is none, timedOut
    /// when it is there but the server did not answer in time.
    WindowResult<X11WindowManager> windowManager(std::chrono::milliseconds timeout) const;
    /// The next readDesktop() reads every window and icon afresh (for measurements).
    void forgetMirror();
    /// What the placements and raises so far went through (for measurements).
    X11PlacementPhases placementPhases() const;

private:
    /// How long a request waits for the display server when it is given no time of its own.
    static constexpr std::chrono::milliseconds requestTimeout{500};
    /// How long raising waits for the window manager to have handled the raises.
    static constexpr std::chrono::milliseconds raiseSettling{250};
    /// How long the window manager has at least to take windows out of
    /// maximized states (the caller's wait when that is longer).
    static constexpr std::chrono::milliseconds stateChangeTimeout{500};
    /// How long a frame that matches must stay unchanged to count as reached:
    /// at least this, or twice what the window manager took to answer the
    /// request (a busy desktop answers in steps more slowly), up to the most.
    static constexpr std::chrono::milliseconds frameSettling{60};
    static constexpr std::chrono::milliseconds mostFrameSettling{400};

    /// Brings the mirror up to date from the changes noted since the last
    /// read; false when it has to be read afresh.
    bool updateMirror(Deadline deadline);
    WindowResult<DesktopState> readWholeDesktop(Deadline deadline);
    DesktopState describeDesktop(const X11DesktopSnapshot& snapshot) const;
    WindowResult<X11ClientState> readClient(xcb_window_t window, X11DesktopReader::Detail detail,
                                            Deadline deadline) const;
    /// Which of the windows still exist: one batch.
    QList<WindowOutcome> checkExist(const QList<WindowId>& windows, Deadline deadline) const;
    std::optional<xcb_window_t> readActive(Deadline deadline) const;
    /// Who owns each of these windows, in one batch; none for a window that is gone.
    QList<std::optional<WindowActivation>> readActivations(const QList<xcb_window_t>& windows,
                                                           Deadline deadline) const;
    bool supports(X11Atom atom) const;
    void addPhases(const X11PlacementPhases& phases) const;
    /// Keeps the answer unless it timed out. Called with m_mutex held.
    void noteWindowManager(const WindowResult<X11WindowManager>& manager) const;
    /// Whether the window manager has answered (and not only timed out). Called with m_mutex held.
    bool hasWindowManagerAnswer() const;
    /// The window manager of the last answer lists clients. Called with m_mutex held.
    bool controlsWindows() const;
    /// Asks for the window manager again off the calling thread; announces a change.
    void refreshWindowManager() const;
    void changeStates(xcb_window_t window, unsigned states, bool add) const;
    void sendMoveResize(const X11ClientState& state, const Rect& outer) const;
    void sendActivation(xcb_window_t window, Deadline deadline) const;
    /// Whether each window exists, whether it takes keyboard focus at all
    /// (ICCCM: the input hint, or WM_TAKE_FOCUS; one that does not can never
    /// become the active window), and which window was active as they were
    /// read: one batch.
    struct FocusFacts {
        WindowOutcome failure;
        bool acceptsFocus = true;
        xcb_window_t active = XCB_WINDOW_NONE;
        /// The watcher's count of active-window changes before the read.
        std::uint64_t activeChanges = 0;
        std::chrono::steady_clock::time_point readAt;
    };
    QList<FocusFacts> readFocusFacts(const QList<xcb_window_t>& windows, Deadline deadline) const;
    /// The facts the last raise read of the window, while they are fresh (once).
    std::optional<FocusFacts> takeRaisedFacts(xcb_window_t window);
    /// Whether the window is the active one now, by facts read a moment ago
    /// and the changes the watcher read since.
    bool isActiveNow(xcb_window_t window, const FocusFacts& facts) const;
    /// Whether each window's client answers _NET_WM_PING (false when unread).
    QList<bool> answersPings(const QList<xcb_window_t>& windows, Deadline deadline) const;
    /// Pings the window's client with a number of its own; returns the number.
    std::uint32_t ping(xcb_window_t window) const;
    /// Returns once the window manager has handled every request sent before
    /// (it answers a request about `window` in order), or when `deadline`
    /// passes; whether it answered, none when it cannot be asked.
    std::optional<bool> awaitWindowManager(xcb_window_t window, Deadline deadline) const;
    /// Reads what a notice asks off this object's thread, which must never
    /// wait on the server; the answer comes back to it.
    void noticeActivation();
    void noticeClients();
    void activationsRead(const QList<std::optional<WindowActivation>>& activations);
    void clientListRead(std::optional<QList<xcb_window_t>> clients);

    std::shared_ptr<const XcbConnection> m_connection;
    std::shared_ptr<const X11DesktopReader> m_reader;
    std::shared_ptr<X11EventWatcher> m_events;
    std::shared_future<DesktopEntryIndex> m_entries;

    mutable std::mutex m_mutex;
    mutable std::optional<X11WindowManager> m_windowManager;
    mutable std::chrono::steady_clock::time_point m_windowManagerReadAt;
    /// Answers from the background so far, and their arrival.
    mutable std::uint64_t m_windowManagerAnswers = 0;
    mutable std::condition_variable m_windowManagerAnswered;
    mutable X11PlacementPhases m_phases;
    /// What the last raise read of its windows, for the activations that follow it.
    QHash<xcb_window_t, FocusFacts> m_raisedFacts;
    static constexpr std::chrono::milliseconds raisedFactsLifetime{1000};
    /// The icons of the applications of the last read, by process.
    QHash<std::int32_t, SharedApplicationIcon> m_icons;

    // The desktop as the last read left it, kept current by the event
    // watcher's notes: a read where nothing changed costs one round trip.
    std::mutex m_readMutex;
    std::optional<X11DesktopSnapshot> m_mirror;
    std::optional<DesktopState> m_mirrorState;
    /// Windows read before the watcher was sure to see their changes.
    QSet<xcb_window_t> m_unconfirmed;

    // Main thread only.
    QTimer m_clientNotices;
    QTimer m_windowManagerNotices;
    std::optional<WindowActivation> m_lastActivation;
    QList<xcb_window_t> m_knownClients;
    /// A read for a notice is under way; another notice came meanwhile.
    bool m_readingActivation = false;
    bool m_activationAgain = false;
    bool m_readingClients = false;
    bool m_clientsAgain = false;
    /// The reads for notices and of the window manager, off the main thread.
    mutable QThreadPool m_noticeReads;
    /// The number of the last ping sent.
    mutable std::atomic<std::uint32_t> m_pings{0};
    mutable std::atomic<bool> m_refreshingWindowManager = false;
};

} // namespace quadrel
