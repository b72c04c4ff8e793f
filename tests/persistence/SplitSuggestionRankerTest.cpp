/*
 * Feeds hand-built contexts to the ranker and checks the one suggestion it returns, or that there
 * is none. A context holds the open windows, an optional anchor application, saved recipes, past
 * events, suppressed signatures, the current spacing and a fixed time. Saved recipes that fit the
 * windows go first; otherwise events are grouped by signature, and the groups compete by count and
 * then by recency. Both kinds of suggestion name a distinct window for each slot, and the last
 * test checks that matching by itself.
 */
#include "persistence/SplitSuggestionRanker.h"

#include "PersistenceTestData.h"

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

constexpr double nowSeconds = 800'000'000;
// 30 × 86,400 seconds.
constexpr double thirtyDays = 2'592'000;

/// A window list built from bundle identifiers; ids are derived from the position.
QList<SuggestionWindow> windows(std::initializer_list<const char*> identifiers) {
    QList<SuggestionWindow> result;
    for (const char* identifier : identifiers)
        result.append({QUuid::createUuid(), QString::fromUtf8(identifier)});
    return result;
}

// The order of `positions` is the slot order of the expected suggestion: {2, 0} means that the
// third window fills the first slot.
QList<QUuid> ids(const QList<SuggestionWindow>& windows, std::initializer_list<int> positions) {
    QList<QUuid> result;
    for (int position : positions)
        result.append(windows[position].id);
    return result;
}

// The first window's application becomes the anchor, so a list that starts with org.a is anchored
// on org.a; an empty list leaves the anchor unset. The {false, 8} spacing equals the default of
// signature(), which lets a recipe without spacing match a plain signature.
SplitSuggestionContext context(QList<SuggestionWindow> open) {
    SplitSuggestionContext result;
    result.windows = std::move(open);
    if (!result.windows.isEmpty())
        result.anchorApplicationId = result.windows.first().applicationId;
    result.fallbackSpacing = {false, 8};
    result.now = referenceDate(nowSeconds);
    return result;
}

/// `count` events of one signature, the newest `newestAge` seconds before now.
QList<ArrangementEvent> uses(const ArrangementSignature& used, int count, double newestAge = 60) {
    QList<ArrangementEvent> result;
    // Events lie 10 seconds apart, going back in time: uses(ab, 3) gives the ages 60, 70 and 80.
    for (int i = 0; i < count; ++i)
        result.append(event(used, referenceDate(nowSeconds - newestAge - i * 10)));
    return result;
}

// Makes a new ranker for each call, so nothing can carry over from one context to the next.
std::optional<SplitSuggestion> suggest(const SplitSuggestionContext& context) {
    return SplitSuggestionRanker().suggest(context);
}

} // namespace

TEST(SplitSuggestionRanker, SavedRecipesComeFirstOrderedByTheAnchor) {
    const auto open = windows({"org.a", "org.b", "org.c"});
    SplitSuggestionContext input = context(open);
    const SplitRecipe withoutAnchor = recipe(QStringLiteral("B and C"), {"org.b", "org.c"});
    const SplitRecipe withAnchor = recipe(QStringLiteral("C and A"), {"org.c", "org.a"});
    input.recipes = {withoutAnchor, withAnchor};
    // Ten recent uses would be enough for a learned suggestion, yet a fitting recipe must win over
    // them.
    input.events = uses(signature({"org.a", "org.b"}), 10);

    // "C and A" wins from second place because it holds the anchor org.a. Its slots ask for org.c
    // and then org.a, which sit at positions 2 and 0. Both recipes bring their own spacing, so the
    // empty fallback passed to arrangementSignature has no effect.
    EXPECT_EQ(suggest(input),
              (SplitSuggestion{withAnchor.arrangementSignature({}), ids(open, {2, 0}),
                               SplitSuggestion::Saved{"C and A"}}));
    // Without an anchor neither recipe is preferred, so the first in the list wins.
    input.anchorApplicationId.reset();
    EXPECT_EQ(suggest(input),
              (SplitSuggestion{withoutAnchor.arrangementSignature({}), ids(open, {1, 2}),
                               SplitSuggestion::Saved{"B and C"}}));
    // A recipe without the anchor is still offered when it is the only one that fits.
    input.anchorApplicationId = QStringLiteral("org.a");
    input.recipes = {withoutAnchor};
    EXPECT_EQ(suggest(input)->reason, SplitSuggestion::Reason{SplitSuggestion::Saved{"B and C"}});
}

