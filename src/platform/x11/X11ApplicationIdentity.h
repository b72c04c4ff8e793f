#pragma once

#include "platform/shared/DesktopEntryIndex.h"
#include "platform/x11/X11DesktopSnapshot.h"

#include <optional>

namespace quadrel {

/// The name and identity of an application as its windows describe it.
struct X11ApplicationDescription {
    std::optional<QString> identifier;
    std::optional<QString> name;
    SharedApplicationIcon icon;
};

/// Describes the application of a process from the snapshot of its windows:
/// its identity is the desktop entry its windows name, else their WM_CLASS
/// class (none without WM_CLASS); its icon is the windows' own, else the entry's.
X11ApplicationDescription describeApplication(const X11DesktopSnapshot& snapshot,
                                              std::int32_t processIdentifier,
                                              const DesktopEntryIndex& entries);

} // namespace quadrel
