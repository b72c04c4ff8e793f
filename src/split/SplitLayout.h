#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quadrel {

/// The arrangement shape, stored everywhere as its case name.
enum class SplitLayout {
    twoColumns,
    twoRows,
    threeColumns,
    leadingWithStack,
};

/// Every layout, in the order the layout picker shows them.
inline constexpr std::array<SplitLayout, 4> allSplitLayouts{
    SplitLayout::twoColumns, SplitLayout::twoRows, SplitLayout::threeColumns,
    SplitLayout::leadingWithStack};

/// The exact number of windows a split of this layout moves.
int requiredWindowCount(SplitLayout layout);

/// The stored text, which is the case name ("twoColumns" …).
QString storedText(SplitLayout layout);

/// The layout whose stored text is exactly `text`; none for any other text.
std::optional<SplitLayout> splitLayoutFromStoredText(const QString& text);

} // namespace quadrel
