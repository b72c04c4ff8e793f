/*
 * Divides a usable area into window frames. Both public frame functions go through prepare, which
 * rejects unusable areas and insets the rest by the effective gap; frames then hands the inset
 * content to the helper for the layout. Each helper takes the gaps off the length first, rounds
 * the leading shares down and gives the remainder to the last window. A final check turns any
 * non-finite result into invalidBounds.
 */
#include "split/LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quadrel::LayoutEngine {
namespace {

// Halves away from zero; +0.0 turns a −0 result into 0.
double roundHalfAway(double v) {
    return std::round(v) + 0.0;
}

double floorWhole(double v) {
    return std::floor(v) + 0.0;
}

double nonNegative(double v) {
    return v > 0 ? v : 0;
}

bool isFinite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

// The inset area with the gap actually applied, not the one requested, so that the space between
// windows matches the margin around them.
struct Content {
    Rect rect;
    double gap = 0;
};

// Validates the area and insets it by the effective gap on every side.
std::optional<Content> prepare(const Rect& area, double requestedGap) {
    // Written as negations so that NaN fails too.
    if (!(area.width > 0) || !(area.height > 0) || !isFinite(area))
        return std::nullopt;
    const double g = effectiveGap(area, requestedGap);
    const Rect content{area.x + g, area.y + g, area.width - 2 * g, area.height - 2 * g};
    if (!(content.width > 0) || !(content.height > 0))
        return std::nullopt;
    return Content{content, g};
}

// With a width of 1001, a share of 0.6 and a gap of 8, 993 is divisible: the first column gets
// floor(595.8) = 595, the second starts 603 further right and gets 398. 595 + 8 + 398 is 1001
// again, so no pixel is lost to rounding.
std::vector<Rect> twoColumns(const Rect& c, double f, double g) {
    const double available = nonNegative(c.width - g);
    const double a = floorWhole(f * available);
    return {
        {roundHalfAway(c.x), roundHalfAway(c.y), a, roundHalfAway(c.height)},
        {roundHalfAway(c.x + a + g), roundHalfAway(c.y), roundHalfAway(available - a),
         roundHalfAway(c.height)},
    };
}

// The same division as twoColumns with height in place of width; the lower row takes the
// remainder.
std::vector<Rect> twoRows(const Rect& c, double f, double g) {
    const double available = nonNegative(c.height - g);
    const double a = floorWhole(f * available);
    return {
        {roundHalfAway(c.x), roundHalfAway(c.y), roundHalfAway(c.width), a},
        {roundHalfAway(c.x), roundHalfAway(c.y + a + g), roundHalfAway(c.width),
         roundHalfAway(available - a)},
    };
}

std::vector<Rect> threeColumns(const Rect& c, double g) {
    const double available = nonNegative(c.width - 2 * g);
    // A width of 1001 with a gap of 8 leaves 985 for the columns: two of 328 and a last one of
    // 329.
    const double column = floorWhole(available / 3);
    const double y = roundHalfAway(c.y);
    const double h = roundHalfAway(c.height);
    return {
        {roundHalfAway(c.x), y, column, h},
        {roundHalfAway(c.x + column + g), y, column, h},
        {roundHalfAway(c.x + 2 * (column + g)), y, roundHalfAway(available - 2 * column), h},
    };
}

// The ratio only sets the width of the leading column. The right one is always halved, with the
// odd pixel going to the lower window: a height of 501 and a gap of 8 give 246 above and 247
// below. The order is leading, upper, lower.
std::vector<Rect> leadingWithStack(const Rect& c, double f, double g) {
    const std::vector<Rect> columns = twoColumns(c, f, g);
    const Rect& right = columns[1];
    const double available = nonNegative(right.height - g);
    const double b = floorWhole(0.5 * available);
    return {
        columns[0],
        {roundHalfAway(right.x), roundHalfAway(right.y), roundHalfAway(right.width), b},
        {roundHalfAway(right.x), roundHalfAway(right.y + b + g), roundHalfAway(right.width),
         roundHalfAway(available - b)},
    };
}

} // namespace

double effectiveGap(const Rect& area, double requestedGap) {
    // For an area of 1000×20 the quarter is 5, so a requested gap of 8 becomes 5 and the inset
    // content is 990×10. A negative request ends up as 0.
    const double quarter = std::min(area.width, area.height) * 0.25;
    const double limited = quarter < requestedGap ? quarter : requestedGap;
    // A NaN fails the comparison and becomes 0.
    return limited >= 0 ? limited : 0;
}

LayoutResult<std::vector<Rect>> frames(SplitLayout layout, const Rect& area, SplitRatio ratio,
                                       double requestedGap) {
    const std::optional<Content> content = prepare(area, requestedGap);
    if (!content)
        return LayoutEngineError::invalidBounds;
    const double f = fraction(ratio);
    std::vector<Rect> result;
    switch (layout) {
    case SplitLayout::twoColumns:
        result = twoColumns(content->rect, f, content->gap);
        break;
    case SplitLayout::twoRows:
        result = twoRows(content->rect, f, content->gap);
        break;
    case SplitLayout::threeColumns:
        // The columns share the width equally, so the ratio has no effect on this layout.
        result = threeColumns(content->rect, content->gap);
        break;
    case SplitLayout::leadingWithStack:
        result = leadingWithStack(content->rect, f, content->gap);
        break;
    }
    // Huge finite areas can still overflow on the way; nothing infinite leaves.
    if (!std::all_of(result.begin(), result.end(), isFinite))
        return LayoutEngineError::invalidBounds;
    return result;
}

LayoutResult<Rect> fullScreenFrame(const Rect& area, double requestedGap) {
    const std::optional<Content> content = prepare(area, requestedGap);
    if (!content)
        return LayoutEngineError::invalidBounds;
    const Rect& c = content->rect;
    const Rect frame{roundHalfAway(c.x), roundHalfAway(c.y), roundHalfAway(c.width),
                     roundHalfAway(c.height)};
    if (!isFinite(frame))
        return LayoutEngineError::invalidBounds;
    return frame;
}

} // namespace quadrel::LayoutEngine
