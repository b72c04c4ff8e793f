#include "shell/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace quadrel {

namespace {

bool contains(const Rect& rect, double x, double y) {
    return x >= rect.left() && x < rect.right() && y >= rect.top() && y < rect.bottom();
}

/// The screen holding the point, else the first; none without screens.
std::optional<ScreenGeometry> screenAt(const QList<ScreenGeometry>& screens, double x, double y) {
    if (screens.isEmpty())
        return std::nullopt;
    const auto found = std::find_if(screens.begin(), screens.end(), [&](const ScreenGeometry& s) {
        return contains(s.frame, x, y);
    });
    return found != screens.end() ? *found : screens.front();
}

/// Keeps [start, start + length) inside [low, high), preferring the low edge
/// when it cannot fit.
int clampInto(int start, int length, double low, double high) {
    const int lowest = int(std::ceil(low));
    const int highest = int(std::floor(high)) - length;
    return std::max(lowest, std::min(start, highest));
}

} // namespace

std::optional<QPoint> centredPanelOrigin(const QList<ScreenGeometry>& screens,
                                         std::optional<QPoint> pointer, QSize size) {
    if (screens.isEmpty())
        return std::nullopt;
    std::optional<ScreenGeometry> screen;
    if (pointer)
        screen = screenAt(screens, pointer->x(), pointer->y());
    const Rect area = (screen ? *screen : screens.front()).visibleFrame;
    const double x = area.x + area.width / 2 - size.width() / 2.0;
    const double y = area.y + area.height / 2 - size.height() / 2.0;
    return QPoint(int(std::floor(x)), int(std::floor(y)));
}

QPoint trayPopupOrigin(const QList<ScreenGeometry>& screens, const QRect& anchor, QSize size) {
    constexpr int spacing = 4;
    const QPoint centre = anchor.center();
    const std::optional<ScreenGeometry> screen = screenAt(screens, centre.x(), centre.y());
    if (!screen)
        return {centre.x() - size.width() / 2, anchor.bottom() + 1 + spacing};
    const Rect area = screen->visibleFrame;
    const bool iconInUpperHalf = centre.y() < area.y + area.height / 2;
    const bool iconInLeftHalf = centre.x() < area.x + area.width / 2;
    // An icon in a side panel (taller than wide near a left or right edge)
    // gets its popup beside it; one in a top or bottom panel above or below.
    const bool besideIcon =
        anchor.height() > anchor.width() * 2 || centre.x() < area.x || centre.x() >= area.right();
    int x = centre.x() - size.width() / 2;
    int y =
        iconInUpperHalf ? anchor.bottom() + 1 + spacing : anchor.top() - spacing - size.height();
    if (besideIcon) {
        x = iconInLeftHalf ? anchor.right() + 1 + spacing : anchor.left() - spacing - size.width();
        y = centre.y() - size.height() / 2;
    }
    return {clampInto(x, size.width(), area.left(), area.right()),
            clampInto(y, size.height(), area.top(), area.bottom())};
}

} // namespace quadrel
