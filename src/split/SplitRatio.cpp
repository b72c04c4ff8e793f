/*
 * Gives each ratio its share and its stored text, and finds a ratio by comparing against
 * storedText, so both directions use the same spelling.
 */
#include "split/SplitRatio.h"

namespace quadrel {

double fraction(SplitRatio ratio) {
    return ratio == SplitRatio::leading ? 0.6 : 0.5;
}

QString storedText(SplitRatio ratio) {
    return ratio == SplitRatio::leading ? QStringLiteral("leading") : QStringLiteral("equal");
}

std::optional<SplitRatio> splitRatioFromStoredText(const QString& text) {
    for (SplitRatio ratio : allSplitRatios) {
        if (storedText(ratio) == text)
            return ratio;
    }
    return std::nullopt;
}

} // namespace quadrel
