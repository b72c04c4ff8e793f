#include "platform/x11/X11DesktopReader.h"

#include <QSet>

#include <xcb/res.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace quadrel {

namespace {

// Property reads of one client, in the order of the table below.
enum ClientProperty : std::size_t {
    frameExtentsProperty,
    clientSideExtentsProperty,
    normalHintsProperty,
    stateProperty,
    wmStateProperty,
    // Only in full detail:
    pidProperty,
    classProperty,
    applicationIdProperty,
    desktopFileProperty,
    netNameProperty,
    nameProperty,
    typeProperty,
    transientProperty,
    allowedActionsProperty,
    strutPartialProperty,
    strutProperty,
    desktopProperty,
    propertyCount
};
constexpr std::size_t framePropertyCount = pidProperty;

struct PropertyRequest {
    X11Atom atom;
    xcb_atom_t predefined;
    std::uint32_t maximumValues;
};

PropertyRequest propertyRequest(std::size_t index) {
    switch (static_cast<ClientProperty>(index)) {
    case frameExtentsProperty:
        return {X11Atom::_NET_FRAME_EXTENTS, 0, 4};
    case clientSideExtentsProperty:
        return {X11Atom::_GTK_FRAME_EXTENTS, 0, 4};
    case normalHintsProperty:
        return {X11Atom::count, XCB_ATOM_WM_NORMAL_HINTS, 18};
    case stateProperty:
        return {X11Atom::_NET_WM_STATE, 0, 32};
    case wmStateProperty:
        return {X11Atom::WM_STATE, 0, 2};
    case pidProperty:
        return {X11Atom::_NET_WM_PID, 0, 1};
    case classProperty:
        return {X11Atom::count, XCB_ATOM_WM_CLASS, 256};
    case applicationIdProperty:
        return {X11Atom::_GTK_APPLICATION_ID, 0, 64};
    case desktopFileProperty:
        return {X11Atom::_KDE_NET_WM_DESKTOP_FILE, 0, 64};
    case netNameProperty:
        return {X11Atom::_NET_WM_NAME, 0, 2048};
    case nameProperty:
        return {X11Atom::count, XCB_ATOM_WM_NAME, 2048};
    case typeProperty:
        return {X11Atom::_NET_WM_WINDOW_TYPE, 0, 16};
    case transientProperty:
        return {X11Atom::count, XCB_ATOM_WM_TRANSIENT_FOR, 1};
    case allowedActionsProperty:
        return {X11Atom::_NET_WM_ALLOWED_ACTIONS, 0, 64};
    case strutPartialProperty:
        return {X11Atom::_NET_WM_STRUT_PARTIAL, 0, 12};
    case strutProperty:
        return {X11Atom::_NET_WM_STRUT, 0, 4};
    case desktopProperty:
        return {X11Atom::_NET_WM_DESKTOP, 0, 1};
    case propertyCount:
        break;
    }
    return {X11Atom::count, XCB_ATOM_NONE, 0};
}

struct ClientCookies {
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    std::array<xcb_get_property_cookie_t, propertyCount> properties;
};

unsigned decodeStates(std::span<const std::uint32_t> atoms, const XcbConnection& c) {
    unsigned states = 0;
    for (std::uint32_t atom : atoms) {
        if (atom == c.atom(X11Atom::_NET_WM_STATE_HIDDEN))
            states |= hiddenState;
        else if (atom == c.atom(X11Atom::_NET_WM_STATE_FULLSCREEN))
            states |= fullscreenState;
        else if (atom == c.atom(X11Atom::_NET_WM_STATE_MAXIMIZED_VERT))
            states |= maximizedVerticalState;
        else if (atom == c.atom(X11Atom::_NET_WM_STATE_MAXIMIZED_HORZ))
            states |= maximizedHorizontalState;
        else if (atom == c.atom(X11Atom::_NET_WM_STATE_SHADED))
            states |= shadedState;
        else if (atom == c.atom(X11Atom::_NET_WM_STATE_SKIP_TASKBAR))
            states |= skipTaskbarState;
    }
    return states;
}

// EWMH: the first type in the list that we understand counts.
std::optional<X11WindowKind> decodeKind(std::span<const std::uint32_t> atoms,
                                        const XcbConnection& c) {
    for (std::uint32_t atom : atoms) {
        if (atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_NORMAL))
            return X11WindowKind::normal;
        if (atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_DIALOG))
            return X11WindowKind::dialog;
        if (atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_UTILITY) ||
            atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_TOOLBAR) ||
            atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_MENU) ||
            atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_SPLASH))
            return X11WindowKind::floating;
        if (atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_DOCK))
            return X11WindowKind::dock;
        if (atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_DESKTOP))
            return X11WindowKind::desktop;
        if (atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_NOTIFICATION) ||
            atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_POPUP_MENU) ||
            atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_DROPDOWN_MENU) ||
            atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_TOOLTIP) ||
            atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_COMBO) ||
            atom == c.atom(X11Atom::_NET_WM_WINDOW_TYPE_DND))
            return X11WindowKind::ephemeral;
    }
    return std::nullopt;
}

