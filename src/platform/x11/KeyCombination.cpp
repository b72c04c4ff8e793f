/*
 * Translates Qt key sequences into X11 key symbols plus a small set of modifier bits.
 * keyCombinationFrom takes a sequence apart and hands its key, with the keypad flag, to
 * keysymFromQtKey, whose 0 becomes an empty result. keysymFromQtKey tries the keypad rules first,
 * then the computed ranges, then the table of named keys, and last the Latin-1 characters. The
 * tables are constant, so calls share no changing state.
 */
#include "platform/x11/KeyCombination.h"

#define XK_MISCELLANY
#define XK_LATIN1
#define XK_XKB_KEYS
#include <X11/keysymdef.h>

#include <array>
#include <utility>

namespace quadrel {

namespace {

// Symbols of the XFree86 media keys (XF86keysym.h), which Debian's headers
// keep in another package.
constexpr std::uint32_t xf86AudioLowerVolume = 0x1008ff11;
constexpr std::uint32_t xf86AudioMute = 0x1008ff12;
constexpr std::uint32_t xf86AudioRaiseVolume = 0x1008ff13;
constexpr std::uint32_t xf86AudioPlay = 0x1008ff14;
constexpr std::uint32_t xf86AudioStop = 0x1008ff15;
constexpr std::uint32_t xf86AudioPrev = 0x1008ff16;
constexpr std::uint32_t xf86AudioNext = 0x1008ff17;
constexpr std::uint32_t xf86Mail = 0x1008ff19;
constexpr std::uint32_t xf86Calculator = 0x1008ff1d;
constexpr std::uint32_t xf86AudioPause = 0x1008ff31;
constexpr std::uint32_t xf86AudioMedia = 0x1008ff32;
constexpr std::uint32_t xf86Launch0 = 0x1008ff40; // to XF86Launch9, then XF86LaunchA to F

// Keys whose symbol cannot be computed from the Qt code. Two Qt keys may share a symbol, as
// MediaPlay and MediaTogglePlayPause do. The row count is spelled out in the type, so it must grow
// with each added row or the code does not compile.
constexpr std::array<std::pair<int, std::uint32_t>, 35> namedKeys{{
    {Qt::Key_Escape, XK_Escape},
    {Qt::Key_Tab, XK_Tab},
    {Qt::Key_Backtab, XK_ISO_Left_Tab},
    {Qt::Key_Backspace, XK_BackSpace},
    {Qt::Key_Return, XK_Return},
    {Qt::Key_Enter, XK_KP_Enter},
    {Qt::Key_Insert, XK_Insert},
    {Qt::Key_Delete, XK_Delete},
    {Qt::Key_Pause, XK_Pause},
    {Qt::Key_Print, XK_Print},
    {Qt::Key_SysReq, XK_Sys_Req},
    {Qt::Key_Clear, XK_Clear},
    {Qt::Key_Home, XK_Home},
    {Qt::Key_End, XK_End},
    {Qt::Key_Left, XK_Left},
    {Qt::Key_Up, XK_Up},
    {Qt::Key_Right, XK_Right},
    {Qt::Key_Down, XK_Down},
    {Qt::Key_PageUp, XK_Page_Up},
    {Qt::Key_PageDown, XK_Page_Down},
    {Qt::Key_Menu, XK_Menu},
    {Qt::Key_Help, XK_Help},
    {Qt::Key_VolumeDown, xf86AudioLowerVolume},
    {Qt::Key_VolumeMute, xf86AudioMute},
    {Qt::Key_VolumeUp, xf86AudioRaiseVolume},
    {Qt::Key_MediaPlay, xf86AudioPlay},
    {Qt::Key_MediaTogglePlayPause, xf86AudioPlay},
    {Qt::Key_MediaStop, xf86AudioStop},
    {Qt::Key_MediaPrevious, xf86AudioPrev},
    {Qt::Key_MediaNext, xf86AudioNext},
    {Qt::Key_MediaPause, xf86AudioPause},
    {Qt::Key_LaunchMail, xf86Mail},
    {Qt::Key_LaunchMedia, xf86AudioMedia},
    {Qt::Key_Calculator, xf86Calculator},
    {Qt::Key_Space, XK_space},
}};

// Consulted only under the keypad flag and ahead of namedKeys, so that Home on the keypad gives
// XK_KP_Home and not XK_Home. A key without a row here falls through to the general rules: Insert
// with the flag still gives XK_Insert.
constexpr std::array<std::pair<int, std::uint32_t>, 15> keypadKeys{{
    {Qt::Key_Asterisk, XK_KP_Multiply},
    {Qt::Key_Plus, XK_KP_Add},
    {Qt::Key_Minus, XK_KP_Subtract},
    {Qt::Key_Period, XK_KP_Decimal},
    {Qt::Key_Slash, XK_KP_Divide},
    {Qt::Key_Enter, XK_KP_Enter},
    {Qt::Key_Return, XK_KP_Enter},
    {Qt::Key_Home, XK_KP_Home},
    {Qt::Key_End, XK_KP_End},
    {Qt::Key_Left, XK_KP_Left},
    {Qt::Key_Up, XK_KP_Up},
    {Qt::Key_Right, XK_KP_Right},
    {Qt::Key_Down, XK_KP_Down},
    {Qt::Key_PageUp, XK_KP_Page_Up},
    {Qt::Key_PageDown, XK_KP_Page_Down},
}};

std::uint32_t lookUp(const auto& table, int key) {
    for (const auto& [qtKey, keysym] : table)
        if (qtKey == key)
            return keysym;
    // Zero can mean "not found" because no row holds it as a symbol; callers test the result
    // directly.
    return 0;
}

} // namespace

std::uint32_t keysymFromQtKey(Qt::Key key, bool onKeypad) {
    const int code = key;
    if (onKeypad) {
        // Digits run consecutively on both sides, so the offset carries over: Key_7 gives XK_KP_0
        // + 7, which is XK_KP_7.
        if (code >= Qt::Key_0 && code <= Qt::Key_9)
            return XK_KP_0 + std::uint32_t(code - Qt::Key_0);
        if (const std::uint32_t keysym = lookUp(keypadKeys, code))
            return keysym;
    }
    if (code >= Qt::Key_F1 && code <= Qt::Key_F35)
        return XK_F1 + std::uint32_t(code - Qt::Key_F1);
    // The sixteen launch keys are consecutive too: LaunchA is offset 10 and gives 0x1008ff4a.
    if (code >= Qt::Key_Launch0 && code <= Qt::Key_LaunchF)
        return xf86Launch0 + std::uint32_t(code - Qt::Key_Launch0);
    if (const std::uint32_t keysym = lookUp(namedKeys, code))
        return keysym;
    // Latin-1: Qt's codes are the characters, X11's symbols too, except that a
    // letter's key is its lower-case symbol.
    if (code >= Qt::Key_A && code <= Qt::Key_Z)
        return std::uint32_t(code - Qt::Key_A) + XK_a;
    // Accented capitals lie 0x20 below their small letters, so 0xc0 becomes 0xe0. The
    // multiplication sign (0xd7) sits among them without being a letter; shifted, it would turn
    // into the division sign, so it is left to the next rule.
    if (code >= Qt::Key_Agrave && code <= Qt::Key_THORN && code != Qt::Key_multiply)
        return std::uint32_t(code) + (XK_agrave - XK_Agrave);
    // Space is excluded because namedKeys has already answered it. Codes 0x7f to 0x9f match
    // neither range and end at 0.
    if ((code > Qt::Key_Space && code <= Qt::Key_AsciiTilde) ||
        (code >= Qt::Key_nobreakspace && code <= Qt::Key_ydiaeresis))
        return std::uint32_t(code);
    return 0;
}

std::optional<KeyCombination> keyCombinationFrom(const QKeySequence& sequence) {
    // An empty sequence counts 0 and a chord such as "Ctrl+K, Ctrl+C" counts 2; both are refused.
    if (sequence.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    const Qt::KeyboardModifiers qtModifiers = combination.keyboardModifiers();
    // The keypad flag only selects the symbol. It has no bit in the result, so keypad 5 and the 5
    // of the main block differ by keysym alone.
    const std::uint32_t keysym =
        keysymFromQtKey(combination.key(), qtModifiers.testFlag(Qt::KeypadModifier));
    if (keysym == 0)
        return std::nullopt;
    // Shift stays a separate bit even though letters use their lower-case symbol: Ctrl+Shift+A
    // becomes XK_a with modifiers 1 | 2 = 3.
    KeyCombination result{keysym, 0};
    if (qtModifiers.testFlag(Qt::ShiftModifier))
        result.modifiers |= KeyCombination::shift;
    if (qtModifiers.testFlag(Qt::ControlModifier))
        result.modifiers |= KeyCombination::control;
    if (qtModifiers.testFlag(Qt::AltModifier))
        result.modifiers |= KeyCombination::alt;
    if (qtModifiers.testFlag(Qt::MetaModifier))
        result.modifiers |= KeyCombination::super;
    return result;
}

} // namespace quadrel
