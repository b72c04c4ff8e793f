#pragma once

#include "persistence/ArrangementSignature.h"
#include "persistence/SplitSuggestion.h"
#include "persistence/SplitSuggestionContext.h"
#include "persistence/SuggestionWindow.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace quadrel {

/// Picks at most one split to offer. Saved recipes come first: the first one,
/// recipes with a slot of the anchor application ahead of the rest, whose
/// windows are all open and whose signature is not suppressed. Otherwise the
/// combination used most often (at least twice) in the 30 days up to `now`
/// that contains the anchor application, the more recent one on equal counts.
/// Pure: no state, no clock, no files; may run on any thread.
class SplitSuggestionRanker {
public:
    /// The learning window: 30 days up to now, both ends included.
    static constexpr qint64 learningWindowSeconds = 2'592'000;
    static constexpr int minimumUses = 2;

    std::optional<SplitSuggestion> suggest(const SplitSuggestionContext& context) const;

    /// One distinct window per application, first fit in window order: each
    /// application gets the first listed window of its bundle identifier not
    /// yet taken. None when some application has no window left; an empty list
    /// for no applications.
    static std::optional<QList<QUuid>>
    matchWindows(const QList<ArrangementApplication>& applications,
                 const QList<SuggestionWindow>& windows);

private:
    std::optional<SplitSuggestion> savedRecipe(const SplitSuggestionContext& context) const;
    std::optional<SplitSuggestion> learnedCombination(const SplitSuggestionContext& context) const;
};

} // namespace quadrel
