/*
 * Turns a key combination into passive grabs on the root window and takes all of them back if one
 * fails. The symbol table and the modifier masks, read from the server at construction, translate
 * symbols to keycodes and modifiers to bits. When isMappingChange recognises an event from
 * nextEvent, both are out of date until reloadMapping reads them again. Grabs name keycodes, so
 * reloading does not move those already made; ungrab needs the list from their Result to release
 * them.
 */
#include "platform/x11/X11KeyGrabber.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"
#include "platform/x11/XcbXkb.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstdlib>

namespace quadrel {

namespace {

Q_LOGGING_CATEGORY(shortcutLog, QUADREL_APP_ID ".shortcuts")

constexpr std::uint8_t badAccess = 10;
// A key has at most this many symbols worth looking at: two groups of two levels.
constexpr int symbolColumns = 4;

template <typename T>
XcbReply<T> owned(T* reply) {
    return XcbReply<T>(reply);
}

} // namespace

std::unique_ptr<X11KeyGrabber> X11KeyGrabber::open(const QByteArray& displayName) {
    // A connection of its own: key events for our grabs come to it alone.
    const std::optional<DisplayConnection> display = connectToDisplay(displayName);
    if (!display)
        return nullptr;
    // The constructor is private, which std::make_unique cannot reach; the grabber owns the
    // connection from here on.
    return std::unique_ptr<X11KeyGrabber>(new X11KeyGrabber(display->connection, display->root));
}

X11KeyGrabber::X11KeyGrabber(xcb_connection_t* connection, xcb_window_t root)
    : m_connection(connection)
    , m_root(root)
    , m_symbols(xcb_key_symbols_alloc(connection)) {
    readModifierMap();
}

X11KeyGrabber::~X11KeyGrabber() {
    xcb_key_symbols_free(m_symbols);
    xcb_disconnect(m_connection);
}

int X11KeyGrabber::fileDescriptor() const {
    return xcb_get_file_descriptor(m_connection);
}

bool X11KeyGrabber::isBroken() const {
    return xcb_connection_has_error(m_connection) != 0;
}

void X11KeyGrabber::readModifierMap() {
    auto reply = owned(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    // Without an answer the earlier masks stay in use.
    if (!reply)
        return;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    std::array<std::vector<std::uint32_t>, 8> keysyms;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            // The reply is one flat list with a row for each of the eight modifiers: with 4
            // keycodes a row, the second keycode of modifier 2 is at 2 * 4 + 1 = 9. Unused places
            // hold 0.
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (keycode == 0)
                continue;
            for (int column = 0; column < symbolColumns; ++column)
                if (const xcb_keysym_t keysym =
                        xcb_key_symbols_get_keysym(m_symbols, keycode, column))
                    keysyms[std::size_t(modifier)].push_back(keysym);
        }
    }
    m_masks = modifierMasksFrom(keysyms);
}

