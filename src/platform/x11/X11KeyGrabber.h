#pragma once

#include "platform/x11/XcbReply.h"

#include "platform/x11/KeyCombination.h"
#include "platform/x11/ModifierMasks.h"

#include <QByteArray>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace quadrel {

/// Passive key grabs on the root window over a connection of its own, so that
/// it needs neither a QGuiApplication nor Qt's xcb plugin. Main thread only.
class X11KeyGrabber {
public:
    /// One grabbed key with one exact modifier state.
    struct Grab {
        xcb_keycode_t keycode = 0;
        std::uint16_t modifiers = 0;
        bool operator==(const Grab&) const = default;
    };
    enum class Failure { heldByAnotherProgram, noSuchKey, refused };
    struct Result {
        std::vector<Grab> grabs; ///< every grab made, when it worked
        std::optional<Failure> failure;
    };

    /// Connects to `displayName` (DISPLAY when empty); null when no X server answers.
    static std::unique_ptr<X11KeyGrabber> open(const QByteArray& displayName);
    ~X11KeyGrabber();
    X11KeyGrabber(const X11KeyGrabber&) = delete;
    X11KeyGrabber& operator=(const X11KeyGrabber&) = delete;

    int fileDescriptor() const;
    bool isBroken() const;

    /// Grabs `combination` on every key that makes its symbol, under every
    /// combination of the lock modifiers, checking each grab. Either all of
    /// them are in force afterwards or none.
    Result grab(const KeyCombination& combination);
    void ungrab(const std::vector<Grab>& grabs);

    /// Asks the server, through XKB, to tell of every change of the keyboard
    /// mapping and not to send the release of a held key until it is really
    /// released (detectable auto-repeat). False when it refuses.
    bool useKeyboardExtension();

    /// Whether `event` says that keys, their symbols or the modifiers moved.
    bool isMappingChange(const xcb_generic_event_t* event) const;
    /// Reads the keyboard and modifier maps again.
    void reloadMapping();

    /// The next event already received or readable without blocking; null when none.
    XcbReply<xcb_generic_event_t> nextEvent();

    const ModifierMasks& modifierMasks() const { return m_masks; }

private:
    X11KeyGrabber(xcb_connection_t* connection, xcb_window_t root);
    void readModifierMap();

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_key_symbols_t* m_symbols;
    ModifierMasks m_masks;
    std::uint8_t m_xkbFirstEvent = 0;
};

} // namespace quadrel
