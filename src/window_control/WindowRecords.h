#pragma once

#include "split/Rect.h"

#include <QString>

#include <optional>

namespace quadrel {

// The records that pass between the arranging operations and the per-window
// steps, over the platform's reference to one window.

/// A window that is to take `destination` (global top-left coordinates).
template <typename Handle>
struct WindowFrameTarget {
    QString applicationName;
    Handle handle;
    Rect destination;

    friend bool operator==(const WindowFrameTarget&, const WindowFrameTarget&) = default;
};

/// A window to bring forward.
template <typename Handle>
struct WindowForegroundTarget {
    QString applicationName;
    Handle handle;

    friend bool operator==(const WindowForegroundTarget&, const WindowForegroundTarget&) = default;
};

/// What came of changing one window's frame. It may carry both an original
/// frame (read before the attempt; undo restores to it) and a failure.
template <typename Handle>
struct WindowFrameOutcome {
    QString applicationName;
    Handle handle;
    std::optional<Rect> originalFrame;
    std::optional<QString> failure;

    friend bool operator==(const WindowFrameOutcome&, const WindowFrameOutcome&) = default;
};

} // namespace quadrel
