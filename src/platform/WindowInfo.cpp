/*
 * Works out which size a window can really take under its constraints, and looks up windows in a
 * desktop snapshot.
 */
#include "platform/WindowInfo.h"

#include <algorithm>
#include <cmath>

namespace quadrel {

namespace {

// With base 10 and step 8, 45 becomes 10 + 4 * 8 = 42. The limits come after the steps, so a
// maximum of 40 then gives 40; the minimum comes last and wins over a smaller maximum.
double limited(double value, double base, double step, double minimum, double maximum) {
    if (step > 0 && value > base)
        value = base + std::floor((value - base) / step) * step;
    if (maximum > 0)
        value = std::min(value, maximum);
    if (minimum > 0)
        value = std::max(value, minimum);
    return value;
}

} // namespace

Rect SizeConstraints::achievable(const Rect& requested) const {
    return {
        requested.x, requested.y,
        limited(requested.width, base.width(), increment.width(), minimum.width(), maximum.width()),
        limited(requested.height, base.height(), increment.height(), minimum.height(),
                maximum.height())};
}

bool SizeConstraints::isFixed() const {
    // Zero means no limit, so equal zeros do not make a size fixed.
    return minimum.width() > 0 && minimum.height() > 0 && minimum == maximum;
}

const WindowInfo* DesktopState::window(WindowId id) const {
    auto found = std::find_if(windows.begin(), windows.end(),
                              [id](const WindowInfo& info) { return info.id == id; });
    // The pointer leads into `windows` and lasts only while that list is unchanged.
    return found == windows.end() ? nullptr : &*found;
}

} // namespace quadrel