bool contains(std::span<const std::uint32_t> values, xcb_atom_t atom) {
    return std::find(values.begin(), values.end(), atom) != values.end();
}

void decodeFullDetail(X11ClientState& state,
                      const std::array<XcbReply<xcb_get_property_reply_t>, propertyCount>& p,
                      const XcbConnection& c) {
    auto values = [&](ClientProperty index) { return propertyValues(p[index].get()); };
    auto present = [&](ClientProperty index) {
        return p[index] && p[index]->type != XCB_ATOM_NONE;
    };
    if (auto pid = decodeCardinal(values(pidProperty)); pid && *pid > 0 && *pid <= 0x7fffffff)
        state.declaredProcessIdentifier = static_cast<std::int32_t>(*pid);
    state.windowClass = decodeWindowClass(propertyBytes(p[classProperty].get()));
    for (ClientProperty idProperty : {applicationIdProperty, desktopFileProperty}) {
        if (state.applicationId.isEmpty())
            state.applicationId = cleanedText(
                QString::fromUtf8(QByteArray(propertyBytes(p[idProperty].get()).data(),
                                             qsizetype(propertyBytes(p[idProperty].get()).size()))),
                maximumClassLength);
    }
    std::optional<std::span<const char>> netName;
    if (present(netNameProperty))
        netName = propertyBytes(p[netNameProperty].get());
    std::optional<std::span<const char>> name;
    if (present(nameProperty))
        name = propertyBytes(p[nameProperty].get());
    state.title = decodeTitle(
        netName, name, p[nameProperty] && p[nameProperty]->type == c.atom(X11Atom::UTF8_STRING));
    if (auto kind = decodeKind(values(typeProperty), c)) {
        state.kind = *kind;
        state.hasWindowType = true;
    }
    if (auto parent = decodeCardinal(values(transientProperty)))
        state.transientFor = *parent;
    if (present(allowedActionsProperty)) {
        state.canMove =
            contains(values(allowedActionsProperty), c.atom(X11Atom::_NET_WM_ACTION_MOVE));
        state.canResize =
            contains(values(allowedActionsProperty), c.atom(X11Atom::_NET_WM_ACTION_RESIZE));
    }
    state.strut = decodeStrut(values(strutPartialProperty));
    if (!state.strut)
        state.strut = decodeStrut(values(strutProperty));
    state.desktop = decodeCardinal(values(desktopProperty));
}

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

X11DesktopReader::CreatorRequest X11DesktopReader::requestCreators() const {
    const XcbConnection& c = *m_connection;
    CreatorRequest request;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c.get(), &xcb_res_id);
    if (!extension || !extension->present)
        return request;
    request.clients = xcb_res_query_clients(c.get());
    // Client 0 stands for every client: one request answers for all of them.
    const xcb_res_client_id_spec_t everyClient{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    request.processes = xcb_res_query_client_ids(c.get(), 1, &everyClient);
    c.noteBatchSent(request.processes->sequence);
    return request;
}

