/*
 * Checks how key sequences written as text become X11 key symbols with modifier flags, and how
 * those flags become the mask bits of a given keyboard. One parameterised test runs the whole
 * table of sequences, while the mask tests start from modifier maps or masks filled in by hand.
 * The flags in K link the two halves: a combination carries them, and maskOf turns them into bits.
 */
#include "platform/x11/KeyCombination.h"
#include "platform/x11/ModifierMasks.h"

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

#include <gtest/gtest.h>

namespace quadrel {
namespace {

using K = KeyCombination;

struct SequenceCase {
    const char* text;
    std::optional<KeyCombination> expected;
};

class KeyCombinationFromText : public ::testing::TestWithParam<SequenceCase> {};

// PortableText keeps the parsing independent of locale, so "Ctrl" and "Meta" mean the same on each
// machine. The text is streamed on failure to tell which row broke.
TEST_P(KeyCombinationFromText, namesTheKeyAndModifiersAsX11Does) {
    const SequenceCase& c = GetParam();
    EXPECT_EQ(keyCombinationFrom(QKeySequence::fromString(c.text, QKeySequence::PortableText)),
              c.expected)
        << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyCombinationFromText,
    ::testing::Values(
        // Letters grab the lower-case symbol; Shift stays a modifier.
        SequenceCase{"Ctrl+Alt+A", K{XK_a, K::control | K::alt}},
        SequenceCase{"Shift+Meta+Z", K{XK_z, K::shift | K::super}},
        SequenceCase{"Ctrl+Alt+Left", K{XK_Left, K::control | K::alt}},
        SequenceCase{"F12", K{XK_F12, 0}}, SequenceCase{"Ctrl+F35", K{XK_F35, K::control}},
        SequenceCase{"Meta+Space", K{XK_space, K::super}},
        SequenceCase{"Ctrl+1", K{XK_1, K::control}},
        SequenceCase{"Ctrl+Num+1", K{XK_KP_1, K::control}},
        SequenceCase{"Alt+Num+Enter", K{XK_KP_Enter, K::alt}},
        SequenceCase{"Ctrl+Return", K{XK_Return, K::control}},
        SequenceCase{"Ctrl+Shift+!", K{XK_exclam, K::control | K::shift}},
        SequenceCase{"Ctrl+\u00c4", K{XK_adiaeresis, K::control}},
        SequenceCase{"Ctrl+PgDown", K{XK_Page_Down, K::control}},
        SequenceCase{"Launch (0)", K{0x1008ff40, 0}},  // XF86Launch0
        SequenceCase{"Launch Mail", K{0x1008ff19, 0}}, // XF86Mail
        // Nothing to grab: empty, only modifiers, several combinations, unknown.
        SequenceCase{"", std::nullopt}, SequenceCase{"Ctrl+Alt", std::nullopt},
        SequenceCase{"Shift", std::nullopt}, SequenceCase{"Ctrl+A, Ctrl+B", std::nullopt},
        SequenceCase{"Ctrl+NoSuchKey", std::nullopt}));

TEST(ModifierMasks, followTheKeyboardsModifierMap) {
    std::array<std::vector<std::uint32_t>, 8> map;
    map[0] = {XK_Shift_L};
    map[1] = {XK_Caps_Lock};
    map[2] = {XK_Control_L};
    // The row index is the bit number, so Super lands on 1 << 3 and Alt on 1 << 6. That is the
    // reverse of the customary layout, so fixed positions would fail here.
    map[3] = {XK_Super_L};          // Mod1
    map[4] = {XK_Num_Lock};         // Mod2
    map[5] = {XK_Scroll_Lock};      // Mod3
    map[6] = {XK_Alt_L, XK_Meta_L}; // Mod4
    const ModifierMasks masks = modifierMasksFrom(map);
    EXPECT_EQ(masks.alt, 1 << 6);
    EXPECT_EQ(masks.super, 1 << 3);
    EXPECT_EQ(masks.numLock, 1 << 4);
    EXPECT_EQ(masks.scrollLock, 1 << 5);
    // Control is row 2, Alt row 6 and Shift row 0: 4 + 64 + 1 = 69.
    EXPECT_EQ(masks.maskOf(K::control | K::alt | K::shift), (1 << 2) | (1 << 6) | 1);
}

TEST(ModifierMasks, coverEveryCombinationOfTheLocks) {
    ModifierMasks masks;
    masks.numLock = 1 << 4;
    masks.scrollLock = 1 << 5;
    const auto locks = masks.lockCombinations();
    ASSERT_EQ(locks.size(), 8u);
    EXPECT_EQ(locks.front(), 0);
    for (std::uint16_t mask = 0; mask < 64; ++mask) {
        // With Caps Lock at 2, the locks make 2 + 16 + 32 = 50. Its eight subsets, such as 0, 18
        // and 50, must occur once each, and a mask like 1 or 20 not at all.
        const bool isLockMask = (mask & ~masks.allLocks()) == 0;
        EXPECT_EQ(std::ranges::count(locks, mask), isLockMask ? 1 : 0) << mask;
    }
}

TEST(ModifierMasks, keepTheUsualPlacesWhenTheMapNamesNoAltOrSuper) {
    const ModifierMasks masks = modifierMasksFrom({});
    EXPECT_EQ(masks, ModifierMasks{});
    // Without Num Lock or Scroll Lock bits, just "no lock" and Caps Lock remain, with no repeated
    // entries.
    EXPECT_EQ(masks.lockCombinations(), (std::vector<std::uint16_t>{0, 2}));
}

} // namespace
} // namespace quadrel
