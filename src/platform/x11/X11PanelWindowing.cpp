#include "platform/x11/X11PanelWindowing.h"

#include "platform/x11/X11ProtocolFlags.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <xcb/xcbext.h>

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace quadrel {

namespace {

/// The longest the panel waits for the server: it waits on the main thread,
/// and a server held by another program must not hold up the application.
constexpr auto longestWait = std::chrono::milliseconds(100);

/// The reply to `sequence` if it comes before `deadline`, else none. The
/// toolkit's own thread reads this connection too: look at xcb's queue every
/// millisecond instead of sleeping on the socket, where its reading would not
/// wake us.
template <typename Reply>
XcbReply<Reply> replyBefore(xcb_connection_t* connection, unsigned int sequence,
                            std::chrono::steady_clock::time_point deadline) {
    xcb_flush(connection);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(connection, sequence, &reply, &error)) {
            std::free(error);
            return XcbReply<Reply>(static_cast<Reply*>(reply));
        }
        if (xcb_connection_has_error(connection) || std::chrono::steady_clock::now() >= deadline) {
            xcb_discard_reply(connection, sequence);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

template <typename Reply, typename Cookie>
XcbReply<Reply> replyWithin(xcb_connection_t* connection, Cookie cookie) {
    return replyBefore<Reply>(connection, cookie.sequence,
                              std::chrono::steady_clock::now() + longestWait);
}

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
    m_timeReads.setMaxThreadCount(1);
    const int screenNumber = screenOf(displayName);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (it.rem)
        m_root = it.data->root;
    const QByteArray compositor = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    // All asked at once, and waited for together.
    const std::array<std::pair<xcb_atom_t*, QByteArray>, 8> atoms{{
        {&m_state, "_NET_WM_STATE"},
        {&m_above, "_NET_WM_STATE_ABOVE"},
        {&m_sticky, "_NET_WM_STATE_STICKY"},
        {&m_skipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
        {&m_skipPager, "_NET_WM_STATE_SKIP_PAGER"},
        {&m_desktop, "_NET_WM_DESKTOP"},
        {&m_activeWindow, "_NET_ACTIVE_WINDOW"},
        {&m_compositor, compositor},
    }};
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const auto& entry : atoms)
        cookies.push_back(xcb_intern_atom(m_connection, 0, std::uint16_t(entry.second.size()),
                                          entry.second.constData()));
    const auto deadline = std::chrono::steady_clock::now() + longestWait;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const auto reply =
            replyBefore<xcb_intern_atom_reply_t>(m_connection, cookies[i].sequence, deadline);
        *atoms[i].first = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
}

void X11PanelWindowing::prepareFloating(quintptr window) {
    const auto id = xcb_window_t(window);
    // The toolkit writes its own states into the same property before mapping
    // and keeps the ones it does not know, so ours are added to what is there.
    std::vector<xcb_atom_t> states;
    const auto cookie = xcb_get_property(m_connection, 0, id, m_state, XCB_ATOM_ATOM, 0, 64);
    if (const auto current = replyWithin<xcb_get_property_reply_t>(m_connection, cookie);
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

X11PanelWindowing::~X11PanelWindowing() {
    m_timeReads.waitForDone();
}

void X11PanelWindowing::activate(quintptr window) {
    if (m_root == XCB_NONE)
        return;
    const auto id = xcb_window_t(window);
    if (!m_serverTime) {
        sendActivation(id, XCB_CURRENT_TIME);
        return;
    }
    // A timestamp older than the focused window's last input would be
    // refused: ask the server for its time now instead of reusing an old
    // event's, off this thread, as the server may be held.
    m_timeReads.start([this, id, alive = std::weak_ptr<bool>(m_alive)] {
        const std::optional<xcb_timestamp_t> time = m_serverTime();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, id, alive, time] {
                if (alive.lock())
                    sendActivation(id, time.value_or(XCB_CURRENT_TIME));
            },
            Qt::QueuedConnection);
    });
}

void X11PanelWindowing::sendActivation(xcb_window_t window, xcb_timestamp_t time) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_activeWindow;
    message.data.data32[0] = 1; // an application asking for its own window
    message.data.data32[1] = time;
    message.data.data32[2] = XCB_NONE;
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

bool X11PanelWindowing::isCompositing() const {
    if (m_compositor == XCB_ATOM_NONE)
        return false;
    const auto owner = replyWithin<xcb_get_selection_owner_reply_t>(
        m_connection, xcb_get_selection_owner(m_connection, m_compositor));
    return owner && owner->owner != XCB_NONE;
}

bool X11PanelWindowing::isActive(quintptr window) const {
    if (m_root == XCB_NONE || m_activeWindow == XCB_ATOM_NONE)
        return false;
    const auto cookie =
        xcb_get_property(m_connection, 0, m_root, m_activeWindow, XCB_ATOM_WINDOW, 0, 1);
    const auto reply = replyWithin<xcb_get_property_reply_t>(m_connection, cookie);
    const std::span<const std::uint32_t> active = propertyValues(reply.get());
    return active.size() == 1 && active[0] == xcb_window_t(window);
}

std::optional<QPoint> X11PanelWindowing::pointerPosition() const {
    if (m_root == XCB_NONE)
        return std::nullopt;
    const auto pointer = replyWithin<xcb_query_pointer_reply_t>(
        m_connection, xcb_query_pointer(m_connection, m_root));
    if (!pointer || !pointer->same_screen)
        return std::nullopt;
    return QPoint(pointer->root_x, pointer->root_y);
}

} // namespace quadrel
