#pragma once

#include "split/Rect.h"
#include "split/SplitLayout.h"
#include "split/SplitRatio.h"

#include <variant>
#include <vector>

namespace quadrel {

/// The layout engine's only error: the area, or what is left of it after the
/// outer gap, has no positive width or height (or is not finite).
enum class LayoutEngineError {
    invalidBounds,
};

template <typename T>
using LayoutResult = std::variant<T, LayoutEngineError>;

/// Pure arithmetic that turns a usable area, a layout, a ratio and a requested
/// gap into the whole-number frames the chosen windows are to take. The same
/// gap goes around and between the windows and never exceeds a quarter of the
/// shorter side; the first window of each division gets the rounded-down share
/// and the last one the remainder. No NaN or infinity ever leaves it.
namespace LayoutEngine {

/// One frame per window, in the order of the chosen windows.
LayoutResult<std::vector<Rect>> frames(SplitLayout layout, const Rect& area, SplitRatio ratio,
                                       double requestedGap);

/// The area inset by the effective gap.
LayoutResult<Rect> fullScreenFrame(const Rect& area, double requestedGap);

/// The gap actually used for an area: 0…a quarter of its shorter side; 0 for NaN.
double effectiveGap(const Rect& area, double requestedGap);

} // namespace LayoutEngine
} // namespace quadrel
