/*
 * Opens its own xcb connection to a display and answers questions about the windows there with
 * blocking round trips: a query sends its request and waits for the reply. Property reads go from
 * a name through atom() to cardinals() or title(), and a failed read surfaces as an empty value or
 * nullopt. Events take a separate path: watchRootMessages() has to run before the awaited message
 * is sent, because the server delivers events only to connections that have already selected them.
 * Several queries use the connection unchecked, so isConnected() must hold before they are called.
 */
#include "DesktopProbe.h"

#include <QPair>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quadrel::test {

namespace {

// xcb hands out replies, events and errors as malloc'ed blocks that the caller frees, so std::free
// is the deleter for all three.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> owned(T* reply) {
    return Reply<T>(reply, &std::free);
}

} // namespace

// xcb_connect returns an object even when it fails, and that object must still be disconnected. On
// failure m_connection stays null, which is what isConnected() reports and what keeps the
// destructor from disconnecting twice.
DesktopProbe::DesktopProbe(const QByteArray& display) {
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    // The iterator starts at the first screen, so this is the root of screen 0 whatever screen the
    // display string names.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

DesktopProbe::~DesktopProbe() {
    if (m_connection)
        xcb_disconnect(m_connection);
}

// The 0 means "create if absent": a name nobody has used yet still yields a valid atom, and
// reading it as a property simply finds nothing. XCB_ATOM_NONE comes back only when there is no
// reply.
xcb_atom_t DesktopProbe::atom(const char* name) const {
    auto reply = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Accepts any property type, so the same reader serves windows, atoms and plain numbers. The
// length 4096 counts 32-bit units, so at most 4096 values are read. A missing property answers
// with format 0 and a destroyed window with no reply; both give an empty list.
QList<std::uint32_t> DesktopProbe::cardinals(xcb_window_t window, xcb_atom_t property) const {
    auto reply = owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr));
    QList<std::uint32_t> values;
    if (!reply || reply->format != 32)
        return values;
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 12 bytes hold three values.
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        values.append(data[i]);
    return values;
}

// Falls back to WM_NAME when _NET_WM_NAME is missing or empty. The limit of 256 units cuts a title
// at 1024 bytes, and both properties are decoded as UTF-8.
QString DesktopProbe::title(xcb_window_t window) const {
    for (xcb_atom_t property : {atom("_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        auto reply = owned(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr));
        if (reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) > 0)
            return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                     xcb_get_property_value_length(reply.get()));
    }
    return {};
}

// If several clients share the title, the first one in list order wins. Each comparison costs
// server round trips, so a window may vanish during the search; its title then reads as empty.
std::optional<xcb_window_t> DesktopProbe::client(const QString& wanted) const {
    if (!m_connection)
        return std::nullopt;
    for (std::uint32_t window : cardinals(m_root, atom("_NET_CLIENT_LIST")))
        if (title(window) == wanted)
            return window;
    return std::nullopt;
}

std::optional<xcb_window_t> DesktopProbe::stackedClient(const QString& wanted) const {
    if (!m_connection)
        return std::nullopt;
    for (std::uint32_t window : cardinals(m_root, atom("_NET_CLIENT_LIST_STACKING")))
        if (title(window) == wanted)
            return window;
    return std::nullopt;
}

// An untitled client contributes an empty string, so the result has one entry for each window in
// the list.
QStringList DesktopProbe::titles() const {
    QStringList result;
    if (m_connection)
        for (std::uint32_t window : cardinals(m_root, atom("_NET_CLIENT_LIST")))
            result.append(title(window));
    return result;
}

// The geometry reply gives a position relative to the parent, which is the frame under a
// reparenting window manager. The position therefore comes from translating the client's own
// corner (0, 0) to the root, and only the size is taken from the geometry.
std::optional<Rect> DesktopProbe::visibleFrame(xcb_window_t client) const {
    auto geometry = owned(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, client), nullptr));
    auto origin = owned(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, client, m_root, 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    // The order is left, right, top, bottom. A 400x300 client at 105,130 with extents 5, 5, 30, 5
    // gives the frame 100,100 sized 410x335. Without the property the extents count as zero and
    // the frame is the bare client area.
    QList<std::uint32_t> extents = cardinals(client, atom("_NET_FRAME_EXTENTS"));
    if (extents.size() != 4)
        extents = {0, 0, 0, 0};
    // The origin becomes a double before the subtraction because the extents are unsigned: 2 - 5
    // must give -3, not wrap around.
    return Rect{double(origin->dst_x) - extents[0], double(origin->dst_y) - extents[2],
                double(geometry->width + extents[0] + extents[1]),
                double(geometry->height + extents[2] + extents[3])};
}

