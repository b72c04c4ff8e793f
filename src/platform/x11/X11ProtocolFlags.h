#pragma once

#include <cstdint>

namespace quadrel {

// The bits and values of the X11 protocols (ICCCM, EWMH) that the X11 layer
// reads and sends, named in one place.

/// WM_STATE's value for a minimized window (ICCCM).
inline constexpr std::uint32_t iconicState = 3;
/// _NET_WM_DESKTOP of a window shown on every workspace.
inline constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

/// The _NET_WM_STATE flags that matter here.
enum X11WindowStateFlag : unsigned {
    hiddenState = 1u << 0,
    fullscreenState = 1u << 1,
    maximizedVerticalState = 1u << 2,
    maximizedHorizontalState = 1u << 3,
    shadedState = 1u << 4,
    skipTaskbarState = 1u << 5,
};
/// The states that keep a window from being moved, which are cleared first.
inline constexpr unsigned statesBlockingMoves =
    fullscreenState | maximizedVerticalState | maximizedHorizontalState | shadedState;

/// WM_NORMAL_HINTS: which of its fields are set (ICCCM).
enum SizeHintFlag : std::uint32_t {
    minSizeFlag = 1u << 4,
    maxSizeFlag = 1u << 5,
    resizeIncrementFlag = 1u << 6,
    baseSizeFlag = 1u << 8,
    gravityFlag = 1u << 9,
};

/// Window gravity whose reference point is the top-left corner.
inline constexpr std::uint32_t northWestGravity = 1;
/// EWMH: requests from pagers and tools like us carry source indication 2.
inline constexpr std::uint32_t sourceTool = 2;

/// _NET_MOVERESIZE_WINDOW's first value: the gravity in bits 0–7, which of
/// x, y, width and height are given in bits 8–11, the source in bits 12–15.
enum MoveResizeFlag : std::uint32_t {
    moveResizeX = 1u << 8,
    moveResizeY = 1u << 9,
    moveResizeWidth = 1u << 10,
    moveResizeHeight = 1u << 11,
};
inline constexpr unsigned moveResizeSourceShift = 12;

} // namespace quadrel
