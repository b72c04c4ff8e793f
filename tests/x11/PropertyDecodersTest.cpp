/*
 * Feeds hand-made property contents to the decoders for titles, window classes, icons, frame
 * extents and struts, and compares the decoded values. Text goes in as byte spans and the other
 * properties as vectors of 32-bit values, so malformed lengths and sizes are easy to build. Two
 * helpers serve the icon tests: one lays out blocks with a recognisable fill, the other reduces a
 * decoded icon to its sizes while checking that fill. Input that can't be used is expected to give
 * an empty optional, or an empty string for titles.
 */
#include "platform/x11/PropertyDecoders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quadrel;

namespace {

// The span borrows the string's memory, so a temporary may be passed within one expression but the
// result must not be stored beyond it. The explicit size lets embedded NULs through.
std::span<const char> bytes(const std::string& text) {
    return {text.data(), text.size()};
}

} // namespace

TEST(TitleDecoding, PrefersTheUtf8NameAndCleansWhatItKeeps) {
    const std::string utf8 = "Caf\xc3\xa9 \xe2\x80\x94 notes";
    const std::string latin1 = "Caf\xe9";
    EXPECT_EQ(decodeTitle(bytes(utf8), bytes(latin1), false), QString::fromUtf8("Café — notes"));
    // No or an empty _NET_WM_NAME: WM_NAME, read as Latin-1 unless typed UTF-8.
    EXPECT_EQ(decodeTitle(std::nullopt, bytes(latin1), false), QString::fromUtf8("Café"));
    // The empty first name counts as absent, and the flag set to true makes the second one read as
    // UTF-8 instead of Latin-1.
    EXPECT_EQ(decodeTitle(bytes(""), bytes(utf8), true), QString::fromUtf8("Café — notes"));
    EXPECT_EQ(decodeTitle(std::nullopt, std::nullopt, false), QString());
    // Control characters go; tabs and line breaks become spaces.
    const std::string dirty = std::string("a\tb\nc\x01\x7f"
                                          "d\xc2\x85"
                                          "e",
                                          12);
    // The twelve bytes include the literal's closing NUL, which is dropped along with 0x01, 0x7f
    // and the two-byte U+0085. The literal is split because a hex escape would otherwise swallow
    // the following d or e as a further digit.
    EXPECT_EQ(decodeTitle(bytes(dirty), std::nullopt, false), QStringLiteral("a b cde"));
}

TEST(TitleDecoding, CutsLongTitlesWithoutSplittingACharacter) {
    const std::string huge(16 * 1024 * 1024, 'A');
    EXPECT_EQ(decodeTitle(bytes(huge), std::nullopt, false).size(), maximumTitleLength);
    // A character outside the basic plane that would straddle the limit is left out whole.
    std::string emoji(maximumTitleLength - 1, 'x');
    // These four bytes are one character but two UTF-16 units, which brings the title to the limit
    // plus one. Cutting exactly at the limit would leave half a surrogate pair, so the expected
    // length is one below it.
    emoji += "\xf0\x9f\x98\x80";
    const QString cut = decodeTitle(bytes(emoji), std::nullopt, false);
    EXPECT_EQ(cut.size(), maximumTitleLength - 1);
    EXPECT_FALSE(cut.back().isSurrogate());
}

TEST(WindowClassDecoding, ReadsInstanceAndClassAndRejectsWhatIsNotThere) {
    EXPECT_EQ(decodeWindowClass(bytes(std::string("xterm\0XTerm\0", 12))),
              (WindowClass{"xterm", "XTerm"}));
    // A missing final NUL still gives the class; a lone string is only the instance.
    EXPECT_EQ(decodeWindowClass(bytes(std::string("a\0B", 3))), (WindowClass{"a", "B"}));
    // The class may be empty as long as the instance is not; two empty strings are rejected below.
    EXPECT_EQ(decodeWindowClass(bytes(std::string("only\0", 5))), (WindowClass{"only", ""}));
    // Without any NUL there is no end to the instance name, so nothing is returned, unlike "a\0B"
    // above, where the first string is terminated.
    EXPECT_EQ(decodeWindowClass(bytes("no terminator")), std::nullopt);
    EXPECT_EQ(decodeWindowClass(bytes(std::string("\0\0", 2))), std::nullopt);
    const std::string longClass = "i" + std::string(1, '\0') + std::string(5000, 'C') + '\0';
    EXPECT_EQ(decodeWindowClass(bytes(longClass))->className.size(), maximumClassLength);
}