TEST(SplitSuggestionRanker, SuppressedOrUnmatchedRecipesAreSkipped) {
    const auto open = windows({"org.a", "org.b", "org.a"});
    SplitSuggestionContext input = context(open);
    const SplitRecipe twoOfA = recipe(QStringLiteral("Two of A"), {"org.a", "org.a"});
    const SplitRecipe threeOfA = recipe(QStringLiteral("Three of A"), {"org.a", "org.a", "org.a"});
    const SplitRecipe noSpacing =
        recipe(QStringLiteral("Follows settings"), {"org.a", "org.b"}, std::nullopt);
    const SplitRecipe noSlots = recipe(QStringLiteral("Empty"), {});
    // The order matters: the two recipes that cannot be offered come first. One has no slots and
    // the other needs three org.a windows where two are open, so the ranker must pass over both to
    // reach the third.
    input.recipes = {noSlots, threeOfA, noSpacing, twoOfA};

    // A spacing-less recipe takes the current settings into its signature.
    ASSERT_EQ(suggest(input)->reason,
              SplitSuggestion::Reason{SplitSuggestion::Saved{"Follows settings"}});
    EXPECT_EQ(suggest(input)->signature.spacing, (ArrangementSpacing{false, 8}));
    // With its default {false, 8} spacing this is the very signature the spacing-less recipe takes
    // under the current settings, so that recipe drops out and the next one is offered.
    input.suppressedSignatures = {signature({"org.a", "org.b"})};
    // Two slots of one application: the first slot gets the first listed window.
    EXPECT_EQ(suggest(input), (SplitSuggestion{twoOfA.arrangementSignature({}), ids(open, {0, 2}),
                                               SplitSuggestion::Saved{"Two of A"}}));
    // After the settings change, the old suppression no longer covers it.
    input.fallbackSpacing = {true, 8};
    EXPECT_EQ(suggest(input)->reason,
              SplitSuggestion::Reason{SplitSuggestion::Saved{"Follows settings"}});

    // A recipe with no slots needs no window, so it would fit even an empty list; it must still
    // not be offered.
    input.windows = {};
    input.anchorApplicationId.reset();
    EXPECT_EQ(suggest(input), std::nullopt);
}

TEST(SplitSuggestionRanker, LearnedCombinationsNeedTwoUsesInsideTheThirtyDays) {
    const auto open = windows({"org.a", "org.b"});
    const ArrangementSignature ab = signature({"org.a", "org.b"});
    const struct {
        const char* name;
        QList<double> ages; // seconds before now
        std::optional<int> count;
    } cases[] = {
        {"two uses", {10, 20}, 2},
        {"one use", {10}, std::nullopt},
        {"both ends of the window count", {0, thirtyDays}, 2},
        {"a second too old", {0, thirtyDays + 1}, std::nullopt},
        {"a second in the future", {0, -1}, std::nullopt},
        {"three uses", {1, 2, 3}, 3},
    };
    // Both ends are inclusive: an age of 2,592,000 counts and 2,592,001 does not. In that row one
    // use is left, below the two needed, so nothing is suggested. An age of -1 lies one second
    // after now and drops out the same way.
    for (const auto& entry : cases) {
        SplitSuggestionContext input = context(open);
        for (double age : entry.ages)
            input.events.append(event(ab, referenceDate(nowSeconds - age)));
        const std::optional<SplitSuggestion> result = suggest(input);
        if (!entry.count) {
            EXPECT_EQ(result, std::nullopt) << entry.name;
            continue;
        }
        // The reason carries the number of uses that counted, so three uses give 3 and not just
        // the minimum of 2.
        EXPECT_EQ(result, (SplitSuggestion{ab, ids(open, {0, 1}),
                                           SplitSuggestion::FrequentlyUsed{*entry.count}}))
            << entry.name;
    }
}

