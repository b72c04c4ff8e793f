/*
 * Checks the small value types behind an arrangement: layouts and ratios with their stored text,
 * spacing built from settings, and the report of a refused request. These are direct calls with no
 * shared state, so the tests can run in any order.
 */
#include "split/ArrangementReport.h"
#include "split/ArrangementSpacing.h"
#include "split/SplitLayout.h"
#include "split/SplitRatio.h"
#include "window_control/RefusalSentence.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quadrel;

TEST(SplitLayout, StoredTextRoundTripsAndUnknownTextGivesNone) {
    for (SplitLayout layout : allSplitLayouts)
        EXPECT_EQ(splitLayoutFromStoredText(storedText(layout)), layout);
    // Pins the spelling itself: the round trip would still pass if both directions changed
    // together, yet text stored earlier would no longer be read.
    EXPECT_EQ(storedText(SplitLayout::leadingWithStack), "leadingWithStack");
    // Matching is exact, so a different case, a trailing space or empty text gives no layout.
    for (const char* text : {"", "TwoColumns", "twocolumns", "twoColumns ", "fourColumns"})
        EXPECT_EQ(splitLayoutFromStoredText(QString::fromUtf8(text)), std::nullopt) << text;
}

TEST(SplitLayout, RequiredWindowCounts) {
    EXPECT_EQ(requiredWindowCount(SplitLayout::twoColumns), 2);
    EXPECT_EQ(requiredWindowCount(SplitLayout::twoRows), 2);
    EXPECT_EQ(requiredWindowCount(SplitLayout::threeColumns), 3);
    EXPECT_EQ(requiredWindowCount(SplitLayout::leadingWithStack), 3);
}

TEST(SplitRatio, FractionsAndStoredText) {
    EXPECT_EQ(fraction(SplitRatio::equal), 0.5);
    EXPECT_EQ(fraction(SplitRatio::leading), 0.6);
    for (SplitRatio ratio : allSplitRatios)
        EXPECT_EQ(splitRatioFromStoredText(storedText(ratio)), ratio);
    EXPECT_EQ(splitRatioFromStoredText("Leading"), std::nullopt);
}

// The gap is held between 0 and 32, so 40 becomes 32 and -3 becomes 0. Edge to edge leaves the
// stored 8 in place, and NaN becomes 0, without which the value would not even equal itself.
TEST(ArrangementSpacing, FromSettingsLimitsTheGapAndKeepsItWhenEdgeToEdge) {
    EXPECT_EQ(ArrangementSpacing::fromSettings(false, 40), (ArrangementSpacing{false, 32}));
    EXPECT_EQ(ArrangementSpacing::fromSettings(false, -3), (ArrangementSpacing{false, 0}));
    EXPECT_EQ(ArrangementSpacing::fromSettings(true, 8), (ArrangementSpacing{true, 8}));
    EXPECT_EQ(ArrangementSpacing::fromSettings(false, std::numeric_limits<double>::quiet_NaN()),
              (ArrangementSpacing{false, 0}));
}

TEST(ArrangementSpacing, EqualityAndHash) {
    const ArrangementSpacing zero{false, 0.0};
    // 0.0 and -0.0 compare equal but differ in their bits, so a hash over raw bytes would break
    // the rule that equal keys hash alike.
    const ArrangementSpacing minusZero{false, -0.0};
    EXPECT_EQ(zero, minusZero);
    EXPECT_EQ(qHash(zero), qHash(minusZero));
    EXPECT_EQ(std::hash<ArrangementSpacing>{}(zero), std::hash<ArrangementSpacing>{}(minusZero));
    EXPECT_NE((ArrangementSpacing{true, 8}), (ArrangementSpacing{false, 8}));
    // Unequal values may share a hash in general; this shows that the edge-to-edge flag takes part
    // in it.
    EXPECT_NE(qHash(ArrangementSpacing{true, 8}), qHash(ArrangementSpacing{false, 8}));
}

TEST(ArrangementReport, RefusalSentences) {
    EXPECT_EQ(ArrangementReport::refused(RefusalSentence::chooseExactly(2)),
              (ArrangementReport{0, {"Choose exactly 2 windows"}, {}}));
    EXPECT_EQ(QString::fromUtf8(RefusalSentence::nothingToUndo), "Nothing to undo");
}
