#pragma once

#include "platform/ApplicationIcon.h"
#include "platform/WindowInfo.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quadrel {

// Decoders for the window properties other programs publish. Everything here
// is untrusted input: lengths are capped, sizes use 64-bit arithmetic, and
// text is cut and stripped of control characters.

/// Longest WM_CLASS part or application id we keep, in characters.
inline constexpr int maximumClassLength = 256;
/// Largest icon edge we accept, in pixels.
inline constexpr std::uint32_t maximumIconEdge = 1024;
/// How many 32-bit values of _NET_WM_ICON we read at most (a 512 × 512 icon
/// and all its smaller sizes fit).
inline constexpr std::uint32_t maximumIconValues = 512 * 512 * 2;
/// The largest icon we keep when smaller ones are offered: a 32 px slot at
/// 400 %. Views draw icons at most this large in device pixels.
inline constexpr int maximumKeptIconEdge = 128;
/// How many sizes of one icon we keep at most.
inline constexpr std::size_t maximumIconSizes = 8;

/// Drops control characters (C0, DEL, C1, line and paragraph separators,
/// unpaired surrogates), turns tabs and line breaks into spaces and cuts the
/// text to `maximumLength` characters without splitting a surrogate pair.
QString cleanedText(const QString& text, int maximumLength);

/// The title from _NET_WM_NAME (UTF-8) when it is there and not empty, else
/// from WM_NAME (Latin-1 unless its type says UTF-8).
QString decodeTitle(std::optional<std::span<const char>> netWmName,
                    std::optional<std::span<const char>> wmName, bool wmNameIsUtf8);

/// WM_CLASS: the instance and the class name, two NUL-terminated strings.
struct WindowClass {
    QString instanceName;
    QString className;

    bool isEmpty() const { return instanceName.isEmpty() && className.isEmpty(); }
    friend bool operator==(const WindowClass&, const WindowClass&) = default;
};
std::optional<WindowClass> decodeWindowClass(std::span<const char> bytes);

/// The sizes of _NET_WM_ICON: blocks of width, height and width × height ARGB
/// values. A block is usable when 1 ≤ width, height ≤ maximumIconEdge and it
/// fits in what is left of the property; decoding stops at the first block
/// that does not fit. Keeps the largest maximumIconSizes sizes of at most
/// maximumKeptIconEdge (one of each width and height), or, when every size is
/// larger, the smallest; smallest first.
std::optional<ApplicationIcon> decodeIcon(std::span<const std::uint32_t> values);
/// Where reading _NET_WM_ICON must go on when its blocks ran past what was
/// read: the offset, in values, just after the first well-formed block that
/// did not fit (a large icon before the smaller ones); none otherwise.
std::optional<std::uint64_t> iconReadResumesAt(std::span<const std::uint32_t> values);
/// The sizes of both, kept as decodeIcon keeps them.
std::optional<ApplicationIcon> mergedIcon(std::optional<ApplicationIcon> a,
                                          std::optional<ApplicationIcon> b);

/// The left, right, top and bottom widths of _NET_FRAME_EXTENTS or
/// _GTK_FRAME_EXTENTS.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};
/// None when fewer than four values are there or any is beyond a sane bound.
std::optional<FrameExtents> decodeFrameExtents(std::span<const std::uint32_t> values);

/// _NET_WM_STRUT_PARTIAL (12 values) or _NET_WM_STRUT (4 values, full edges).
struct Strut {
    std::uint32_t left = 0, right = 0, top = 0, bottom = 0;
    std::uint32_t leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    std::uint32_t topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;

    friend bool operator==(const Strut&, const Strut&) = default;
};
std::optional<Strut> decodeStrut(std::span<const std::uint32_t> values);

/// A 32-bit CARDINAL such as _NET_WM_PID or _NET_WM_DESKTOP.
std::optional<std::uint32_t> decodeCardinal(std::span<const std::uint32_t> values);

} // namespace quadrel
