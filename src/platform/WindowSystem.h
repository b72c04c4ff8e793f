#pragma once

#include "platform/WindowFailure.h"
#include "platform/WindowInfo.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <cstdint>

namespace quadrel {

/// A window and the frame it is asked to take.
struct FramePlacement {
    WindowId window = 0;
    Rect frame;

    friend bool operator==(const FramePlacement&, const FramePlacement&) = default;
};

/// What window control needs of a desktop, in its own words: read the
/// windows, place them, activate and raise them, iconify and restore them.
///
/// Every request may be made from any thread and blocks at most for the time
/// it is given (or a short, bounded wait for the display server); signals are
/// delivered on the thread the object lives in. Frames are outer frames in
/// global top-left coordinates.
class WindowSystem : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~WindowSystem() override = default;

    /// Windows can be controlled here now.
    virtual bool isAvailable() const = 0;
    /// Looks again (the user asked for window control); whether available now.
    virtual bool checkAvailability() = 0;
    /// Why windows can never be controlled on this desktop, in one sentence
    /// for the user; empty when they can (or may be once allowed).
    virtual QString unavailableReason() const { return {}; }

    /// One consistent read of the whole desktop.
    virtual WindowResult<DesktopState> readDesktop(std::chrono::milliseconds timeout) = 0;
    /// The window that is active now, with its owner; none when no window is.
    virtual WindowResult<std::optional<WindowActivation>>
    readActiveWindow(std::chrono::milliseconds timeout) = 0;
    /// The frame and states of one window now.
    virtual WindowResult<WindowPlacement> readPlacement(WindowId window,
                                                        std::chrono::milliseconds timeout) = 0;

    /// Asks for every window to take its frame, all at once, leaving
    /// maximized, full-screen or shaded states first, and waits up to `wait`
    /// for the window manager to put them there; the windows move together,
    /// so the batch takes about as long as its slowest window. Gives, in the
    /// order asked, the frame each window stands at when the wait ends, which
    /// is its frame as soon as it reached it; a window that fails fails alone.
    virtual QList<WindowResult<Rect>> place(const QList<FramePlacement>& placements,
                                            std::chrono::milliseconds wait) = 0;
    /// One window alone.
    WindowResult<Rect> place(WindowId window, const Rect& frame, std::chrono::milliseconds wait) {
        return place(QList<FramePlacement>{{window, frame}}, wait).front();
    }
    /// Gives a window back the states it had before it was placed.
    virtual WindowOutcome restoreState(WindowId window, WindowState state) = 0;

    /// Makes exactly this window the active one and waits up to `wait` until
    /// the window manager says it is (timedOut when it does not).
    virtual WindowOutcome activate(WindowId window, std::chrono::milliseconds wait) = 0;
    /// Puts the windows in front of all others, each above the one before:
    /// the last ends up on top. One outcome per window.
    virtual QList<WindowOutcome> raise(const QList<WindowId>& windows) = 0;
    /// Minimizes exactly these windows. One outcome per window.
    virtual QList<WindowOutcome> iconify(const QList<WindowId>& windows) = 0;
    /// Shows exactly these minimized windows again. One outcome per window.
    virtual QList<WindowOutcome> deiconify(const QList<WindowId>& windows) = 0;

signals:
    /// isAvailable() changed.
    void availabilityChanged(bool available);
    /// Another window became the active one (notices that come in a burst
    /// arrive as one, for the last of them).
    void activeWindowChanged(quadrel::WindowActivation activation);
    /// These windows were closed.
    void windowsClosed(QList<quadrel::WindowId> windows);
};

} // namespace quadrel
