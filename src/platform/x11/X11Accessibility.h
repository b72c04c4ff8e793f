#pragma once

#include "platform/Accessibility.h"
#include "platform/x11/X11EventWatcher.h"
#include "platform/x11/X11SnapshotCache.h"

#include <QHash>

#include <functional>
#include <mutex>

namespace quadrel {

/// Window control over an EWMH window manager. Elements are processes and
/// their managed client windows; positions and sizes are outer frames
/// (decorations included, client-side shadows excluded). Reads during a
/// discovery pass come from one shared snapshot; writes, and reads after a
/// write, go to the server.
class X11Accessibility : public Accessibility {
public:
    /// `events` gives server timestamps and frame change notices while it lives.
    X11Accessibility(std::shared_ptr<const XcbConnection> connection,
                     std::shared_ptr<X11SnapshotCache> cache,
                     std::weak_ptr<X11EventWatcher> events);

    bool isProcessTrusted() const override;
    bool requestTrust() override;

    AccessibilityElementRef applicationElement(std::int32_t processIdentifier) override;
    AccessibilityErrorCode setMessagingTimeout(const AccessibilityElementRef& element,
                                               std::chrono::milliseconds timeout) override;

    AccessibilityResult<QList<AccessibilityElementRef>>
    windows(const AccessibilityElementRef& application) override;
    AccessibilityResult<AccessibilityElementRef>
    focusedWindow(const AccessibilityElementRef& application) override;
    AccessibilityResult<QString> role(const AccessibilityElementRef& element) override;
    AccessibilityResult<QString> subrole(const AccessibilityElementRef& element) override;
    AccessibilityResult<QString> title(const AccessibilityElementRef& element) override;
    AccessibilityResult<bool> isMinimized(const AccessibilityElementRef& element) override;
    AccessibilityResult<QPointF> position(const AccessibilityElementRef& element) override;
    AccessibilityResult<QSizeF> size(const AccessibilityElementRef& element) override;
    AccessibilityResult<bool> isPositionSettable(const AccessibilityElementRef& element) override;
    AccessibilityResult<bool> isSizeSettable(const AccessibilityElementRef& element) override;
    AccessibilityErrorCode setSize(const AccessibilityElementRef& element, QSizeF size) override;
    AccessibilityErrorCode setPosition(const AccessibilityElementRef& element,
                                       QPointF position) override;
    AccessibilityErrorCode setFocused(const AccessibilityElementRef& element,
                                      bool focused) override;
    AccessibilityErrorCode raise(const AccessibilityElementRef& element) override;
    AccessibilityResult<std::int32_t>
    processIdentifier(const AccessibilityElementRef& element) override;
    bool elementsEqual(const AccessibilityElementRef& a,
                       const AccessibilityElementRef& b) const override;
    std::size_t elementHash(const AccessibilityElementRef& element) const override;
    Rect achievableFrame(const AccessibilityElementRef& window, const Rect& requested) override;
    /// Returns as soon as the window manager reports a frame change of the
    /// window that no earlier call returned for.
    void waitForFrameChange(const AccessibilityElementRef& window,
                            std::chrono::milliseconds limit) override;

private:
    struct Remembered {
        unsigned states = 0;
        Rect frame;
    };

    Deadline deadlineFor(const AccessibilityElementRef& element) const;
    /// The window's state from the current pass, else from the server.
    AccessibilityResult<X11ClientState> state(const AccessibilityElementRef& element,
                                              X11DesktopReader::Detail detail);
    AccessibilityResult<X11ClientState>
    serverState(xcb_window_t window, X11DesktopReader::Detail detail, Deadline deadline) const;
    AccessibilityErrorCode writeFrame(const AccessibilityElementRef& element,
                                      std::optional<QPointF> origin, std::optional<QSizeF> size);
    AccessibilityResult<X11ClientState> clearBlockingStates(const X11ClientState& state,
                                                            Deadline deadline);
    void changeStates(xcb_window_t window, unsigned states, bool add) const;
    void sendMoveResize(const X11ClientState& state, const Rect& outer, bool move,
                        bool resize) const;
    bool supports(X11Atom atom) const;

    std::shared_ptr<const XcbConnection> m_connection;
    std::shared_ptr<X11SnapshotCache> m_cache;
    std::weak_ptr<X11EventWatcher> m_events;

    mutable std::mutex m_mutex;
    mutable std::optional<X11WindowManager> m_windowManager;
    mutable std::chrono::steady_clock::time_point m_windowManagerReadAt;
    /// States we cleared to move a window, with its frame then: undo gives them back.
    QHash<xcb_window_t, Remembered> m_cleared;
    struct Restored {
        Rect frame;
        std::chrono::steady_clock::time_point at;
    };
    /// Windows whose states we just gave back, with the frame they had.
    QHash<xcb_window_t, Restored> m_restored;
    /// The outer frame each window was last asked to take.
    QHash<xcb_window_t, Rect> m_requested;
    /// The frame change notices each window's last wait returned for.
    QHash<xcb_window_t, std::uint64_t> m_frameChangesSeen;
};

} // namespace quadrel