TEST(SplitSuggestionRanker, LearnedCombinationsRankByCountThenRecencyAndMustHoldTheAnchor) {
    const auto open = windows({"org.a", "org.b", "org.c"});
    const ArrangementSignature ab = signature({"org.a", "org.b"});
    const ArrangementSignature ba = signature({"org.b", "org.a"});
    const ArrangementSignature ac = signature({"org.a", "org.c"});
    const ArrangementSignature bc = signature({"org.b", "org.c"});
    // Returns just the winning signature. The context has org.a as its anchor and no recipes, so
    // the events and suppressions alone decide.
    auto winner = [&](QList<ArrangementEvent> events, ArrangementSignatureSet suppressed = {}) {
        SplitSuggestionContext input = context(open);
        input.events = std::move(events);
        input.suppressedSignatures = std::move(suppressed);
        const std::optional<SplitSuggestion> result = suggest(input);
        return result ? std::optional(result->signature) : std::nullopt;
    };
    // Here ac has three uses at ages 5000 to 5020 and beats the two of ab at ages 10 and 20.
    EXPECT_EQ(winner(uses(ab, 2, 10) + uses(ac, 3, 5000)), ac) << "count before recency";
    EXPECT_EQ(winner(uses(ab, 2, 5000) + uses(ac, 2, 10)), ac) << "recency on equal counts";
    EXPECT_EQ(winner(uses(ac, 2, 10) + uses(ab, 2, 5000)), ac) << "independent of list order";
    EXPECT_EQ(winner(uses(ab, 2) + uses(ac, 3), {ac}), ab) << "suppressed";
    EXPECT_EQ(winner(uses(bc, 5) + uses(ab, 2)), ab) << "must contain the anchor";
    // Two uses in total, but one for each order, so neither group reaches two.
    EXPECT_EQ(winner(uses(ab, 1) + uses(ba, 1)), std::nullopt) << "order makes another signature";
    EXPECT_EQ(winner(uses(signature({"org.a", "org.d"}), 4)), std::nullopt) << "no window of org.d";

    // Events that differ only in names are one signature; the group shows the earliest names.
    ArrangementSignature renamed = ab;
    renamed.applications[0].applicationName = QStringLiteral("A, later name");
    SplitSuggestionContext input = context(open);
    // The uses at ages 100 and 10 form one group of two, which takes its names from the older
    // event. Signature equality ignores names, so the name is read directly below.
    input.events = uses(ab, 1, 100) + uses(renamed, 1, 10);
    const std::optional<SplitSuggestion> result = suggest(input);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->reason, SplitSuggestion::Reason{SplitSuggestion::FrequentlyUsed{2}});
    EXPECT_EQ(result->signature.applications[0].applicationName, "a");
}

TEST(SplitSuggestionRanker, MatchWindowsTakesOneDistinctWindowPerApplicationFirstFit) {
    const auto open = windows({"org.a", "org.b", "org.a", "org.c"});
    // An empty list and nullopt differ: no applications are matched by no windows, while one
    // application that finds no free window makes the whole match fail. For org.a, org.c, org.a
    // the first org.a takes position 0, so the second has to take 2; a third would find none left.
    const struct {
        std::initializer_list<const char*> applications;
        std::optional<QList<QUuid>> expected;
    } cases[] = {
        {{}, QList<QUuid>{}},
        {{"org.b", "org.a"}, ids(open, {1, 0})},
        {{"org.a", "org.c", "org.a"}, ids(open, {0, 3, 2})},
        {{"org.a", "org.a", "org.a"}, std::nullopt},
        {{"org.d"}, std::nullopt},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(SplitSuggestionRanker::matchWindows(applications(entry.applications), open),
                  entry.expected);
}