std::optional<X11ClientOwners> X11DesktopReader::readCreators(const CreatorRequest& request,
                                                              Deadline deadline) const {
    if (!request.clients || !request.processes)
        return std::nullopt;
    const XcbConnection& c = *m_connection;
    auto clients = c.reply<xcb_res_query_clients_reply_t>(*request.clients, deadline);
    auto processes = c.reply<xcb_res_query_client_ids_reply_t>(*request.processes, deadline);
    if (!clients || !processes)
        return std::nullopt;
    X11ClientOwners owners;
    auto client = xcb_res_query_clients_clients_iterator(clients.reply.get());
    for (; client.rem && owners.clients.size() < 4096; xcb_res_client_next(&client))
        owners.clients.push_back({client.data->resource_base, client.data->resource_mask});
    auto id = xcb_res_query_client_ids_ids_iterator(processes.reply.get());
    for (; id.rem; xcb_res_client_id_value_next(&id)) {
        if (!(id.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
            xcb_res_client_id_value_value_length(id.data) < 1)
            continue;
        const std::uint32_t pid = *xcb_res_client_id_value_value(id.data);
        if (pid > 0 && pid <= 0x7fffffff)
            owners.processes.insert(id.data->spec.client, static_cast<std::int32_t>(pid));
    }
    return owners;
}

std::optional<std::int32_t> X11ClientOwners::processOf(xcb_window_t window) const {
    for (const auto& [base, mask] : clients) {
        if ((window & ~mask) != base)
            continue;
        if (auto pid = processes.constFind(base); pid != processes.cend())
            return *pid;
        // A client of another machine: all its windows share a stand-in
        // that no local process can have.
        return -static_cast<std::int32_t>((base >> 16) & 0x7fff) - 1;
    }
    return std::nullopt;
}

std::vector<std::optional<ApplicationIcon>>
X11DesktopReader::readIcons(const QList<xcb_window_t>& windows, Deadline deadline) const {
    std::vector<std::optional<ApplicationIcon>> icons;
    icons.reserve(std::size_t(windows.size()));
    std::uint64_t bytesRead = 0;
    for (qsizetype first = 0; first < windows.size() && bytesRead < maximumIconBytesPerRead;
         first += iconBatch) {
        std::vector<std::optional<ApplicationIcon>> batch =
            readIconBatch(windows.mid(first, iconBatch), deadline, bytesRead);
        std::move(batch.begin(), batch.end(), std::back_inserter(icons));
    }
    return icons;
}

std::vector<std::optional<ApplicationIcon>>
X11DesktopReader::readIconBatch(const QList<xcb_window_t>& windows, Deadline deadline,
                                std::uint64_t& bytesRead) const {
    const XcbConnection& c = *m_connection;
    const auto length = [](const XcbResult<xcb_get_property_reply_t>& reply) {
        return reply ? std::uint64_t(std::max(xcb_get_property_value_length(reply.reply.get()), 0))
                     : 0;
    };
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows)
        cookies.push_back(
            requestProperty(c, window, c.atom(X11Atom::_NET_WM_ICON), maximumIconValues));
    if (!cookies.empty())
        c.noteBatchSent(cookies.back().sequence);
    std::vector<std::optional<ApplicationIcon>> icons;
    icons.reserve(windows.size());
    // Icons past a large one that did not fit in the first read: read on after it.
    std::vector<std::pair<size_t, xcb_get_property_cookie_t>> rest;
    for (size_t i = 0; i < cookies.size(); ++i) {
        auto reply = c.reply<xcb_get_property_reply_t>(cookies[i], deadline);
        bytesRead += length(reply);
        const auto values = propertyValues(reply.reply.get());
        icons.push_back(decodeIcon(values));
        const auto resume = iconReadResumesAt(values);
        if (reply && reply.reply->bytes_after > 0 && resume && *resume <= 0xffffffffu)
            rest.emplace_back(i, xcb_get_property(c.get(), 0, windows[qsizetype(i)],
                                                  c.atom(X11Atom::_NET_WM_ICON),
                                                  XCB_GET_PROPERTY_TYPE_ANY, std::uint32_t(*resume),
                                                  maximumIconValues));
    }
    if (!rest.empty())
        c.noteBatchSent(rest.back().second.sequence);
    for (const auto& [index, cookie] : rest) {
        auto reply = c.reply<xcb_get_property_reply_t>(cookie, deadline);
        bytesRead += length(reply);
        icons[index] = mergedIcon(icons[index], decodeIcon(propertyValues(reply.reply.get())));
    }
    return icons;
}

} // namespace quadrel
