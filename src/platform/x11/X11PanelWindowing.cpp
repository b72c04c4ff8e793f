#include "platform/x11/X11PanelWindowing.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace quadrel {

namespace {

constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

/// The screen part of a display name (":0.1" gives 1), 0 when it names none.
int screenOf(const QByteArray& displayName) {
    const qsizetype colon = displayName.lastIndexOf(':');
    const qsizetype dot = colon < 0 ? -1 : displayName.indexOf('.', colon);
    if (dot < 0)
        return 0;
    bool ok = false;
    const int screen = displayName.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 && screen < 256 ? screen : 0;
}

} // namespace

X11PanelWindowing::X11PanelWindowing(xcb_connection_t* toolkitConnection,
                                     const QByteArray& displayName, ServerTime serverTime)
    : m_connection(toolkitConnection)
    , m_serverTime(std::move(serverTime)) {
    const int screenNumber = screenOf(displayName);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (it.rem)
        m_root = it.data->root;
    const QByteArray compositor = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    m_state = intern("_NET_WM_STATE");
    m_above = intern("_NET_WM_STATE_ABOVE");
    m_sticky = intern("_NET_WM_STATE_STICKY");
    m_skipTaskbar = intern("_NET_WM_STATE_SKIP_TASKBAR");
    m_skipPager = intern("_NET_WM_STATE_SKIP_PAGER");
    m_desktop = intern("_NET_WM_DESKTOP");
    m_activeWindow = intern("_NET_ACTIVE_WINDOW");
    m_compositor = intern(compositor.constData());
}

xcb_atom_t X11PanelWindowing::intern(const char* name) const {
    const auto cookie = xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name);
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void X11PanelWindowing::prepareFloating(quintptr window) {
    const auto id = xcb_window_t(window);
    // The toolkit writes its own states into the same property before mapping
    // and keeps the ones it does not know, so ours are added to what is there.
    std::vector<xcb_atom_t> states;
    const auto cookie = xcb_get_property(m_connection, 0, id, m_state, XCB_ATOM_ATOM, 0, 64);
    if (XcbReply<xcb_get_property_reply_t> current{
            xcb_get_property_reply(m_connection, cookie, nullptr)};
        current && current->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(current.get()));
        states.assign(atoms, atoms + xcb_get_property_value_length(current.get()) / 4);
    }
    for (xcb_atom_t wanted : {m_above, m_sticky, m_skipTaskbar, m_skipPager})
        if (wanted != XCB_ATOM_NONE &&
            std::find(states.begin(), states.end(), wanted) == states.end())
            states.push_back(wanted);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_state, XCB_ATOM_ATOM, 32,
                        std::uint32_t(states.size()), states.data());
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_desktop, XCB_ATOM_CARDINAL, 32,
                        1, &allDesktops);
    xcb_flush(m_connection);
}

void X11PanelWindowing::activate(quintptr window) {
    if (m_root == XCB_NONE)
        return;
    // A timestamp older than the focused window's last input would be
    // refused: ask the server for its time now instead of reusing an old event's.
    const std::optional<xcb_timestamp_t> time = m_serverTime ? m_serverTime() : std::nullopt;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window);
    message.type = m_activeWindow;
    message.data.data32[0] = 1; // an application asking for its own window
    message.data.data32[1] = time.value_or(XCB_CURRENT_TIME);
    message.data.data32[2] = XCB_NONE;
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

bool X11PanelWindowing::isCompositing() const {
    if (m_compositor == XCB_ATOM_NONE)
        return false;
    XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_compositor), nullptr));
    return owner && owner->owner != XCB_NONE;
}

bool X11PanelWindowing::isActive(quintptr window) const {
    if (m_root == XCB_NONE || m_activeWindow == XCB_ATOM_NONE)
        return false;
    const auto cookie =
        xcb_get_property(m_connection, 0, m_root, m_activeWindow, XCB_ATOM_WINDOW, 0, 1);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
    const std::span<const std::uint32_t> active = propertyValues(reply.get());
    return active.size() == 1 && active[0] == xcb_window_t(window);
}

std::optional<QPoint> X11PanelWindowing::pointerPosition() const {
    if (m_root == XCB_NONE)
        return std::nullopt;
    XcbReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (!pointer || !pointer->same_screen)
        return std::nullopt;
    return QPoint(pointer->root_x, pointer->root_y);
}

} // namespace quadrel
