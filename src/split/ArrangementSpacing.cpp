/*
 * Limits gap settings to the permitted range and hashes spacings consistently with their equality.
 */
#include "split/ArrangementSpacing.h"

#include <cmath>

namespace quadrel {

double ArrangementSpacing::limitedGap(double gap) {
    // NaN compares false with both limits, so without its own test it would be returned unchanged.
    if (std::isnan(gap) || gap < minimumGap)
        return minimumGap;
    if (gap > maximumGap)
        return maximumGap;
    return gap;
}

ArrangementSpacing ArrangementSpacing::fromSettings(bool edgeToEdge, double gap) {
    return {edgeToEdge, limitedGap(gap)};
}

size_t qHash(const ArrangementSpacing& spacing, size_t seed) noexcept {
    // Adding +0.0 turns −0 into +0; every other value is unchanged.
    const double gap = spacing.gap + 0.0;
    return qHashMulti(seed, spacing.edgeToEdge, gap);
}

} // namespace quadrel
