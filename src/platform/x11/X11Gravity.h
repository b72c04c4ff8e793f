#pragma once

#include "platform/x11/PropertyDecoders.h"
#include "split/Rect.h"

#include <cstdint>
#include <utility>

namespace quadrel {

/// Where a ConfigureWindow request must put a client's reference point so
/// that, framed with `extents` and read by the window manager with the
/// client's window gravity (1 NorthWest … 9 SouthEast, 10 Static), its client
/// area lands at `client` (ICCCM 4.1.5).
std::pair<std::int32_t, std::int32_t> gravityPosition(const Rect& client,
                                                      const FrameExtents& extents, int gravity);

} // namespace quadrel
