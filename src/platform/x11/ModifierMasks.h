#pragma once

#include "platform/x11/KeyCombination.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quadrel {

/// Which of the eight X11 modifier bits stand for Alt, Super and the lock
/// keys on the current keyboard, as its modifier map says.
struct ModifierMasks {
    std::uint16_t alt = 1 << 3;   // Mod1, the usual place
    std::uint16_t super = 1 << 6; // Mod4
    std::uint16_t numLock = 0;
    std::uint16_t scrollLock = 0;

    bool operator==(const ModifierMasks&) const = default;

    /// The X11 mask of a combination's modifiers.
    std::uint16_t maskOf(std::uint8_t modifiers) const;
    /// Every mask of lock modifiers that may be on while a combination is
    /// pressed (Caps Lock, Num Lock, Scroll Lock), the empty one first.
    std::vector<std::uint16_t> lockCombinations() const;
    /// Every lock modifier together.
    std::uint16_t allLocks() const;
};

/// The masks of a modifier map given as the key symbols bound to each of the
/// eight modifiers (Shift, Lock, Control, Mod1 … Mod5).
ModifierMasks modifierMasksFrom(const std::array<std::vector<std::uint32_t>, 8>& keysymsByModifier);

} // namespace quadrel
