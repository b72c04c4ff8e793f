#pragma once

#include "platform/WindowSystem.h"
#include "split/Rect.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace quadrel {

/// Which edges of a destination must stay put when a window cannot take the
/// whole of it: the edges that face other windows of the arrangement, so that
/// what is left over ends up at the outer edge of the usable area.
struct FrameAnchor {
    bool keepsRightEdge = false;
    bool keepsBottomEdge = false;

    friend bool operator==(const FrameAnchor&, const FrameAnchor&) = default;
};

/// For each destination of one arrangement: keep the right edge when another
/// window lies only to its right, the bottom edge when another lies only below.
std::vector<FrameAnchor> anchorsFacingNeighbours(const std::vector<Rect>& destinations);

/// One window to put at a destination, with what it can take.
struct FrameRequest {
    WindowId window = 0;
    Rect destination;
    SizeConstraints constraints;
    FrameAnchor anchor;

    friend bool operator==(const FrameRequest&, const FrameRequest&) = default;
};

/// Reads and changes the frames of windows, off the main thread.
class WindowFrameSetter {
public:
    static constexpr int maximumAttempts = 12;
    /// How long one attempt waits for the windows to stand where they were
    /// asked to (four checks of 25 ms, ended early by the window manager's answer).
    static constexpr std::chrono::milliseconds attemptWait{100};
    static constexpr std::chrono::milliseconds readTimeout{500};

    explicit WindowFrameSetter(WindowSystem& windows)
        : m_windows(&windows) {}

    /// The window's frame and states; none when they cannot be read.
    std::optional<WindowPlacement> readPlacement(WindowId window) const;

    /// The frame a window with these constraints can take for `destination`, placed by `anchor`.
    static Rect achievableTarget(const SizeConstraints& constraints, const Rect& destination,
                                 FrameAnchor anchor);

    /// Places the windows together and checks that each stands exactly at the
    /// frame it can take for its destination; up to 12 attempts, each asking
    /// again, together, for the windows not there yet. For each request, in
    /// order: none when placed, else the reason.
    QList<std::optional<QString>> setFrames(const QList<FrameRequest>& requests) const;

    /// setFrames() for one window.
    std::optional<QString> setFrame(WindowId window, const Rect& destination,
                                    const SizeConstraints& constraints,
                                    FrameAnchor anchor = {}) const;

private:
    WindowSystem* m_windows;
};

} // namespace quadrel
