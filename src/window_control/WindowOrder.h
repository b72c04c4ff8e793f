#pragma once

#include "window_control/WindowDescriptor.h"

#include <QHash>
#include <QList>

#include <cstdint>

namespace quadrel {

/// The order in which the picker lists windows: by how recently their
/// application was active, focused windows first, then by title (or the
/// application's name for a blank title) in the user's collation, with digit
/// runs compared by value and case ignored. Stable: ties keep their order.
void sortWindowsForDisplay(QList<WindowDescriptor>& windows,
                           const QHash<std::int32_t, int>& recencyPositions);

} // namespace quadrel
