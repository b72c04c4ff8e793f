#include "platform/x11/X11ClientState.h"

namespace quadrel {

QString X11ClientState::subrole() const {
    switch (kind) {
    case X11WindowKind::dialog:
        return QStringLiteral("AXDialog");
    case X11WindowKind::floating:
        return QStringLiteral("AXFloatingWindow");
    case X11WindowKind::dock:
    case X11WindowKind::desktop:
        return QStringLiteral("AXUnknown");
    case X11WindowKind::normal:
        break;
    }
    // An untyped window with a parent is a dialog, as EWMH says.
    if (!hasWindowType && transientFor != XCB_WINDOW_NONE)
        return QStringLiteral("AXDialog");
    return QStringLiteral("AXStandardWindow");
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
