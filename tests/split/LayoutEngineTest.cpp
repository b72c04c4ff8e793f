/*
 * Checks the arithmetic that cuts a usable screen area into window frames: limiting the gap,
 * sharing out the space, rounding to whole points and refusing unusable areas. A table of worked
 * cases runs through one parameterised test that compares exact frames, and plain tests then cover
 * gap limits, bad areas, near-overflow sizes and combinations of layout, ratio and gap.
 * LayoutEngine::frames returns a variant of frames or an error; framesOrFail unwraps it where
 * frames are expected, while the tests of bad and huge areas inspect the variant themselves.
 */
#include "split/LayoutEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

using namespace quadrel;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
// NaN compares unequal to everything, itself included, and is false in < and >, so a range check
// written the plain way can let it through.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Unwraps the frames of an area that should be valid. On an error it records a failure and returns
// an empty list, so the caller carries on to its own comparison instead of std::get throwing
// std::bad_variant_access.
std::vector<Rect> framesOrFail(SplitLayout layout, Rect area, SplitRatio ratio, double gap) {
    auto result = LayoutEngine::frames(layout, area, ratio, gap);
    if (std::holds_alternative<LayoutEngineError>(result)) {
        ADD_FAILURE() << "invalidBounds for " << toString(area).toStdString();
        return {};
    }
    return std::get<std::vector<Rect>>(result);
}

bool isWholeAndFinite(const Rect& r) {
    // The finite test is needed beside the floor test: floor of infinity is infinity, so an
    // infinite value would otherwise count as whole.
    for (double v : {r.x, r.y, r.width, r.height}) {
        if (!std::isfinite(v) || v != std::floor(v))
            return false;
    }
    return true;
}

