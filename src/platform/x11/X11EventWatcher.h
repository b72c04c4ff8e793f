#pragma once

#include "platform/x11/XcbConnection.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quadrel {

/// Listens to the desktop on a connection of its own, in a thread of its own:
/// changes of the active window, the client list and the usable areas arrive as
/// signals (queued to the receivers' threads); nothing is polled. Also answers
/// the server's current time, which activation requests must carry.
class X11EventWatcher : public QObject {
    Q_OBJECT

public:
    /// A connection of its own that listens already: made on any thread
    /// (it waits for the server), watched from then on.
    struct Listening {
        std::shared_ptr<XcbConnection> connection; ///< null when none could be had
        xcb_window_t helper = XCB_WINDOW_NONE;
        /// Never mapped: the window manager is asked for its frame extents.
        xcb_window_t question = XCB_WINDOW_NONE;
        std::uint8_t randrFirstEvent = 0;
    };
    /// Connects to `displayName` and selects the desktop's changes.
    static Listening listen(const QByteArray& displayName);

    /// Connects to the same display as `connection`; watches nothing when that fails.
    explicit X11EventWatcher(const XcbConnection& connection, QObject* parent = nullptr);
    explicit X11EventWatcher(Listening listening, QObject* parent = nullptr);
    ~X11EventWatcher() override;

    /// The server time now, read from a property change of our own; none when
    /// the server does not answer before `deadline`. Never the time of an
    /// earlier call's change whose answer came late.
    std::optional<xcb_timestamp_t> serverTime(Deadline deadline);

    /// Starts noting the changes of client windows: their frames and states
    /// (ConfigureNotify, and PropertyNotify of its states and frame extents)
    /// count as frame changes; any change marks the window changed.
    void watch(const QList<xcb_window_t>& windows);

    /// What changed since the last call: the windows watched, and whether the
    /// root's client list, active window or workspace did.
    struct Changes {
        bool desktop = false;
        QSet<xcb_window_t> windows;
    };
    Changes takeChanges();
    /// Forgets windows that are gone, or no longer clients.
    void forget(const QList<xcb_window_t>& windows);
    /// How many frame changes of each of these watched windows were noted so far.
    std::vector<std::uint64_t> frameChanges(const QList<xcb_window_t>& windows);
    /// How many changes of each of these watched windows were noted so far,
    /// and how many of them were answers (of its client to a ping, of the
    /// window manager to a question), read together: the others moved it.
    struct ChangeCounts {
        std::uint64_t all = 0;
        std::uint64_t answers = 0;
    };
    std::vector<ChangeCounts> changeCounts(const QList<xcb_window_t>& windows);
    /// Waits until the count of any of the windows differs from its entry in
    /// `seen` or `deadline` passes; the counts then.
    std::vector<std::uint64_t> waitForFrameChanges(const QList<xcb_window_t>& windows,
                                                   const std::vector<std::uint64_t>& seen,
                                                   Deadline deadline);
    /// The last answer of the window's client to a ping (the number the ping
    /// carried), while the window is watched.
    std::optional<std::uint32_t> lastPong(xcb_window_t window);
    /// Asks the window manager a question it answers in order, once it has
    /// handled everything sent to it before (a client's request for a new
    /// size included): the frame extents of a window of ours it does not
    /// manage, as every window manager that offers the question answers
    /// (EWMH's own use of it), and of `window`, for those that answer only
    /// about their clients. An answer counts as a change of `window` while it
    /// is watched, as a client's answer to a ping does.
    void askWindowManager(xcb_window_t window);
    /// The windows that became active since the last call, oldest first,
    /// each read as its notice arrived (a notice alone does not say which
    /// window it was); at most the last `keptActivations`.
    QList<xcb_window_t> takeActivations();
    static constexpr qsizetype keptActivations = 32;
    /// How many times the active window changed so far; a change counts once
    /// the window it made active is read.
    std::uint64_t activeWindowChanges();
    /// Waits until that count differs from `seen` or `deadline` passes; the count then.
    std::uint64_t waitForActiveWindowChange(std::uint64_t seen, Deadline deadline);
    /// The active window as the last change read it (none for no window),
    /// and the count of changes then.
    struct ActiveWindow {
        std::uint64_t changes = 0;
        xcb_window_t window = XCB_WINDOW_NONE;
    };
    ActiveWindow activeWindow();
    /// The connection to the display was lost.
    bool isLost();
    /// How many times monitors or usable areas changed so far.
    std::uint64_t screenChanges();
    /// How many windows are watched now (for tests: closed windows are not kept).
    std::size_t watchedWindowCount();

signals:
    void activeWindowChanged();
    /// The window manager's list of clients changed (not only their stacking order).
    void clientsChanged();
    void screensChanged();
    /// A window manager announced itself on the root, or changed what it supports.
    void windowManagerChanged();
    void connectionLost();

private:
    void run();
    void noteScreensChanged();
    void noteActivation();

    std::shared_ptr<XcbConnection> m_connection;
    xcb_window_t m_helper = XCB_WINDOW_NONE;
    xcb_window_t m_question = XCB_WINDOW_NONE;
    std::uint8_t m_randrFirstEvent = 0;
    std::mutex m_mutex;
    std::condition_variable m_timeArrived;
    // Our changes of the helper's property are answered in the order they
    // were sent: the n-th notice answers the n-th change.
    std::uint64_t m_timeRequests = 0;
    std::uint64_t m_timeAnswers = 0;
    xcb_timestamp_t m_lastTime = 0;
    std::condition_variable m_frameChanged;
    std::unordered_map<xcb_window_t, std::uint64_t> m_frameChanges;
    std::unordered_map<xcb_window_t, std::uint32_t> m_pongs;
    std::unordered_map<xcb_window_t, std::uint64_t> m_answers;
    // The windows the questions to the window manager were about, oldest
    // first: it answers them in the order they were asked.
    std::deque<xcb_window_t> m_questionsAbout;
    std::uint64_t m_activeChanges = 0;
    QList<xcb_window_t> m_activations;
    xcb_window_t m_lastActivated = XCB_WINDOW_NONE;
    xcb_window_t m_activeWindow = XCB_WINDOW_NONE;
    std::uint64_t m_screenChanges = 0;
    Changes m_changes;
    std::condition_variable m_activeChanged;
    std::atomic<bool> m_stopping = false;
    bool m_lost = false;
    std::thread m_thread;
};

} // namespace quadrel