X11KeyGrabber::Result X11KeyGrabber::grab(const KeyCombination& combination) {
    // Every key that makes the symbol: on its first level as it is, on its
    // second (shifted) level with Shift added.
    std::vector<Grab> wanted;
    const std::uint16_t base = m_masks.maskOf(combination.modifiers);
    const auto keycodes = owned(xcb_key_symbols_get_keycode(m_symbols, combination.keysym));
    for (const xcb_keycode_t* keycode = keycodes.get(); keycode && *keycode != XCB_NO_SYMBOL;
         ++keycode) {
        std::uint16_t modifiers = base;
        if (xcb_key_symbols_get_keysym(m_symbols, *keycode, 0) != combination.keysym)
            modifiers |= m_masks.maskOf(KeyCombination::shift);
        for (std::uint16_t locks : m_masks.lockCombinations()) {
            // The server compares the modifier state exactly, so a grab without the Caps Lock bit
            // would not fire while that lock is on. Modifiers 0x05 with locks 0x02 give 0x07; a
            // lock bit already in the modifiers gives the same state twice, which the search below
            // filters out.
            const Grab grab{*keycode, std::uint16_t(modifiers | locks)};
            if (std::ranges::find(wanted, grab) == wanted.end())
                wanted.push_back(grab);
        }
    }
    if (wanted.empty())
        return {{}, Failure::noSuchKey};

    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(wanted.size());
    // All requests go out before the first check, so the grabs do not cost a round trip each.
    for (const Grab& grab : wanted)
        cookies.push_back(xcb_grab_key_checked(m_connection, 0, m_root, grab.modifiers,
                                               grab.keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    Result result;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        auto error = owned(xcb_request_check(m_connection, cookies[i]));
        if (!error) {
            result.grabs.push_back(wanted[i]);
        } else if (!result.failure || error->error_code == badAccess) {
            // The first error sets the failure, and a BadAccess replaces a refusal noted before
            // it, but not the other way round.
            result.failure =
                error->error_code == badAccess ? Failure::heldByAnotherProgram : Failure::refused;
        }
    }
    // On a broken connection xcb_request_check returns no error, so grabs that were never made
    // would look made.
    if (isBroken() && !result.failure)
        result.failure = Failure::refused;
    if (result.failure) {
        ungrab(result.grabs);
        result.grabs.clear();
    }
    return result;
}

void X11KeyGrabber::ungrab(const std::vector<Grab>& grabs) {
    for (const Grab& grab : grabs)
        xcb_ungrab_key(m_connection, grab.keycode, m_root, grab.modifiers);
    xcb_flush(m_connection);
}

bool X11KeyGrabber::useKeyboardExtension() {
    // XKB must be started with this request before the server accepts others of the extension.
    auto extension = owned(xcb_xkb_use_extension_reply(
        m_connection,
        xcb_xkb_use_extension(m_connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr));
    if (!extension || !extension->supported) {
        qCWarning(shortcutLog) << "The X server has no XKB: a held shortcut may fire repeatedly";
        return false;
    }
    m_xkbFirstEvent = xcb_get_extension_data(m_connection, &xcb_xkb_id)->first_event;

    // A client of XKB hears of keyboard changes only when it asks to.
    const std::uint16_t mapParts =
        XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_KEY_TYPES;
    const std::uint16_t events =
        XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    xcb_xkb_select_events_aux(m_connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, 0, mapParts,
                              mapParts, &details);

    const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    auto flags = owned(xcb_xkb_per_client_flags_reply(
        m_connection,
        xcb_xkb_per_client_flags(m_connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0),
        nullptr));
    // The reply carries the flags now in force, which need not be those asked for. Returning false
    // here leaves m_xkbFirstEvent and the events selected above in place, so mapping changes are
    // still recognised.
    if (!flags || !(flags->value & flag)) {
        qCWarning(shortcutLog)
            << "The X server refused detectable auto-repeat: a held shortcut may fire repeatedly";
        return false;
    }
    return true;
}

bool X11KeyGrabber::isMappingChange(const xcb_generic_event_t* event) const {
    const std::uint8_t type = event->response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY)
        return reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request !=
               XCB_MAPPING_POINTER;
    // A first event of 0 means XKB is not in use. Without this test an X error, whose type is 0,
    // would match and its second byte would be read as an XKB kind.
    if (m_xkbFirstEvent == 0 || type != m_xkbFirstEvent)
        return false;
    // Every XKB event shares one event code; the kind is in the second byte.
    const std::uint8_t kind = reinterpret_cast<const std::uint8_t*>(event)[1];
    return kind == XCB_XKB_MAP_NOTIFY || kind == XCB_XKB_NEW_KEYBOARD_NOTIFY;
}

void X11KeyGrabber::reloadMapping() {
    // The symbol table comes first because readModifierMap looks up its keysyms in it.
    xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_connection);
    readModifierMap();
}

XcbReply<xcb_generic_event_t> X11KeyGrabber::nextEvent() {
    return owned(xcb_poll_for_event(m_connection));
}

} // namespace quadrel
