#include "platform/x11/X11DesktopReader.h"

#include "platform/x11/X11ClientProperties.h"

#include <QSet>

#include <xcb/res.h>

#include <array>
#include <iterator>

namespace quadrel {

namespace {

struct ClientCookies {
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    std::array<xcb_get_property_cookie_t, propertyCount> properties;
};

} // namespace

X11DesktopReader::X11DesktopReader(std::shared_ptr<const XcbConnection> connection)
    : m_connection(std::move(connection)) {}

WindowResult<X11WindowManager> X11DesktopReader::readWindowManager(Deadline deadline) const {
    const XcbConnection& c = *m_connection;
    auto check = c.reply<xcb_get_property_reply_t>(
        requestProperty(c, c.root(), c.atom(X11Atom::_NET_SUPPORTING_WM_CHECK), 1), deadline);
    if (!check)
        return check.failure == WindowFailure::timedOut ? WindowFailure::timedOut
                                                        : WindowFailure::unavailable;
    const auto checkWindow = decodeCardinal(propertyValues(check.reply.get()));
    if (!checkWindow || *checkWindow == XCB_WINDOW_NONE)
        return WindowFailure::unavailable;
    // The check window must name itself, or it is a leftover of a window manager that quit.
    auto selfCookie =
        requestProperty(c, *checkWindow, c.atom(X11Atom::_NET_SUPPORTING_WM_CHECK), 1);
    auto nameCookie = requestProperty(c, *checkWindow, c.atom(X11Atom::_NET_WM_NAME), 256);
    auto supportedCookie = requestProperty(c, c.root(), c.atom(X11Atom::_NET_SUPPORTED), 1024);
    c.noteBatchSent(supportedCookie.sequence);
    auto self = c.reply<xcb_get_property_reply_t>(selfCookie, deadline);
    auto name = c.reply<xcb_get_property_reply_t>(nameCookie, deadline);
    auto supported = c.reply<xcb_get_property_reply_t>(supportedCookie, deadline);
    if (self.failure == WindowFailure::timedOut || supported.failure == WindowFailure::timedOut)
        return WindowFailure::timedOut;
    if (decodeCardinal(propertyValues(self.reply.get())) != checkWindow)
        return WindowFailure::unavailable;
    X11WindowManager manager;
    manager.name = decodeTitle(propertyBytes(name.reply.get()), std::nullopt, true);
    for (std::uint32_t atom : propertyValues(supported.reply.get()))
        manager.supported.insert(atom);
    return manager;
}

std::optional<X11ClientList> X11DesktopReader::readClientList(Deadline deadline) const {
    const XcbConnection& c = *m_connection;
    constexpr std::uint32_t maximumClients = 8192;
    auto stackingCookie =
        requestProperty(c, c.root(), c.atom(X11Atom::_NET_CLIENT_LIST_STACKING), maximumClients);
    auto listCookie =
        requestProperty(c, c.root(), c.atom(X11Atom::_NET_CLIENT_LIST), maximumClients);
    auto activeCookie = requestProperty(c, c.root(), c.atom(X11Atom::_NET_ACTIVE_WINDOW), 1);
    auto desktopCookie = requestProperty(c, c.root(), c.atom(X11Atom::_NET_CURRENT_DESKTOP), 1);
    c.noteBatchSent(desktopCookie.sequence);
    auto stacking = c.reply<xcb_get_property_reply_t>(stackingCookie, deadline);
    auto list = c.reply<xcb_get_property_reply_t>(listCookie, deadline);
    auto active = c.reply<xcb_get_property_reply_t>(activeCookie, deadline);
    auto desktop = c.reply<xcb_get_property_reply_t>(desktopCookie, deadline);
    if (!stacking && !list)
        return std::nullopt;
    X11ClientList result;
    const bool hasStacking = stacking && stacking.reply->type != XCB_ATOM_NONE;
    const bool hasList = list && list.reply->type != XCB_ATOM_NONE;
    const auto stackingValues = propertyValues(stacking.reply.get());
    const auto listValues = propertyValues(list.reply.get());
    if (hasStacking) {
        // A window manager may stack a new window before it has framed and
        // placed it (openbox does): only the clients it lists are its own yet.
        const QSet<std::uint32_t> clients(listValues.begin(), listValues.end());
        // Bottom to top on the wire; we hand them out topmost first.
        for (auto it = stackingValues.rbegin(); it != stackingValues.rend(); ++it)
            if (!hasList || clients.contains(*it))
                result.topFirst.append(*it);
        // A client it lists but does not stack goes below the stacked ones.
        if (hasList) {
            const QSet<std::uint32_t> stacked(stackingValues.begin(), stackingValues.end());
            for (std::uint32_t window : listValues)
                if (!stacked.contains(window))
                    result.topFirst.append(window);
        }
    } else {
        for (std::uint32_t window : listValues)
            result.topFirst.append(window);
    }
    result.activeWindow =
        decodeCardinal(propertyValues(active.reply.get())).value_or(XCB_WINDOW_NONE);
    result.currentDesktop = decodeCardinal(propertyValues(desktop.reply.get()));
    return result;
}

std::vector<X11ClientRead> X11DesktopReader::readClients(const QList<xcb_window_t>& windows,
                                                         Detail detail, Deadline deadline) const {
    std::vector<X11ClientRead> result;
    result.reserve(std::size_t(windows.size()));
    // In batches: the replies of one batch wait in memory until they are
    // read, and a client's properties may take kilobytes each.
    for (qsizetype first = 0; first < windows.size(); first += clientBatch) {
        std::vector<X11ClientRead> batch =
            readClientBatch(windows.mid(first, clientBatch), detail, deadline);
        std::move(batch.begin(), batch.end(), std::back_inserter(result));
    }
    return result;
}

std::vector<X11ClientRead> X11DesktopReader::readClientBatch(const QList<xcb_window_t>& windows,
                                                             Detail detail,
                                                             Deadline deadline) const {
    const XcbConnection& c = *m_connection;
    const std::size_t count = detail == Detail::full ? propertyCount : framePropertyCount;
    std::vector<ClientCookies> cookies(windows.size());
    // A frame is read in several requests (geometry, position, extents): the
    // server handles no other client between them, so they cannot straddle a
    // change. The grab ends in the same batch, which goes out at once: a grab
    // must never wait in our buffer for its end.
    const bool consistent = detail == Detail::frame && !windows.isEmpty();
    if (consistent)
        xcb_grab_server(c.get());
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const xcb_window_t window = windows[i];
        cookies[i].geometry = xcb_get_geometry(c.get(), window);
        cookies[i].origin = xcb_translate_coordinates(c.get(), window, c.root(), 0, 0);
        for (std::size_t p = 0; p < count; ++p) {
            const PropertyRequest request = propertyRequest(p);
            const xcb_atom_t atom =
                request.atom == X11Atom::count ? request.predefined : c.atom(request.atom);
            cookies[i].properties[p] = requestProperty(c, window, atom, request.maximumValues);
        }
    }
    if (consistent) {
        xcb_ungrab_server(c.get());
        xcb_flush(c.get());
    }
    if (!cookies.empty())
        c.noteBatchSent(cookies.back().properties[count - 1].sequence);
    std::vector<X11ClientRead> result(windows.size());
    for (qsizetype i = 0; i < windows.size(); ++i) {
        auto geometry = c.reply<xcb_get_geometry_reply_t>(cookies[i].geometry, deadline);
        auto origin = c.reply<xcb_translate_coordinates_reply_t>(cookies[i].origin, deadline);
        std::array<XcbReply<xcb_get_property_reply_t>, propertyCount> properties;
        WindowOutcome failure = geometry ? origin.failure : geometry.failure;
        for (std::size_t p = 0; p < count; ++p) {
            auto property = c.reply<xcb_get_property_reply_t>(cookies[i].properties[p], deadline);
            if (!property && !failure)
                failure = property.failure;
            properties[p] = std::move(property.reply);
        }
        result[i].failure = failure;
        if (failure)
            continue;
        X11ClientState state;
        state.window = windows[i];
        state.clientRect = {double(origin.reply->dst_x), double(origin.reply->dst_y),
                            double(geometry.reply->width), double(geometry.reply->height)};
        state.frameExtents =
            decodeFrameExtents(propertyValues(properties[frameExtentsProperty].get()))
                .value_or(FrameExtents{});
        state.clientSideExtents =
            decodeFrameExtents(propertyValues(properties[clientSideExtentsProperty].get()))
                .value_or(FrameExtents{});
        state.sizeHints = decodeSizeHints(propertyValues(properties[normalHintsProperty].get()));
        state.states = decodeStates(propertyValues(properties[stateProperty].get()), c);
        state.isIconic =
            decodeCardinal(propertyValues(properties[wmStateProperty].get())) == iconicState;
        if (detail == Detail::full)
            decodeFullDetail(state, properties, c);
        result[i].state = std::move(state);
    }
    return result;
}
} // namespace quadrel