namespace {

// _NET_WM_ICON blocks of the given sizes, each filled with its own value.
std::vector<std::uint32_t> iconBlocks(std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes) {
    std::vector<std::uint32_t> values;
    for (auto [width, height] : sizes) {
        values.push_back(width);
        values.push_back(height);
        // Grows the vector by the block's pixels, all with one value: 24 x 32 adds 768 entries of
        // 24032. Widening to size_t first keeps the product from wrapping at 32 bits.
        values.resize(values.size() + std::size_t(width) * height, width * 1000 + height);
    }
    return values;
}

std::vector<std::pair<int, int>> sizesOf(const std::optional<ApplicationIcon>& icon) {
    std::vector<std::pair<int, int>> sizes;
    // A missing icon yields an empty list, so callers can compare sizes without testing the
    // optional first.
    for (const IconPixels& size : icon ? icon->sizes : std::vector<IconPixels>{}) {
        EXPECT_TRUE(size.isValid());
        // Each keeps its own pixels.
        EXPECT_EQ(size.argb.front(), std::uint32_t(size.width * 1000 + size.height));
        sizes.emplace_back(size.width, size.height);
    }
    return sizes;
}

} // namespace

TEST(IconDecoding, KeepsTheSizesAViewMayNeedSmallestFirst) {
    using Sizes = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> offered;
        Sizes kept;
    };
    // The rows fix the selection rules: 128 is still kept, 256 goes once something smaller exists,
    // and at most eight sizes stay. In the last row ten are offered, so 8 and 10 fall out.
    const std::vector<Case> cases = {
        {"every size up to the largest kept",
         {{16, 16}, {128, 128}, {64, 64}, {32, 32}},
         {{16, 16}, {32, 32}, {64, 64}, {128, 128}}},
        {"larger ones dropped when smaller are there",
         {{256, 256}, {48, 48}, {512, 512}},
         {{48, 48}}},
        {"the smallest when all are larger", {{512, 512}, {256, 256}}, {{256, 256}}},
        {"one of each size", {{32, 32}, {32, 32}, {16, 16}}, {{16, 16}, {32, 32}}},
        {"a long strip counts by its longer side",
         {{16, 16}, {512, 16}, {24, 32}},
         {{16, 16}, {24, 32}}},
        {"the largest eight of many",
         {{8, 8},
          {10, 10},
          {12, 12},
          {16, 16},
          {20, 20},
          {22, 22},
          {24, 24},
          {32, 32},
          {48, 48},
          {64, 64}},
         {{12, 12}, {16, 16}, {20, 20}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizesOf(decodeIcon(iconBlocks(c.offered))), c.kept) << c.name;
    // What a second read found joins what the first found, kept alike.
    EXPECT_EQ(sizesOf(mergedIcon(decodeIcon(iconBlocks({{64, 64}, {16, 16}})),
                                 decodeIcon(iconBlocks({{32, 32}, {256, 256}})))),
              (Sizes{{16, 16}, {32, 32}, {64, 64}}));
    // With nothing from the first read, the second read's icon stands alone.
    EXPECT_EQ(sizesOf(mergedIcon(std::nullopt, decodeIcon(iconBlocks({{48, 48}})))),
              (Sizes{{48, 48}}));
}

TEST(IconDecoding, RejectsBlocksThatLieAboutTheirSize) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> values;
    };
    // 0x10000 x 0x10000 is 2^32, which would wrap to 0 in 32 bits and seem to need no pixels at
    // all. The 2 x 2 block needs four pixels but holds three.
    const std::vector<Case> cases = {
        {"claims 65535 x 65535", {65535, 65535, 1, 2, 3, 4}},
        {"width times height overflows 32 bits", {0x10000, 0x10000, 1}},
        {"zero width", {0, 4, 1, 2, 3, 4}},
        {"one pixel short", {2, 2, 1, 2, 3}},
        {"header only", {1}},
        {"empty", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeIcon(c.values), std::nullopt) << c.name;
    // A good block before a lying one is kept.
    EXPECT_EQ(decodeIcon(std::vector<std::uint32_t>{1, 1, 7, 5000, 5000, 0})->sizes.at(0).argb,
              std::vector<std::uint32_t>{7});
}

TEST(ExtentsAndStruts, DecodeOnlyPlausibleValues) {
    EXPECT_EQ(decodeFrameExtents(std::vector<std::uint32_t>{1, 2, 20, 3}),
              (FrameExtents{1, 2, 20, 3}));
    EXPECT_EQ(decodeFrameExtents(std::vector<std::uint32_t>{1, 2, 3}), std::nullopt);
    EXPECT_EQ(decodeFrameExtents(std::vector<std::uint32_t>{0xffffffff, 0, 0, 0}), std::nullopt);

    // The first four values are the left, right, top and bottom widths, followed by a start and
    // end for each edge. Index 3 is therefore the bottom width, and index 11 the end of the bottom
    // range.
    const auto partial =
        decodeStrut(std::vector<std::uint32_t>{0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 1919});
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->bottom, 30u);
    EXPECT_EQ(partial->bottomEndX, 1919u);
    // The old four-value form reserves whole edges.
    EXPECT_GT(decodeStrut(std::vector<std::uint32_t>{10, 0, 0, 0})->leftEndY, 100000u);
    EXPECT_EQ(decodeStrut(std::vector<std::uint32_t>{1, 2}), std::nullopt);
}
