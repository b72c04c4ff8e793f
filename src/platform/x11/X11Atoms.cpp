#include "platform/x11/X11Atoms.h"

#include "platform/x11/XcbReply.h"

#include <cstring>

namespace quadrel {

namespace {

constexpr const char* atomNames[] = {
#define QUADREL_X11_ATOM_NAME(name) #name,
    QUADREL_X11_ATOMS(QUADREL_X11_ATOM_NAME)
#undef QUADREL_X11_ATOM_NAME
};

} // namespace

X11Atoms X11Atoms::intern(xcb_connection_t* connection) {
    constexpr std::size_t count = static_cast<std::size_t>(X11Atom::count);
    std::array<xcb_intern_atom_cookie_t, count> cookies{};
    for (std::size_t i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(
            connection, 0, static_cast<uint16_t>(std::strlen(atomNames[i])), atomNames[i]);
    X11Atoms atoms;
    for (std::size_t i = 0; i < count; ++i) {
        XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms.m_values[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return atoms;
}

} // namespace quadrel