struct FramesCase {
    // Also the suffix of the generated test name, so it must be unique in the table and made of
    // letters, digits and underscores only.
    const char* name;
    SplitLayout layout;
    SplitRatio ratio;
    Rect area;
    // The gap as requested, before the engine limits it; it may be negative, NaN or infinite.
    double gap;
    // Order matters in the comparison: left before right, upper before lower, and the leading
    // window before its stack.
    std::vector<Rect> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FramesCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FramesCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutEngineFrames : public testing::TestWithParam<FramesCase> {};

TEST_P(LayoutEngineFrames, GivesTheExactFrames) {
    const FramesCase& c = GetParam();
    // Exact equality without a tolerance works because the expected frames hold whole numbers.
    EXPECT_EQ(framesOrFail(c.layout, c.area, c.ratio, c.gap), c.expected);
}

// The top starts at 25, not 0, so a frame that forgets the area's origin shows up: with a gap of 8
// the first y is 33.
const Rect laptop{0, 25, 1440, 875};

// Earlier parts are floored and the last takes the rest. In twoColumnsLeading, 1440 - 3 × 8 leaves
// 1416; 0.6 of it is 849.6, so 849, and the other column gets 567 at x = 8 + 849 + 8 = 865. In the
// fractional case the content is 801.5 - 15 = 786.5 wide and the first column 471 (from 471.9).
// The second starts at 15.5 + 471 + 5 = 491.5, rounded to 492, and its 315.5 becomes 316.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, LayoutEngineFrames,
    testing::Values(FramesCase{"twoColumnsEqual",
                               SplitLayout::twoColumns,
                               SplitRatio::equal,
                               laptop,
                               8,
                               {{8, 33, 708, 859}, {724, 33, 708, 859}}},
                    FramesCase{"twoColumnsLeading",
                               SplitLayout::twoColumns,
                               SplitRatio::leading,
                               laptop,
                               8,
                               {{8, 33, 849, 859}, {865, 33, 567, 859}}},
                    FramesCase{"twoRowsEqual",
                               SplitLayout::twoRows,
                               SplitRatio::equal,
                               laptop,
                               8,
                               {{8, 33, 1424, 425}, {8, 466, 1424, 426}}},
                    FramesCase{"twoRowsLeading",
                               SplitLayout::twoRows,
                               SplitRatio::leading,
                               laptop,
                               8,
                               {{8, 33, 1424, 510}, {8, 551, 1424, 341}}},
                    FramesCase{"threeColumnsEqual",
                               SplitLayout::threeColumns,
                               SplitRatio::equal,
                               laptop,
                               8,
                               {{8, 33, 469, 859}, {485, 33, 469, 859}, {962, 33, 470, 859}}},
                    FramesCase{"threeColumnsIgnoresRatio",
                               SplitLayout::threeColumns,
                               SplitRatio::leading,
                               laptop,
                               8,
                               {{8, 33, 469, 859}, {485, 33, 469, 859}, {962, 33, 470, 859}}},
                    FramesCase{"leadingWithStackEqual",
                               SplitLayout::leadingWithStack,
                               SplitRatio::equal,
                               laptop,
                               8,
                               {{8, 33, 708, 859}, {724, 33, 708, 425}, {724, 466, 708, 426}}},
                    FramesCase{"leadingWithStackLeading",
                               SplitLayout::leadingWithStack,
                               SplitRatio::leading,
                               laptop,
                               8,
                               {{8, 33, 849, 859}, {865, 33, 567, 425}, {865, 466, 567, 426}}},
                    FramesCase{"edgeToEdgeTilesExactly",
                               SplitLayout::twoColumns,
                               SplitRatio::equal,
                               laptop,
                               0,
                               {{0, 25, 720, 875}, {720, 25, 720, 875}}},
                    FramesCase{"gapCutToQuarterOfShorterSide",
                               SplitLayout::twoColumns,
                               SplitRatio::equal,
                               {0, 0, 100, 40},
                               32,
                               {{10, 10, 35, 20}, {55, 10, 35, 20}}},
                    FramesCase{"negativeGapBehavesLikeZero",
                               SplitLayout::twoColumns,
                               SplitRatio::equal,
                               laptop,
                               -12,
                               {{0, 25, 720, 875}, {720, 25, 720, 875}}},
                    FramesCase{"nanGapBehavesLikeZero",
                               SplitLayout::twoRows,
                               SplitRatio::equal,
                               laptop,
                               nan,
                               {{0, 25, 1440, 437}, {0, 462, 1440, 438}}},
                    FramesCase{"infiniteGapCutToQuarter",
                               SplitLayout::twoColumns,
                               SplitRatio::equal,
                               {0, 0, 100, 40},
                               inf,
                               {{10, 10, 35, 20}, {55, 10, 35, 20}}},
                    FramesCase{"fractionalAreaRoundedOnlyAtTheEnd",
                               SplitLayout::twoColumns,
                               SplitRatio::leading,
                               {10.5, 20.25, 801.5, 600.5},
                               5,
                               {{16, 25, 471, 591}, {492, 25, 316, 591}}},
                    // Content width 1425 with g = 7: the third column takes the remainder.
                    FramesCase{"thirdColumnTakesTheRemainder",
                               SplitLayout::threeColumns,
                               SplitRatio::equal,
                               {0, 0, 1439, 800},
                               7,
                               {{7, 7, 470, 786}, {484, 7, 470, 786}, {961, 7, 471, 786}}},
                    // Odd stacked height: the lower window takes the odd point.
                    FramesCase{"stackLowerTakesOddPoint",
                               SplitLayout::leadingWithStack,
                               SplitRatio::equal,
                               {0, 0, 1000, 801},
                               0,
                               {{0, 0, 500, 801}, {500, 0, 500, 400}, {500, 400, 500, 401}}},
                    // Halves away from zero on negative coordinates (a screen left of the primary).
                    FramesCase{"negativeHalvesRoundAwayFromZero",
                               SplitLayout::twoColumns,
                               SplitRatio::equal,
                               {-1920.5, -0.5, 1920, 1080},
                               0,
                               {{-1921, -1, 960, 1080}, {-961, -1, 960, 1080}}}),
    [](const testing::TestParamInfo<FramesCase>& info) { return std::string(info.param.name); });

TEST(LayoutEngine, FullScreenFrameInsetsByTheGap) {
    EXPECT_EQ(std::get<Rect>(LayoutEngine::fullScreenFrame(laptop, 8)), (Rect{8, 33, 1424, 859}));
    EXPECT_EQ(std::get<Rect>(LayoutEngine::fullScreenFrame(laptop, 0)), laptop);
    // The limited gap applies here too: 32 is cut to 40 / 4 = 10, which leaves 100 - 20 by 40 -
    // 20.
    EXPECT_EQ(std::get<Rect>(LayoutEngine::fullScreenFrame({0, 0, 100, 40}, 32)),
              (Rect{10, 10, 80, 20}));
}

