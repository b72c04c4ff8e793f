/*
 * Maps each layout to its window count and to its stored text and back. Stored texts are
 * persistent names, so changing one makes text saved earlier unreadable.
 */
#include "split/SplitLayout.h"

namespace quadrel {

int requiredWindowCount(SplitLayout layout) {
    switch (layout) {
    case SplitLayout::twoColumns:
    case SplitLayout::twoRows:
        return 2;
    case SplitLayout::threeColumns:
    case SplitLayout::leadingWithStack:
        return 3;
    }
    // Reached only by a value outside the enumerators.
    return 2;
}

QString storedText(SplitLayout layout) {
    switch (layout) {
    case SplitLayout::twoColumns:
        return QStringLiteral("twoColumns");
    case SplitLayout::twoRows:
        return QStringLiteral("twoRows");
    case SplitLayout::threeColumns:
        return QStringLiteral("threeColumns");
    case SplitLayout::leadingWithStack:
        return QStringLiteral("leadingWithStack");
    }
    return {};
}

std::optional<SplitLayout> splitLayoutFromStoredText(const QString& text) {
    // Searching through storedText keeps one spelling for both directions. The match is
    // case-sensitive, and a layout left out of allSplitLayouts would never be found.
    for (SplitLayout layout : allSplitLayouts) {
        if (storedText(layout) == text)
            return layout;
    }
    return std::nullopt;
}

} // namespace quadrel