std::optional<Rect> DesktopProbe::visibleFrame(const QString& title) const {
    const auto window = client(title);
    return window ? visibleFrame(*window) : std::nullopt;
}

// Climbs from the client to the ancestor whose parent is the root and measures that window. A
// client that was not reparented is its own outermost window. Called on the root itself, the climb
// reaches window 0, whose query fails, and the result is nullopt.
std::optional<Rect> DesktopProbe::decoratedFrame(xcb_window_t client) const {
    xcb_window_t window = client;
    for (;;) {
        auto tree = owned(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root)
            break;
        window = tree->parent;
    }
    auto geometry = owned(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    if (!geometry)
        return std::nullopt;
    // X places a window by the outer corner of its border but gives its size without the border.
    // So the position stays as it is and the size grows by two borders: 400 wide with a border of
    // 1 makes 402.
    const int border = geometry->border_width;
    return Rect{double(geometry->x), double(geometry->y), double(geometry->width + 2 * border),
                double(geometry->height + 2 * border)};
}

QList<xcb_window_t> DesktopProbe::stackingTopFirst() const {
    // The server's own order of the top-level windows, not the window
    // manager's _NET_CLIENT_LIST_STACKING: fluxbox keeps that one in mapping order.
    auto tree =
        owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return {};
    // The server lists children from bottom to top, so a higher index means nearer to the viewer.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const QList<xcb_window_t> bottomFirst(children,
                                          children + xcb_query_tree_children_length(tree.get()));
    QList<QPair<qsizetype, xcb_window_t>> placed;
    for (std::uint32_t client : cardinals(m_root, atom("_NET_CLIENT_LIST"))) {
        xcb_window_t window = client;
        // Only top-level windows appear among the root's children, so each client is traced up to
        // the one that contains it. The walk also ends when a window on the way has vanished.
        for (;;) {
            auto parent = owned(
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
            if (!parent || parent->parent == m_root || parent->parent == XCB_WINDOW_NONE)
                break;
            window = parent->parent;
        }
        // A window absent from the earlier tree, for example one created since, gets index -1 and
        // sorts to the end instead of being dropped.
        placed.append({bottomFirst.indexOf(window), client});
    }
    // Pairs compare by index first, so indexes 4, 9, -1 come out as 9, 4, -1. Clients inside the
    // same top-level window tie there and are ordered by window id.
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a > b; });
    QList<xcb_window_t> topFirst;
    for (const auto& [index, client] : placed)
        topFirst.append(client);
    return topFirst;
}

// An absent property and an explicit window of 0 both mean that nothing is active.
std::optional<xcb_window_t> DesktopProbe::activeWindow() const {
    const QList<std::uint32_t> active = cardinals(m_root, atom("_NET_ACTIVE_WINDOW"));
    if (active.isEmpty() || active.front() == XCB_WINDOW_NONE)
        return std::nullopt;
    return active.front();
}

// The property holds x, y, width and height for each desktop in turn, so longer lists are normal
// and only the first four values are read.
std::optional<Rect> DesktopProbe::workArea() const {
    const QList<std::uint32_t> area = cardinals(m_root, atom("_NET_WORKAREA"));
    if (area.size() < 4)
        return std::nullopt;
    return Rect{double(area[0]), double(area[1]), double(area[2]), double(area[3])};
}

// Either sign is enough. The first value of WM_STATE is the state itself, while _NET_WM_STATE is
// an unordered set of atoms that has to be searched.
bool DesktopProbe::isIconic(xcb_window_t client) const {
    constexpr std::uint32_t iconicState = 3;
    const QList<std::uint32_t> wmState = cardinals(client, atom("WM_STATE"));
    return (!wmState.isEmpty() && wmState.front() == iconicState) ||
           cardinals(client, atom("_NET_WM_STATE")).contains(atom("_NET_WM_STATE_HIDDEN"));
}