TEST(LayoutEngine, EffectiveGapStaysWithinZeroAndAQuarter) {
    // The limit comes from the shorter side: min(100, 40) / 4 = 10. For the laptop area it is 875
    // / 4 = 218.75, so 8 passes unchanged.
    EXPECT_EQ(LayoutEngine::effectiveGap({0, 0, 100, 40}, 32), 10);
    EXPECT_EQ(LayoutEngine::effectiveGap({0, 0, 100, 40}, -3), 0);
    EXPECT_EQ(LayoutEngine::effectiveGap({0, 0, 100, 40}, nan), 0);
    EXPECT_EQ(LayoutEngine::effectiveGap(laptop, 8), 8);
}

TEST(LayoutEngine, DegenerateOrNonFiniteAreasAreInvalidBounds) {
    const std::vector<Rect> areas{
        {0, 0, 0, 800},      {0, 0, 1200, 0},   {0, 0, -10, 800},
        {0, 0, nan, 800},    {0, 0, 1200, nan}, {nan, 0, 1200, 800},
        {0, inf, 1200, 800}, {0, 0, inf, 800},  {0, 0, inf, inf},
    };
    for (const Rect& area : areas) {
        // The checks below print no values of their own, so the trace names the area that failed.
        SCOPED_TRACE(toString(area).toStdString());
        for (SplitLayout layout : allSplitLayouts) {
            // The infinite gap makes sure that limiting the gap does not turn a bad area into
            // frames.
            for (double gap : {0.0, 8.0, inf}) {
                auto result = LayoutEngine::frames(layout, area, SplitRatio::equal, gap);
                EXPECT_TRUE(std::holds_alternative<LayoutEngineError>(result));
            }
        }
        EXPECT_TRUE(
            std::holds_alternative<LayoutEngineError>(LayoutEngine::fullScreenFrame(area, 8)));
    }
}

TEST(LayoutEngine, HugeFiniteAreasNeverYieldInfinity) {
    // Each number is finite, but the far edge is not: 1e308 + 1.7e308 exceeds the largest double,
    // about 1.8e308.
    const Rect area{1e308, 1e308, 1.7e308, 1.7e308};
    for (SplitLayout layout : allSplitLayouts) {
        auto result = LayoutEngine::frames(layout, area, SplitRatio::leading, 8);
        // Either outcome passes: an error leaves the pointer null and skips the checks, while
        // returned frames must be finite and whole.
        if (auto* rects = std::get_if<std::vector<Rect>>(&result)) {
            for (const Rect& r : *rects)
                EXPECT_TRUE(isWholeAndFinite(r)) << toString(r).toStdString();
        }
    }
}

TEST(LayoutEngine, EveryFrameIsWholeAndCountMatchesTheLayout) {
    // Fractional and negative origins, then areas too small to share out: a width of 1 halved is
    // 0.5, which floors to 0.
    const std::vector<Rect> areas{
        {0.3, 0.7, 1366.6, 767.2}, {-1280, 13.5, 1280.5, 1023.5}, {0, 0, 3, 3}, {5, 5, 1, 10000}};
    for (const Rect& area : areas) {
        for (SplitLayout layout : allSplitLayouts) {
            for (SplitRatio ratio : allSplitRatios) {
                // Covers both ends of the limit: -1 counts as 0, and 500 is cut to a quarter of
                // the shorter side, 0.75 for the 3 by 3 area.
                for (double gap : {-1.0, 0.0, 3.5, 8.0, 32.0, 500.0}) {
                    auto rects = framesOrFail(layout, area, ratio, gap);
                    // Stops the test on a wrong count, which includes the empty list from
                    // framesOrFail; the loop below would pass on it without checking anything.
                    ASSERT_EQ(rects.size(), static_cast<size_t>(requiredWindowCount(layout)));
                    for (const Rect& r : rects) {
                        EXPECT_TRUE(isWholeAndFinite(r)) << toString(r).toStdString();
                        // Zero is allowed, since the narrowest areas leave some columns no whole
                        // point.
                        EXPECT_GE(r.width, 0);
                        EXPECT_GE(r.height, 0);
                    }
                }
            }
        }
    }
}

} // namespace
