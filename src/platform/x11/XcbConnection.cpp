#include "platform/x11/XcbConnection.h"

#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/xcbext.h>

#include <poll.h>

#include <algorithm>
#include <cstring>

namespace quadrel {

std::optional<DisplayConnection> connectToDisplay(const QByteArray& displayName) {
    int screenNumber = 0;
    xcb_connection_t* connection =
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    return DisplayConnection{connection, it.data->root};
}

std::shared_ptr<XcbConnection> XcbConnection::open(const QByteArray& displayName) {
    const std::optional<DisplayConnection> display = connectToDisplay(displayName);
    if (!display)
        return nullptr;
    return std::shared_ptr<XcbConnection>(
        new XcbConnection(display->connection, display->root,
                          displayName.isEmpty() ? qgetenv("DISPLAY") : displayName));
}

XcbConnection::XcbConnection(xcb_connection_t* connection, xcb_window_t root,
                             QByteArray displayName)
    : m_connection(connection)
    , m_root(root)
    , m_displayName(std::move(displayName)) {
    // RandR answers a client by the version it announced: monitors need 1.5.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    std::optional<xcb_randr_query_version_cookie_t> version;
    if (randr && randr->present)
        version = xcb_randr_query_version(connection, 1, 5);
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(connection, &xcb_res_id);
    std::optional<xcb_res_query_version_cookie_t> resVersion;
    if (res && res->present)
        resVersion = xcb_res_query_version(connection, 1, 2);
    m_atoms = X11Atoms::intern(connection);
    if (version)
        std::free(xcb_randr_query_version_reply(connection, *version, nullptr));
    if (resVersion)
        std::free(xcb_res_query_version_reply(connection, *resVersion, nullptr));
}

XcbConnection::~XcbConnection() {
    xcb_disconnect(m_connection);
}

XcbResult<void> XcbConnection::waitForReply(unsigned int sequence, Deadline deadline) const {
    if (sequence > m_countedUpTo.load()) {
        ++m_roundTrips;
        m_countedUpTo.store(std::max(sequence, m_lastBatchEnd.load()));
    }
    // What this thread asked goes out before it waits for its turn, whether
    // or not it gets one: a batch may end a server grab, and a grab whose end
    // sits in our buffer would freeze every other program on the desktop.
    xcb_flush(m_connection);
    // One thread at a time waits on the connection. Looking for a reply
    // reads the socket (xcb_poll_for_reply takes what has arrived), and what
    // one thread took would not wake another sleeping on it. Replies come in
    // the order of the requests, so the others wait little: theirs are in
    // xcb's queue by the time the one waiting has its own.
    std::unique_lock lock(m_waiting, std::defer_lock);
    if (!lock.try_lock_until(deadline)) {
        xcb_discard_reply(m_connection, sequence);
        return {nullptr, WindowFailure::timedOut};
    }
    ++m_turnsTaken;
    for (;;) {
        // Nothing selects events on this connection; what lands in its queue
        // are errors of requests that have no reply, which nobody waits for.
        while (xcb_generic_event_t* stray = xcb_poll_for_queued_event(m_connection))
            std::free(stray);
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(m_connection, sequence, &reply, &error)) {
            if (reply)
                return {XcbReply<void>(reply), std::nullopt};
            XcbReply<xcb_generic_error_t> owned(error);
            if (!error)
                return {nullptr, isBroken() ? WindowFailure::unavailable : WindowFailure::timedOut};
            const bool windowGone =
                error->error_code == XCB_WINDOW || error->error_code == XCB_DRAWABLE;
            return {nullptr, windowGone ? WindowFailure::closed : WindowFailure::refused};
        }
        if (isBroken())
            return {nullptr, WindowFailure::unavailable};
        if (std::chrono::steady_clock::now() >= deadline) {
            xcb_discard_reply(m_connection, sequence);
            return {nullptr, WindowFailure::timedOut};
        }
        sleepOnSocket(deadline);
    }
}

void XcbConnection::sleepOnSocket(Deadline deadline) const {
    // A thread that sends meanwhile may read what arrives (xcb reads while it
    // flushes), which would not wake this sleep: look again after a while
    // even when the socket stays quiet. Replies usually come long before.
    const auto left = std::min(
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
        longestSleep);
    pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    ::poll(&descriptor, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    // Move what arrived into xcb's reply queue, where the next thread to wait
    // finds its own. Events here are only errors of requests without a reply,
    // which nobody waits for.
    while (xcb_generic_event_t* stray = xcb_poll_for_event(m_connection))
        std::free(stray);
}

void XcbConnection::noteBatchSent(unsigned int lastSequence) const {
    unsigned int current = m_lastBatchEnd.load();
    while (lastSequence > current && !m_lastBatchEnd.compare_exchange_weak(current, lastSequence)) {
    }
}

namespace {

/// A 32-bit client message about `window`, sent to `destination`.
void sendMessage(xcb_connection_t* connection, xcb_window_t destination, std::uint32_t eventMask,
                 xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(connection, 0, destination, eventMask, reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

} // namespace

void XcbConnection::sendRootMessage(xcb_window_t window, xcb_atom_t type,
                                    std::array<std::uint32_t, 5> data) const {
    sendMessage(m_connection, m_root,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, window,
                type, data);
}

void XcbConnection::sendClientMessage(xcb_window_t window, xcb_atom_t type,
                                      std::array<std::uint32_t, 5> data) const {
    sendMessage(m_connection, window, XCB_EVENT_MASK_NO_EVENT, window, type, data);
}

std::span<const char> propertyBytes(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8)
        return {};
    const int length = xcb_get_property_value_length(reply);
    return {static_cast<const char*>(xcb_get_property_value(reply)),
            static_cast<size_t>(std::max(length, 0))};
}

std::span<const std::uint32_t> propertyValues(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 32)
        return {};
    const int length = xcb_get_property_value_length(reply);
    return {static_cast<const std::uint32_t*>(xcb_get_property_value(reply)),
            static_cast<size_t>(std::max(length, 0)) / 4};
}

xcb_get_property_cookie_t requestProperty(const XcbConnection& connection, xcb_window_t window,
                                          xcb_atom_t property, std::uint32_t maximumValues) {
    return xcb_get_property(connection.get(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                            maximumValues);
}

} // namespace quadrel
