/*
 * Shifts the wanted client corner by the frame's extents, one axis at a time, to the point that
 * the gravity refers to.
 */
#include "platform/x11/X11Gravity.h"

#include <cmath>

namespace quadrel {

std::pair<std::int32_t, std::int32_t> gravityPosition(const Rect& client, const FrameExtents& e,
                                                      int gravity) {
    constexpr int staticGravity = 10;
    if (gravity == staticGravity)
        return {std::int32_t(std::lround(client.x)), std::int32_t(std::lround(client.y))};
    // Unknown gravities count as NorthWest, the default.
    const bool known = gravity >= 1 && gravity <= 9;
    // Gravity 6 gives column 5 % 3 = 2 and row 5 / 3 = 1, the right edge at middle height.
    const int column = known ? (gravity - 1) % 3 : 0;
    const int row = known ? (gravity - 1) / 3 : 0;
    // With client.x 100, left 4 and right 6, the three columns give 96, 101 and 106.
    const double x = column == 0   ? client.x - e.left
                     : column == 1 ? client.x - e.left + (e.left + e.right) / 2.0
                                   : client.x + e.right;
    const double y = row == 0   ? client.y - e.top
                     : row == 1 ? client.y - e.top + (e.top + e.bottom) / 2.0
                                : client.y + e.bottom;
    return {std::int32_t(std::lround(x)), std::int32_t(std::lround(y))};
}

} // namespace quadrel
