#pragma once

#include "platform/x11/X11ClientState.h"
#include "platform/x11/XcbConnection.h"

#include <array>
#include <cstddef>

namespace quadrel {

// The properties read of each client, and how they are decoded.

/// Property reads of one client, in the order of propertyRequest.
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
/// The properties a frame-detail read takes: those before pidProperty.
constexpr std::size_t framePropertyCount = pidProperty;

/// The property to read and how many 32-bit values of it at most.
struct PropertyRequest {
    X11Atom atom;
    xcb_atom_t predefined;
    std::uint32_t maximumValues;
};
PropertyRequest propertyRequest(std::size_t index);

/// The _NET_WM_STATE atoms as X11ClientState's state bits.
unsigned decodeStates(std::span<const std::uint32_t> atoms, const XcbConnection& c);

/// Fills in what a full-detail read adds to a client's state.
void decodeFullDetail(X11ClientState& state,
                      const std::array<XcbReply<xcb_get_property_reply_t>, propertyCount>& p,
                      const XcbConnection& c);

} // namespace quadrel
