#pragma once

#include "platform/x11/X11Accessibility.h"
#include "platform/x11/X11EventWatcher.h"
#include "platform/x11/X11ScreenProvider.h"
#include "platform/x11/X11Workspace.h"

#include <memory>

namespace quadrel {

/// The X11 implementations of the platform interfaces over one display,
/// wired to one connection, one snapshot cache and one event watcher.
class X11Platform {
public:
    /// Connects to `displayName` (the environment's DISPLAY when empty); null
    /// when no X server answers. `helpLocation` is what "open settings" shows.
    static std::unique_ptr<X11Platform> open(const QByteArray& displayName = {},
                                             const QString& helpLocation = {});
    ~X11Platform();

    const std::shared_ptr<XcbConnection>& connection() const { return m_connection; }
    /// The EWMH window manager, or none when there is none (then nothing can be controlled).
    std::optional<X11WindowManager> windowManager() const;

    X11Accessibility& accessibility() const { return *m_accessibility; }
    X11Workspace& workspace() const { return *m_workspace; }
    X11ScreenProvider& screens() const { return *m_screens; }
    X11EventWatcher& events() const { return *m_watcher; }
    X11SnapshotCache& cache() const { return *m_cache; }

    /// Shared ownership for the services that take these interfaces as shared pointers.
    std::shared_ptr<X11Accessibility> sharedAccessibility() const { return m_accessibility; }
    std::shared_ptr<X11ScreenProvider> sharedScreens() const { return m_screens; }

private:
    X11Platform() = default;

    std::shared_ptr<XcbConnection> m_connection;
    std::shared_ptr<X11SnapshotCache> m_cache;
    std::shared_ptr<X11EventWatcher> m_watcher;
    std::shared_ptr<X11Accessibility> m_accessibility;
    std::unique_ptr<X11Workspace> m_workspace;
    std::shared_ptr<X11ScreenProvider> m_screens;
};

} // namespace quadrel