bool DesktopProbe::isMaximized(xcb_window_t client) const {
    const QList<std::uint32_t> states = cardinals(client, atom("_NET_WM_STATE"));
    return states.contains(atom("_NET_WM_STATE_MAXIMIZED_VERT")) &&
           states.contains(atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

// Only sends the request and returns; the window manager acts on it later, so a caller has to wait
// before isMaximized() can be expected to hold.
void DesktopProbe::maximize(xcb_window_t client) const {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = client;
    event.type = atom("_NET_WM_STATE");
    event.data.data32[0] = 1; // add
    event.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    event.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    event.data.data32[3] = 2; // a tool asks
    // The message goes to the root under the substructure masks, which is how it reaches the
    // window manager. xcb buffers requests, so without the flush it could stay in this process.
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
}

// Selects the notify mask only, since the server grants the redirect mask to a single client, the
// window manager. The checked request waits for the server, so the selection is in force on
// return; an error is freed unread.
void DesktopProbe::watchRootMessages() {
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    owned(xcb_request_check(m_connection, xcb_change_window_attributes_checked(
                                              m_connection, m_root, XCB_CW_EVENT_MASK, &mask)));
}

// Events that do not match are discarded, so a message passed over here cannot be found by a later
// call.
bool DesktopProbe::awaitRootMessage(xcb_window_t client, const char* type,
                                    std::chrono::milliseconds timeout) {
    const xcb_atom_t wanted = atom(type);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The queue has to be emptied before sleeping: events that xcb has already read, perhaps
        // during the atom() round trip, no longer make the socket readable.
        while (auto event = owned(xcb_poll_for_event(m_connection))) {
            // The top bit marks events that came from another client's send request: type 33
            // arrives as 161, and the mask brings it back to 33.
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event.get());
            if (message->window == client && message->type == wanted)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A broken connection ends the wait early, because its socket could stay readable and turn
        // the loop into a busy one.
        if (left.count() <= 0 || xcb_connection_has_error(m_connection))
            return false;
        // The remaining time was rounded down, so one millisecond is added: with 10.7 ms left the
        // count is 10 and poll sleeps up to 11, past the deadline rather than just short of it.
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&descriptor, 1, int(left.count()) + 1);
    }
}

// Gathers the facts by separate round trips, so they may come from slightly different moments. The
// id is printed in hexadecimal without a prefix, and a lost connection or missing window ends the
// text early.
QString DesktopProbe::describe(xcb_window_t client) const {
    if (!m_connection || xcb_connection_has_error(m_connection))
        return QStringLiteral("(the probe lost its connection)");
    QStringList facts{QStringLiteral("window ") + QString::number(client, 16)};
    auto attributes = owned(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, client), nullptr));
    if (!attributes)
        return facts.front() + QStringLiteral(" does not exist");
    // Viewable requires every ancestor to be mapped too, so a mapped client inside an unmapped
    // frame counts as not viewable.
    facts << (attributes->map_state == XCB_MAP_STATE_VIEWABLE ? QStringLiteral("viewable")
                                                              : QStringLiteral("not viewable"));
    facts << (cardinals(m_root, atom("_NET_CLIENT_LIST")).contains(client)
                  ? QStringLiteral("in the client list")
                  : QStringLiteral("not in the client list"));
    facts << (cardinals(m_root, atom("_NET_CLIENT_LIST_STACKING")).contains(client)
                  ? QStringLiteral("in the stacking list")
                  : QStringLiteral("not in the stacking list"));
    const QList<std::uint32_t> wmState = cardinals(client, atom("WM_STATE"));
    facts << QStringLiteral("WM_STATE ") +
                 (wmState.isEmpty() ? QStringLiteral("none") : QString::number(wmState.front()));
    if (const auto frame = visibleFrame(client))
        facts << QStringLiteral("at ") + toString(*frame);
    return facts.join(QStringLiteral(", "));
}

} // namespace quadrel::test
