/*
 * Reads WM_NORMAL_HINTS into SizeHints and works out from them the client size that a request
 * leads to. decodeSizeHints takes a field only when its flag is set, and sizeValue filters the
 * numbers. achievableClientSize then fills missing fields, rounds to the increments and applies
 * the limits, in that order.
 */
#include "platform/x11/SizeHints.h"

#include "platform/x11/X11ProtocolFlags.h"

#include <algorithm>

namespace quadrel {

namespace {

// X sizes are 16-bit; anything outside is a lie.
constexpr std::int32_t largestSize = 32767;

// Reads the value as signed, so 0xffffffff is -1 and is refused. Zero is accepted for minimum and
// base sizes, but not for maximums and increments.
std::optional<int> sizeValue(std::uint32_t raw, bool allowZero) {
    const auto value = static_cast<std::int32_t>(raw);
    if (value < (allowZero ? 0 : 1) || value > largestSize)
        return std::nullopt;
    return value;
}

int roundedDown(int requested, int base, int increment) {
    if (increment <= 1 || requested <= base)
        return requested;
    // Integer division drops the partial step: 500 with base 10 and increment 8 gives 10 + 61 * 8
    // = 498.
    return base + (requested - base) / increment * increment;
}

} // namespace

SizeHints decodeSizeHints(std::span<const std::uint32_t> values) {
    SizeHints hints;
    if (values.size() < 15)
        return hints;
    const std::uint32_t flags = values[0];
    if (flags & minSizeFlag) {
        hints.minWidth = sizeValue(values[5], true);
        hints.minHeight = sizeValue(values[6], true);
    }
    if (flags & maxSizeFlag) {
        hints.maxWidth = sizeValue(values[7], false);
        hints.maxHeight = sizeValue(values[8], false);
    }
    if (flags & resizeIncrementFlag) {
        // A refused increment falls back to 1, which turns rounding off.
        hints.widthIncrement = sizeValue(values[9], false).value_or(1);
        hints.heightIncrement = sizeValue(values[10], false).value_or(1);
    }
    // Base size and gravity exist only in the longer form; with fewer values their flags are
    // ignored.
    if (values.size() >= 18) {
        if (flags & baseSizeFlag) {
            hints.baseWidth = sizeValue(values[15], true);
            hints.baseHeight = sizeValue(values[16], true);
        }
        if ((flags & gravityFlag) && values[17] >= 1 && values[17] <= 10)
            hints.gravity = static_cast<int>(values[17]);
    }
    return hints;
}

ClientSize achievableClientSize(const SizeHints& hints, ClientSize requested) {
    // As ICCCM says: the base size stands in for a missing minimum and the
    // other way round.
    const int baseWidth = hints.baseWidth.value_or(hints.minWidth.value_or(0));
    const int baseHeight = hints.baseHeight.value_or(hints.minHeight.value_or(0));
    const int minWidth = hints.minWidth.value_or(hints.baseWidth.value_or(1));
    const int minHeight = hints.minHeight.value_or(hints.baseHeight.value_or(1));

    int width = roundedDown(requested.width, baseWidth, hints.widthIncrement);
    int height = roundedDown(requested.height, baseHeight, hints.heightIncrement);
    // A maximum below the minimum is raised to it: with minimum 200 and maximum 100, a request for
    // 300 gives 200.
    if (hints.maxWidth)
        width = std::min(width, std::max(*hints.maxWidth, minWidth));
    if (hints.maxHeight)
        height = std::min(height, std::max(*hints.maxHeight, minHeight));
    // The minimum comes last because rounding down may have gone below it. The 1 covers a minimum
    // of zero.
    return {std::max({width, minWidth, 1}), std::max({height, minHeight, 1})};
}

} // namespace quadrel
