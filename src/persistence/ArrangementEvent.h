#pragma once

#include "persistence/ArrangementSignature.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

namespace quadrel {

/// One recorded arrangement in which every chosen window was moved.
struct ArrangementEvent {
    /// Which user action produced the arrangement; stored as the case name.
    enum class Source {
        manual,
        quickSplit,
        repeatLast,
        savedRecipe,
        suggestion,
    };

    QUuid id;
    ArrangementSignature signature;
    /// When it was arranged (UTC), from the model's clock.
    QDateTime performedAt;
    Source source = Source::manual;

    friend bool operator==(const ArrangementEvent&, const ArrangementEvent&) = default;
};

inline constexpr std::array<ArrangementEvent::Source, 5> allArrangementEventSources{
    ArrangementEvent::Source::manual, ArrangementEvent::Source::quickSplit,
    ArrangementEvent::Source::repeatLast, ArrangementEvent::Source::savedRecipe,
    ArrangementEvent::Source::suggestion};

/// The stored text, which is the case name ("manual", "quickSplit" …).
QString storedText(ArrangementEvent::Source source);

/// The source whose stored text is exactly `text`; none for any other text.
std::optional<ArrangementEvent::Source> arrangementEventSourceFromStoredText(const QString& text);

} // namespace quadrel
