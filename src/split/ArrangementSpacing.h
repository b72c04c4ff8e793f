#pragma once

#include <QHashFunctions>

#include <cstddef>
#include <functional>

namespace quadrel {

/// The spacing an arrangement used, as recorded in recipes, history and suggestions.
struct ArrangementSpacing {
    static constexpr double minimumGap = 0;
    static constexpr double maximumGap = 32;

    bool edgeToEdge = false;
    double gap = 8;

    /// The spacing the current settings describe: the gap is limited to 0…32
    /// (a gap that is not a number counts as 0) and is kept even when edge to edge.
    static ArrangementSpacing fromSettings(bool edgeToEdge, double gap);

    /// The gap setting limited to 0…32; a value that is not a number gives 0.
    static double limitedGap(double gap);

    friend bool operator==(const ArrangementSpacing&, const ArrangementSpacing&) = default;
};

/// Combines the flag and the gap; −0 hashes like 0 so that equal spacings hash alike.
size_t qHash(const ArrangementSpacing& spacing, size_t seed = 0) noexcept;

} // namespace quadrel

template <>
struct std::hash<quadrel::ArrangementSpacing> {
    size_t operator()(const quadrel::ArrangementSpacing& spacing) const noexcept {
        return quadrel::qHash(spacing);
    }
};
