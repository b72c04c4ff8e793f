/*
 * Converts an arrangement's source to its stored text and back. The reverse direction searches
 * with storedText() itself, so the two cannot disagree, but a new source is found only once it is
 * also in allArrangementEventSources.
 */
#include "persistence/ArrangementEvent.h"

namespace quadrel {

QString storedText(ArrangementEvent::Source source) {
    switch (source) {
    case ArrangementEvent::Source::manual:
        return QStringLiteral("manual");
    case ArrangementEvent::Source::quickSplit:
        return QStringLiteral("quickSplit");
    case ArrangementEvent::Source::repeatLast:
        return QStringLiteral("repeatLast");
    case ArrangementEvent::Source::savedRecipe:
        return QStringLiteral("savedRecipe");
    case ArrangementEvent::Source::suggestion:
        return QStringLiteral("suggestion");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return {};
}

std::optional<ArrangementEvent::Source> arrangementEventSourceFromStoredText(const QString& text) {
    for (ArrangementEvent::Source source : allArrangementEventSources) {
        if (storedText(source) == text)
            return source;
    }
    return std::nullopt;
}

} // namespace quadrel
