/*
 * Checks what makes two arrangements count as the same one. Identifiers in order, layout, ratio
 * and spacing decide it, while display names are carried along without taking part. Recipes are
 * stricter: slot names and an unset spacing make them unequal too. A recipe turns into a signature
 * through arrangementSignature, which needs a fallback spacing for recipes that have none of their
 * own.
 */
#include "persistence/ArrangementSignature.h"
#include "persistence/SplitRecipe.h"

#include "PersistenceTestData.h"

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

TEST(ArrangementSignature, EqualityAndHashFollowIdentifiersInOrder) {
    const ArrangementSignature base = signature({"org.a", "org.b"});
    ArrangementSignature renamed = base;
    renamed.applications[0].applicationName = QStringLiteral("Other name");
    // -0.0 equals 0.0 but has different bits, so a hash taken over the raw bytes would separate
    // two equal signatures.
    ArrangementSignature minusZero = signature({"org.a"}, SplitLayout::twoColumns, {false, -0.0});

    EXPECT_EQ(renamed, base);
    EXPECT_EQ(qHash(renamed), qHash(base));
    EXPECT_EQ(minusZero, signature({"org.a"}, SplitLayout::twoColumns, {false, 0.0}));
    EXPECT_EQ(qHash(minusZero), qHash(signature({"org.a"}, SplitLayout::twoColumns, {false, 0.0})));

    const struct {
        const char* name;
        ArrangementSignature other;
    } different[] = {
        {"other order", signature({"org.b", "org.a"})},
        {"one more application", signature({"org.a", "org.b", "org.b"})},
        {"other layout", signature({"org.a", "org.b"}, SplitLayout::twoRows)},
        {"other ratio",
         signature({"org.a", "org.b"}, SplitLayout::twoColumns, {false, 8}, SplitRatio::leading)},
        {"other gap", signature({"org.a", "org.b"}, SplitLayout::twoColumns, {false, 9})},
        {"edge to edge", signature({"org.a", "org.b"}, SplitLayout::twoColumns, {true, 8})},
    };
    for (const auto& entry : different) {
        EXPECT_NE(entry.other, base) << entry.name;
        // Unequal signatures may share a hash by chance; these fixed rows show that each varied
        // part feeds into it.
        EXPECT_NE(qHash(entry.other), qHash(base)) << entry.name;
    }
    const ArrangementSignatureSet set{base, renamed, signature({"org.b", "org.a"})};
    EXPECT_EQ(set.size(), 2);
}

TEST(SplitRecipe, SlotNamesTakePartInEqualityButNotInTheSignature) {
    const SplitRecipe saved = recipe(QStringLiteral("Work"), {"org.a", "org.b"});
    SplitRecipe renamed = saved;
    renamed.slotList[1].applicationName = QStringLiteral("B Renamed");
    EXPECT_NE(renamed, saved);
    // Differs from the recipe's own spacing, so the check of `own` below fails if the fallback
    // wins over it.
    const ArrangementSpacing fallback{true, 4};
    EXPECT_EQ(renamed.arrangementSignature(fallback), saved.arrangementSignature(fallback));

    const ArrangementSignature own = saved.arrangementSignature(fallback);
    EXPECT_EQ(own, signature({"org.a", "org.b"}));
    // Signature equality skips names, so the name needs its own check.
    EXPECT_EQ(own.applications[1].applicationName, "b");

    SplitRecipe withoutSpacing = saved;
    withoutSpacing.spacing.reset();
    EXPECT_NE(withoutSpacing, saved);
    EXPECT_EQ(withoutSpacing.arrangementSignature(fallback).spacing, fallback);
}
