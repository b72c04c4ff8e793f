#pragma once

#include "platform/RunningApplicationAccessing.h"
#include "platform/x11/DesktopEntryIndex.h"
#include "platform/x11/X11SnapshotCache.h"

#include <functional>

namespace quadrel {

/// The name, identity and policy of an application as its windows describe it.
struct X11ApplicationDescription {
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    SharedApplicationIcon icon;
    ActivationPolicy activationPolicy = ActivationPolicy::prohibited;
};

/// Describes the application of a process from the snapshot of its windows:
/// its identity is the desktop entry its windows name, else their WM_CLASS
/// class (none without WM_CLASS); its icon is the windows' own, else the entry's.
X11ApplicationDescription describeApplication(const X11DesktopSnapshot& snapshot,
                                              std::int32_t processIdentifier,
                                              const DesktopEntryIndex& entries);

/// One process that owns managed windows. Hiding iconifies all its windows,
/// showing activates them again; the requests go to the window manager.
class X11RunningApplication : public RunningApplicationAccessing {
public:
    using ServerTime = std::function<std::optional<xcb_timestamp_t>(Deadline)>;

    X11RunningApplication(std::shared_ptr<X11SnapshotCache> cache, ServerTime serverTime,
                          std::int32_t processIdentifier, X11ApplicationDescription description);

    std::int32_t processIdentifier() const override { return m_processIdentifier; }
    std::optional<QString> bundleIdentifier() const override {
        return m_description.bundleIdentifier;
    }
    std::optional<QString> localizedName() const override { return m_description.localizedName; }
    SharedApplicationIcon icon() const override { return m_description.icon; }
    ActivationPolicy activationPolicy() const override { return m_description.activationPolicy; }
    bool isTerminated() const override;
    bool isHidden() const override;
    bool isActive() const override;
    bool hide() override;
    bool unhide() override;
    bool activate() override;

private:
    std::shared_ptr<const X11DesktopSnapshot> currentSnapshot() const;
    void activateWindow(xcb_window_t window, Deadline deadline) const;

    std::shared_ptr<X11SnapshotCache> m_cache;
    ServerTime m_serverTime;
    std::int32_t m_processIdentifier;
    X11ApplicationDescription m_description;
};

} // namespace quadrel
