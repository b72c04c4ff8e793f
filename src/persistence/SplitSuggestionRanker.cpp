/*
 * Chooses the split to offer from the context it is given. A saved recipe wins outright; only when
 * none fits are the history's events grouped by signature, filtered and ranked. Both ways skip
 * suppressed signatures and need matchWindows to find an open window for each application. The
 * anchor application counts differently: it only moves saved recipes forward, but a learned
 * combination must contain it.
 */
#include "persistence/SplitSuggestionRanker.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace quadrel {

namespace {

bool containsApplication(const QList<ArrangementApplication>& applications,
                         const QString& applicationId) {
    return std::any_of(applications.cbegin(), applications.cend(),
                       [&](const ArrangementApplication& application) {
                           return application.applicationId == applicationId;
                       });
}

bool hasSlotOf(const SplitRecipe& recipe, const QString& applicationId) {
    return std::any_of(
        recipe.slotList.cbegin(), recipe.slotList.cend(),
        [&](const SplitRecipe::Slot& slot) { return slot.applicationId == applicationId; });
}

// Carries the count and last use beside the finished suggestion, as the sort needs both and the
// suggestion itself has no date.
struct LearnedCandidate {
    SplitSuggestion suggestion;
    int count = 0;
    QDateTime lastUsedAt;
};

} // namespace

std::optional<SplitSuggestion>
SplitSuggestionRanker::suggest(const SplitSuggestionContext& context) const {
    if (std::optional<SplitSuggestion> saved = savedRecipe(context))
        return saved;
    return learnedCombination(context);
}

std::optional<SplitSuggestion>
SplitSuggestionRanker::savedRecipe(const SplitSuggestionContext& context) const {
    // Pointers into context.recipes, so reordering copies no recipe; they are used only during
    // this call.
    std::vector<const SplitRecipe*> ordered;
    ordered.reserve(static_cast<std::size_t>(context.recipes.size()));
    for (const SplitRecipe& recipe : context.recipes)
        ordered.push_back(&recipe);
    if (context.anchorApplicationId) {
        const QString& anchor = *context.anchorApplicationId;
        // Stable, so stored order holds within both halves. With recipes A, B, C, D and the anchor
        // in B and D, the order tried is B, D, A, C.
        std::stable_partition(ordered.begin(), ordered.end(), [&](const SplitRecipe* recipe) {
            return hasSlotOf(*recipe, anchor);
        });
    }
    for (const SplitRecipe* recipe : ordered) {
        // A recipe without slots (only a hand-edited file holds one) has
        // nothing to arrange and is never offered.
        if (recipe->slotList.isEmpty())
            continue;
        // Built before the suppression test because a recipe without its own spacing is compared
        // with the fallback spacing filled in.
        ArrangementSignature signature = recipe->arrangementSignature(context.fallbackSpacing);
        if (context.suppressedSignatures.contains(signature))
            continue;
        std::optional<QList<QUuid>> windowIDs =
            matchWindows(signature.applications, context.windows);
        if (!windowIDs)
            continue;
        return SplitSuggestion{std::move(signature), std::move(*windowIDs),
                               SplitSuggestion::Saved{recipe->name}};
    }
    return std::nullopt;
}

std::optional<SplitSuggestion>
SplitSuggestionRanker::learnedCombination(const SplitSuggestionContext& context) const {
    const QDateTime cutOff = context.now.addSecs(-learningWindowSeconds);

    // Group the events inside the window by signature, in order of first
    // appearance; a group keeps its first event's signature (and names).
    struct Group {
        // Points into context.events, which stays unchanged for the whole call.
        const ArrangementSignature* signature = nullptr;
        int count = 0;
        QDateTime lastUsedAt;
    };
    std::vector<Group> groups;
    // Holds positions in `groups` and not pointers, because push_back may move the groups in
    // memory.
    QHash<ArrangementSignature, std::size_t> groupIndex;
    for (const ArrangementEvent& event : context.events) {
        // Events exactly at either end count. Those later than `now`, as after a clock was set
        // back, are left out.
        if (event.performedAt < cutOff || event.performedAt > context.now)
            continue;
        const auto found = groupIndex.constFind(event.signature);
        if (found == groupIndex.cend()) {
            // The size before push_back is the position the new group is about to get, so these
            // two lines must keep their order.
            groupIndex.insert(event.signature, groups.size());
            groups.push_back({&event.signature, 1, event.performedAt});
            continue;
        }
        Group& group = groups[*found];
        ++group.count;
        // Taking the later date makes the result independent of the order of the events.
        group.lastUsedAt = std::max(group.lastUsedAt, event.performedAt);
    }

    std::vector<LearnedCandidate> candidates;
    for (const Group& group : groups) {
        const ArrangementSignature& signature = *group.signature;
        // Counts and suppression are tested before the windows are searched, so only combinations
        // that could still be offered reach matchWindows.
        if (group.count < minimumUses || signature.applications.isEmpty())
            continue;
        if (context.suppressedSignatures.contains(signature))
            continue;
        // Without an anchor this test is skipped and any combination may be offered.
        if (context.anchorApplicationId &&
            !containsApplication(signature.applications, *context.anchorApplicationId))
            continue;
        std::optional<QList<QUuid>> windowIDs =
            matchWindows(signature.applications, context.windows);
        if (!windowIDs)
            continue;
        candidates.push_back({SplitSuggestion{signature, std::move(*windowIDs),
                                              SplitSuggestion::FrequentlyUsed{group.count}},
                              group.count, group.lastUsedAt});
    }
    // Higher count first, then the more recently used; full ties keep the
    // order in which their combinations first appear in the history.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const LearnedCandidate& a, const LearnedCandidate& b) {
                         // With 3 uses today, 5 last week and 5 yesterday, the winner is the 5 of
                         // yesterday: the date decides only between equal counts.
                         if (a.count != b.count)
                             return a.count > b.count;
                         return a.lastUsedAt > b.lastUsedAt;
                     });
    if (candidates.empty())
        return std::nullopt;
    return std::move(candidates.front().suggestion);
}

std::optional<QList<QUuid>>
SplitSuggestionRanker::matchWindows(const QList<ArrangementApplication>& applications,
                                    const QList<SuggestionWindow>& windows) {
    // Taking the first free window never spoils a match, since windows of one application are
    // interchangeable here. For applications A, B, A and windows b1, a1, a2 the result is a1, b1,
    // a2; without a2 the second A finds nothing and the whole match fails.
    QList<QUuid> result;
    result.reserve(applications.size());
    QSet<QUuid> used;
    for (const ArrangementApplication& application : applications) {
        const auto window =
            std::find_if(windows.cbegin(), windows.cend(), [&](const SuggestionWindow& candidate) {
                // Only the identifier decides; a differing application name does not prevent a
                // match.
                return candidate.applicationId == application.applicationId &&
                       !used.contains(candidate.id);
            });
        if (window == windows.cend())
            return std::nullopt;
        used.insert(window->id);
        result.append(window->id);
    }
    return result;
}

} // namespace quadrel
