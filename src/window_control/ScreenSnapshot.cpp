/*
 * Reads the current screens and picks, by comparing overlap areas, the one whose usable area
 * applies to a window.
 */
#include "window_control/ScreenSnapshot.h"

namespace quadrel {

QList<ScreenSnapshot> captureScreens(const Screens& screens) {
    // The desktop already speaks top-left coordinates: nothing to convert.
    return screens.screens();
}

std::optional<Rect> visibleFrameForWindow(const Rect& frame, const QList<ScreenSnapshot>& screens) {
    if (screens.isEmpty())
        return std::nullopt;
    qsizetype best = 0;
    double bestOverlap = screens.first().frame.intersected(frame).area();
    for (qsizetype i = 1; i < screens.size(); ++i) {
        const double overlap = screens[i].frame.intersected(frame).area();
        // The strict comparison keeps the earlier screen on a tie: overlaps of 300, 500 and 500
        // choose index 1.
        if (overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    return screens[best].visibleFrame;
}

} // namespace quadrel
