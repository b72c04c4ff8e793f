#pragma once

#include <QKeySequence>

#include <cstdint>
#include <optional>

namespace quadrel {

/// One key combination as X11 names it: the key's symbol (the unshifted
/// symbol for letters) and the modifiers held with it.
struct KeyCombination {
    enum Modifier : std::uint8_t {
        shift = 1 << 0,
        control = 1 << 1,
        alt = 1 << 2,
        super = 1 << 3,
    };

    std::uint32_t keysym = 0;
    std::uint8_t modifiers = 0;

    bool operator==(const KeyCombination&) const = default;
};

/// The X11 combination of a sequence of exactly one combination whose key is
/// not itself a modifier and has a symbol on X11; none otherwise.
std::optional<KeyCombination> keyCombinationFrom(const QKeySequence& sequence);

/// The symbol of a Qt key (with its keypad flag); 0 for modifiers and keys
/// without an X11 symbol.
std::uint32_t keysymFromQtKey(Qt::Key key, bool onKeypad);

} // namespace quadrel
