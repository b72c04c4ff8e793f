#include "platform/x11/X11Platform.h"

namespace quadrel {

std::unique_ptr<X11Platform> X11Platform::open(const QByteArray& displayName,
                                               const QString& helpLocation) {
    auto connection = XcbConnection::open(displayName);
    if (!connection)
        return nullptr;
    std::unique_ptr<X11Platform> platform(new X11Platform);
    platform->m_connection = connection;
    platform->m_cache = std::make_shared<X11SnapshotCache>(connection);
    platform->m_watcher = std::make_shared<X11EventWatcher>(*connection);
    X11EventWatcher* watcher = platform->m_watcher.get();
    // The accessibility service may outlive the platform in someone's hands:
    // after that, requests go out with the server's "current time".
    auto serverTime = [weak = std::weak_ptr<X11EventWatcher>(platform->m_watcher)](
                          Deadline deadline) -> std::optional<xcb_timestamp_t> {
        if (auto alive = weak.lock())
            return alive->serverTime(deadline);
        return std::nullopt;
    };
    platform->m_accessibility =
        std::make_shared<X11Accessibility>(connection, platform->m_cache, platform->m_watcher);
    platform->m_workspace = std::make_unique<X11Workspace>(
        platform->m_cache, serverTime, watcher, DesktopEntryIndex::installed(), helpLocation);
    platform->m_screens = std::make_shared<X11ScreenProvider>(platform->m_cache);
    return platform;
}

X11Platform::~X11Platform() {
    // The workspace listens to the watcher; it goes first.
    m_workspace.reset();
    m_watcher.reset();
}

std::optional<X11WindowManager> X11Platform::windowManager() const {
    return m_cache->reader().readWindowManager(std::chrono::steady_clock::now() +
                                               std::chrono::milliseconds(1000));
}

} // namespace quadrel
