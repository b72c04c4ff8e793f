/*
 * Checks the decoding of WM_NORMAL_HINTS values and the client size that results from them. The
 * decoding tests build raw value arrays with a flags word in front, while the rounding test fills
 * in SizeHints directly. A hint counts when its flag is set, its value is plausible and the array
 * is long enough to hold it.
 */
#include "platform/x11/SizeHints.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quadrel;

namespace {

enum : std::uint32_t {
    minFlag = 16,
    maxFlag = 32,
    incrementFlag = 64,
    baseFlag = 256,
    gravityFlag = 512
};

// Fields are written whether or not their flag is set, which lets a test supply values that must
// be ignored. Indices must stay below 18, since they aren't checked.
std::vector<std::uint32_t> hints(std::uint32_t flags,
                                 std::vector<std::pair<int, std::uint32_t>> fields) {
    std::vector<std::uint32_t> values(18, 0);
    values[0] = flags;
    for (auto [index, value] : fields)
        values[index] = value;
    return values;
}

} // namespace

TEST(SizeHintsDecoding, ReadsFlaggedFieldsAndIgnoresLies) {
    const SizeHints terminal =
        decodeSizeHints(hints(minFlag | incrementFlag | baseFlag | gravityFlag,
                              {{5, 30}, {6, 20}, {9, 6}, {10, 13}, {15, 4}, {16, 2}, {17, 10}}));
    EXPECT_EQ(terminal.minWidth, 30);
    EXPECT_EQ(terminal.widthIncrement, 6);
    EXPECT_EQ(terminal.heightIncrement, 13);
    EXPECT_EQ(terminal.baseWidth, 4);
    EXPECT_EQ(terminal.gravity, 10);
    EXPECT_FALSE(terminal.maxWidth);

    // Unflagged fields, negative sizes, zero increments and a short property count for nothing.
    const SizeHints lying = decodeSizeHints(hints(
        maxFlag | incrementFlag, {{5, 30}, {7, 0xffffff00}, {8, 0}, {9, 0}, {10, 0xffffffff}}));
    // The minimum of 30 lacks its flag, 0xffffff00 is -256 as a signed number, and the rest are 0
    // or -1, so the result equals untouched hints.
    EXPECT_EQ(lying, SizeHints{});
    EXPECT_EQ(decodeSizeHints(std::vector<std::uint32_t>{minFlag, 0, 0}), SizeHints{});
    // The old 15-value form has no base size.
    std::vector<std::uint32_t> old = hints(baseFlag, {{15, 4}});
    // Dropping indices 15 to 17 leaves the base flag set with no base fields behind it.
    old.resize(15);
    EXPECT_FALSE(decodeSizeHints(old).baseWidth);
}

TEST(SizeHintsDecoding, FixedSizeMeansEqualMinimumAndMaximum) {
    EXPECT_TRUE(decodeSizeHints(hints(minFlag | maxFlag, {{5, 300}, {6, 200}, {7, 300}, {8, 200}}))
                    .hasFixedSize());
    // Equal heights aren't enough: a width range of 300 to 301 still allows resizing.
    EXPECT_FALSE(decodeSizeHints(hints(minFlag | maxFlag, {{5, 300}, {6, 200}, {7, 301}, {8, 200}}))
                     .hasFixedSize());
}

TEST(AchievableClientSize, RoundsDownToIncrementsWithinMinimumAndMaximum) {
    SizeHints terminal;
    terminal.baseWidth = 4;
    terminal.baseHeight = 2;
    terminal.minWidth = 10;
    terminal.minHeight = 15;
    terminal.widthIncrement = 6;
    terminal.heightIncrement = 13;
    SizeHints bounded;
    bounded.minWidth = 200;
    bounded.minHeight = 100;
    bounded.maxWidth = 800;
    bounded.maxHeight = 600;
    SizeHints minimumAsBase;
    minimumAsBase.minWidth = 5;
    minimumAsBase.minHeight = 5;
    minimumAsBase.widthIncrement = 10;
    minimumAsBase.heightIncrement = 10;

    struct Case {
        const char* name;
        SizeHints hints;
        ClientSize requested;
        ClientSize expected;
    };
    // Steps count from the base: (951 - 4) / 6 gives 157 whole steps, and 4 + 157 * 6 = 946. Where
    // no base is set the minimum takes its place, so 99 becomes 5 + 9 * 10 = 95.
    const Case cases[] = {
        {"no hints", SizeHints{}, {951, 1063}, {951, 1063}},
        {"terminal steps", terminal, {951, 1063}, {946, 1055}},
        {"already on a step", terminal, {946, 1055}, {946, 1055}},
        {"below minimum", terminal, {3, 3}, {10, 15}},
        {"held between minimum and maximum", bounded, {1000, 50}, {800, 100}},
        {"minimum stands in for base", minimumAsBase, {99, 99}, {95, 95}},
        {"never below one pixel", SizeHints{}, {0, -5}, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(achievableClientSize(c.hints, c.requested), c.expected) << c.name;
}
