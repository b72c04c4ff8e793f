#include "platform/x11/X11ApplicationIdentity.h"

namespace quadrel {

X11ApplicationDescription describeApplication(const X11DesktopSnapshot& snapshot,
                                              std::int32_t processIdentifier,
                                              const DesktopEntryIndex& entries) {
    X11ApplicationDescription description;
    std::optional<DesktopEntry> entry;
    std::optional<QString> className;
    for (xcb_window_t window : snapshot.windowsOf(processIdentifier)) {
        const X11ClientState& state = *snapshot.client(window);
        if (!entry)
            entry = entries.match(state.applicationId, state.windowClass);
        if (!className && state.windowClass && !state.windowClass->className.isEmpty())
            className = state.windowClass->className;
    }
    if (entry) {
        description.identifier = entry->id;
        description.name = entry->name.isEmpty() ? className : entry->name;
    } else if (className) {
        description.identifier = className;
        description.name = className;
    }
    description.icon = snapshot.icons.value(processIdentifier);
    if (!description.icon && entry && !entry->iconName.isEmpty()) {
        auto themed = std::make_shared<ApplicationIcon>();
        themed->themeIconName = entry->iconName;
        description.icon = std::move(themed);
    }
    return description;
}

} // namespace quadrel
