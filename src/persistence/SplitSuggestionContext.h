#pragma once

#include "persistence/ArrangementEvent.h"
#include "persistence/ArrangementSignature.h"
#include "persistence/SplitRecipe.h"
#include "persistence/SuggestionWindow.h"
#include "split/ArrangementSpacing.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quadrel {

/// Everything the suggestion ranker reads.
struct SplitSuggestionContext {
    /// The saved recipes in their stored order.
    QList<SplitRecipe> recipes;
    /// The history's events, in its order.
    QList<ArrangementEvent> events;
    ArrangementSignatureSet suppressedSignatures;
    /// The open windows in display order, without windows whose application
    /// has no bundle identifier.
    QList<SuggestionWindow> windows;
    /// The bundle identifier of the first window; absent when there is none.
    std::optional<QString> anchorApplicationId;
    /// The current edge-to-edge setting and gap (limited to 0…32), for recipes
    /// without their own spacing.
    ArrangementSpacing fallbackSpacing;
    /// The caller's clock at the time of the call.
    QDateTime now;
};

} // namespace quadrel
