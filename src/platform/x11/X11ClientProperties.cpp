#include "platform/x11/X11ClientProperties.h"

#include "platform/x11/PropertyDecoders.h"

#include <algorithm>

namespace quadrel {

namespace {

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

} // namespace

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

} // namespace quadrel
