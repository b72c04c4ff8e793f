#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace quadrel {

/// The parts of WM_NORMAL_HINTS that decide which client sizes a window can
/// take. Sizes are in pixels of the client area (without decorations); an
/// absent field is none.
struct SizeHints {
    std::optional<int> minWidth, minHeight;
    std::optional<int> maxWidth, maxHeight;
    std::optional<int> baseWidth, baseHeight;
    int widthIncrement = 1;
    int heightIncrement = 1;
    /// The window gravity the client asked for (1 = NorthWest when absent).
    int gravity = 1;

    /// Minimum and maximum are both given and equal in both directions.
    bool hasFixedSize() const {
        return minWidth && maxWidth && minHeight && maxHeight && *minWidth == *maxWidth &&
               *minHeight == *maxHeight;
    }

    friend bool operator==(const SizeHints&, const SizeHints&) = default;
};

/// WM_NORMAL_HINTS as 32-bit values (15 in the old form, 18 with base size
/// and gravity). Negative, zero or absurd values count as absent.
SizeHints decodeSizeHints(std::span<const std::uint32_t> values);

struct ClientSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ClientSize&, const ClientSize&) = default;
};

/// The client size a window manager that honours the hints grants when asked
/// for `requested`: rounded down to the increments above the base size, then
/// held between minimum and maximum, and never below one pixel.
ClientSize achievableClientSize(const SizeHints& hints, ClientSize requested);

} // namespace quadrel
