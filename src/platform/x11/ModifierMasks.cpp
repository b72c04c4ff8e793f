/*
 * Finds out which X11 modifier bits carry Alt, Super, Num Lock and Scroll Lock, and converts
 * KeyCombination modifiers into X11 masks with the answer. modifierMasksFrom builds the
 * ModifierMasks value from the keyboard's modifier map; the member functions only read it.
 */
#include "platform/x11/ModifierMasks.h"

#define XK_MISCELLANY
#include <X11/keysymdef.h>

#include <algorithm>

namespace quadrel {

namespace {

constexpr std::uint16_t shiftMask = 1 << 0;
constexpr std::uint16_t capsLockMask = 1 << 1;
constexpr std::uint16_t controlMask = 1 << 2;
constexpr int firstModN = 3; // Mod1

bool holds(const std::vector<std::uint32_t>& keysyms, std::initializer_list<std::uint32_t> wanted) {
    return std::ranges::any_of(keysyms, [&](std::uint32_t keysym) {
        return std::ranges::find(wanted, keysym) != wanted.end();
    });
}

} // namespace

// The two bit layouts differ, so bits are mapped one by one. With the default masks, control |
// super (2 | 8) becomes 4 | 64 = 68.
std::uint16_t ModifierMasks::maskOf(std::uint8_t modifiers) const {
    std::uint16_t mask = 0;
    if (modifiers & KeyCombination::shift)
        mask |= shiftMask;
    if (modifiers & KeyCombination::control)
        mask |= controlMask;
    if (modifiers & KeyCombination::alt)
        mask |= alt;
    if (modifiers & KeyCombination::super)
        mask |= super;
    return mask;
}

std::uint16_t ModifierMasks::allLocks() const {
    return capsLockMask | numLock | scrollLock;
}

std::vector<std::uint16_t> ModifierMasks::lockCombinations() const {
    std::vector<std::uint16_t> locks{capsLockMask};
    // An unbound lock (0) or one sharing a bit with another is skipped, as it would only repeat
    // masks in the result.
    for (std::uint16_t mask : {numLock, scrollLock})
        if (mask != 0 && std::ranges::find(locks, mask) == locks.end())
            locks.push_back(mask);
    std::vector<std::uint16_t> combinations;
    // Counts through the subsets of the locks, one bit per lock. With Num Lock on 16 and no Scroll
    // Lock this gives 0, 2, 16 and 18.
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        std::uint16_t mask = 0;
        for (std::size_t i = 0; i < locks.size(); ++i)
            if (subset & (1u << i))
                mask |= locks[i];
        combinations.push_back(mask);
    }
    return combinations;
}

ModifierMasks
modifierMasksFrom(const std::array<std::vector<std::uint32_t>, 8>& keysymsByModifier) {
    ModifierMasks masks;
    std::uint16_t alt = 0;
    std::uint16_t super = 0;
    // The lowest modifier that holds a wanted symbol wins, since a mask once found is not
    // replaced.
    for (int index = firstModN; index < 8; ++index) {
        const auto& keysyms = keysymsByModifier[std::size_t(index)];
        const auto bit = std::uint16_t(1 << index);
        if (!alt && holds(keysyms, {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R}))
            alt = bit;
        if (!super && holds(keysyms, {XK_Super_L, XK_Super_R}))
            super = bit;
        if (!masks.numLock && holds(keysyms, {XK_Num_Lock}))
            masks.numLock = bit;
        if (!masks.scrollLock && holds(keysyms, {XK_Scroll_Lock}))
            masks.scrollLock = bit;
    }
    if (alt)
        masks.alt = alt;
    // A Super found on Alt's bit is ignored and the default stays. The comparison uses masks.alt,
    // so it also covers the default Alt when the map names none.
    if (super && super != masks.alt)
        masks.super = super;
    return masks;
}

} // namespace quadrel
