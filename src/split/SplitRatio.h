#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quadrel {

/// How the divisible length is shared between the leading window and the rest.
enum class SplitRatio {
    equal,
    leading,
};

inline constexpr std::array<SplitRatio, 2> allSplitRatios{SplitRatio::equal, SplitRatio::leading};

/// The first window's share: exactly 0.5 for equal, 0.6 for leading.
double fraction(SplitRatio ratio);

/// The stored text, which is the case name ("equal", "leading").
QString storedText(SplitRatio ratio);

/// The ratio whose stored text is exactly `text`; none for any other text.
std::optional<SplitRatio> splitRatioFromStoredText(const QString& text);

} // namespace quadrel
