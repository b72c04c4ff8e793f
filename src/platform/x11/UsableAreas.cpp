/*
 * Computes the part of each monitor that docks and panels leave free, and decodes lists of
 * rectangles. usableAreas prefers the per-monitor work areas, then the single work area if there
 * is just one monitor, and otherwise cuts the struts out of the monitor. The result has one
 * rectangle per monitor, in the same order.
 */
#include "platform/x11/UsableAreas.h"

#include <algorithm>

namespace quadrel {

namespace {

// A monitor without the parts that dock struts reserve along the root's edges.
Rect withoutStruts(Rect monitor, const QList<Strut>& struts, const Rect& root) {
    // Each strut trims what the earlier ones left, so several docks on one monitor add up.
    for (const Strut& s : struts) {
        auto span = [](std::uint32_t start, std::uint32_t end) {
            // Both ends are inclusive: 0 to 1919 spans 1920 pixels. A reversed range has no length
            // and reserves nothing.
            return end >= start ? double(end) - double(start) + 1 : 0.0;
        };
        const Rect left{root.x, double(s.leftStartY), double(s.left),
                        span(s.leftStartY, s.leftEndY)};
        // Struts count from the edge of the root, not of the monitor. On a root 3840 wide starting
        // at 0, a right strut of 40 begins at 3800 and leaves a monitor covering 0 to 1920 alone.
        const Rect right{root.right() - s.right, double(s.rightStartY), double(s.right),
                         span(s.rightStartY, s.rightEndY)};
        const Rect top{double(s.topStartX), root.y, span(s.topStartX, s.topEndX), double(s.top)};
        const Rect bottom{double(s.bottomStartX), root.bottom() - s.bottom,
                          span(s.bottomStartX, s.bottomEndX), double(s.bottom)};
        if (!left.intersected(monitor).isEmpty()) {
            // A strut reaching past the monitor is held at its far edge, which leaves a width of
            // zero and not a negative one.
            const double edge = std::min(left.right(), monitor.right());
            monitor = {edge, monitor.y, monitor.right() - edge, monitor.height};
        }
        if (!right.intersected(monitor).isEmpty())
            monitor.width = std::max(0.0, right.x - monitor.x);
        if (!top.intersected(monitor).isEmpty()) {
            const double edge = std::min(top.bottom(), monitor.bottom());
            monitor = {monitor.x, edge, monitor.width, monitor.bottom() - edge};
        }
        if (!bottom.intersected(monitor).isEmpty())
            monitor.height = std::max(0.0, bottom.y - monitor.y);
    }
    return monitor;
}

std::optional<Rect> largestOverlap(const Rect& monitor, const QList<Rect>& candidates) {
    std::optional<Rect> best;
    double bestArea = 0;
    for (const Rect& candidate : candidates) {
        const double area = candidate.intersected(monitor).area();
        // Starting from 0 with a strict comparison, a candidate that does not overlap is never
        // chosen, and of equal overlaps the first stays.
        if (area > bestArea) {
            bestArea = area;
            best = candidate.intersected(monitor);
        }
    }
    return best;
}

} // namespace

QList<Rect> usableAreas(const QList<Rect>& monitors, const WorkAreaSources& sources) {
    QList<Rect> result;
    for (const Rect& monitor : monitors) {
        std::optional<Rect> area;
        if (sources.perMonitorWorkAreas)
            area = largestOverlap(monitor, *sources.perMonitorWorkAreas);
        // One rectangle cannot describe several monitors separately, so with more than one it only
        // clips the strut result below.
        if (!area && monitors.size() == 1 && sources.workArea)
            area = sources.workArea->intersected(monitor);
        if (!area) {
            Rect free = withoutStruts(monitor, sources.struts, sources.root);
            if (sources.workArea)
                free = free.intersected(*sources.workArea);
            area = free;
        }
        // If nothing usable remains, the whole monitor is returned, so callers do not get an empty
        // area for a monitor that has a size.
        result.append(area->isEmpty() ? monitor : *area);
    }
    return result;
}

QList<Rect> decodeRectangles(std::span<const std::uint32_t> values) {
    QList<Rect> result;
    constexpr size_t maximumRectangles = 64;
    // An incomplete group of values at the end is ignored, and reading stops after 64 rectangles.
    for (size_t i = 0; i + 4 <= values.size() && result.size() < qsizetype(maximumRectangles);
         i += 4) {
        // Positions are signed, so 0xffffff80 is -128; widths and heights stay unsigned.
        const auto x = static_cast<std::int32_t>(values[i]);
        const auto y = static_cast<std::int32_t>(values[i + 1]);
        result.append(Rect{double(x), double(y), double(values[i + 2]), double(values[i + 3])});
    }
    return result;
}

} // namespace quadrel
