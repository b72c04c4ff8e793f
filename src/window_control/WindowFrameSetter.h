#pragma once

#include "platform/Accessibility.h"
#include "split/Rect.h"
#include "window_control/AXElement.h"

#include <QString>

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

/// Reads and changes the frame of one window, off the main thread.
class WindowFrameSetter {
public:
    static constexpr int maximumAttempts = 12;
    static constexpr int pollsPerAttempt = 4;

    explicit WindowFrameSetter(Accessibility& accessibility)
        : m_accessibility(accessibility) {}

    /// The window's frame from its position and size; none when either cannot be read.
    std::optional<Rect> readFrame(const AXElementHandle& element) const;

    /// The frame the window can actually take for `destination`, placed by `anchor`.
    Rect achievableTarget(const AXElementHandle& element, const Rect& destination,
                          FrameAnchor anchor) const;

    /// Writes size, position and size, then checks (4 polls of at most 25 ms)
    /// that the window reports exactly the frame it can take for `destination`;
    /// up to 12 attempts. None when placed, else the reason.
    std::optional<QString> setFrame(const AXElementHandle& element, const Rect& destination,
                                    FrameAnchor anchor = {}) const;

private:
    /// Writes the frame once; the sentence of the first write that failed.
    std::optional<QString> writeFrame(const AccessibilityElementRef& element,
                                      const Rect& target) const;

    Accessibility& m_accessibility;
};

} // namespace quadrel
