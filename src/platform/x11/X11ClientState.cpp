#include "platform/x11/X11ClientState.h"

#include <algorithm>

namespace quadrel {

WindowKind X11ClientState::windowKind() const {
    switch (kind) {
    case X11WindowKind::dialog:
        return WindowKind::dialog;
    case X11WindowKind::floating:
        return WindowKind::utility;
    case X11WindowKind::dock:
    case X11WindowKind::desktop:
    case X11WindowKind::ephemeral:
        return WindowKind::desktopPart;
    case X11WindowKind::normal:
        break;
    }
    // An untyped window with a parent is a dialog, as EWMH says.
    if (!hasWindowType && transientFor != XCB_WINDOW_NONE)
        return WindowKind::dialog;
    return WindowKind::normal;
}

bool X11ClientState::isMovable() const {
    return canMove.value_or(true) ||
           (states & (fullscreenState | maximizedVerticalState | maximizedHorizontalState));
}

bool X11ClientState::isResizable() const {
    if (sizeHints.hasFixedSize())
        return false;
    return canResize.value_or(true) ||
           (states & (fullscreenState | maximizedVerticalState | maximizedHorizontalState));
}

bool X11ClientState::isOnDesktop(std::optional<std::uint32_t> currentDesktop) const {
    return !desktop || !currentDesktop || *desktop == allDesktops || *desktop == *currentDesktop;
}

SizeConstraints X11ClientState::constraints() const {
    const FrameExtents& e = frameExtents;
    const FrameExtents& g = clientSideExtents;
    const double dw = e.left + e.right - g.left - g.right;
    const double dh = e.top + e.bottom - g.top - g.bottom;
    const SizeHints& h = sizeHints;
    // As ICCCM says: the base size stands in for a missing minimum and the other way round.
    const int baseWidth = h.baseWidth.value_or(h.minWidth.value_or(0));
    const int baseHeight = h.baseHeight.value_or(h.minHeight.value_or(0));
    const int minWidth = std::max(h.minWidth.value_or(h.baseWidth.value_or(1)), 1);
    const int minHeight = std::max(h.minHeight.value_or(h.baseHeight.value_or(1)), 1);
    SizeConstraints c;
    c.base = QSizeF(baseWidth + dw, baseHeight + dh);
    c.minimum = QSizeF(minWidth + dw, minHeight + dh);
    c.maximum = QSizeF(h.maxWidth ? std::max(*h.maxWidth, minWidth) + dw : 0,
                       h.maxHeight ? std::max(*h.maxHeight, minHeight) + dh : 0);
    c.increment = QSizeF(h.widthIncrement > 1 ? h.widthIncrement : 0,
                         h.heightIncrement > 1 ? h.heightIncrement : 0);
    return c;
}

Rect X11ClientState::outerFrame() const {
    const FrameExtents& e = frameExtents;
    const FrameExtents& g = clientSideExtents;
    return {clientRect.x - e.left + g.left, clientRect.y - e.top + g.top,
            clientRect.width + e.left + e.right - g.left - g.right,
            clientRect.height + e.top + e.bottom - g.top - g.bottom};
}

Rect X11ClientState::clientRectForOuterFrame(const Rect& outer) const {
    const FrameExtents& e = frameExtents;
    const FrameExtents& g = clientSideExtents;
    return {outer.x + e.left - g.left, outer.y + e.top - g.top,
            outer.width - e.left - e.right + g.left + g.right,
            outer.height - e.top - e.bottom + g.top + g.bottom};
}

} // namespace quadrel
