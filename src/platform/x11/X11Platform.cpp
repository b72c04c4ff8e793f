/*
 * Opens a display and builds the objects that share its one connection: the reader, the optional
 * watcher, the window system and the screens. The connection is made first, either here or
 * beforehand by the caller through connect(), and both ways end in assemble(), which needs it
 * non-null. Installed applications are read on a thread of their own and passed on as a shared
 * future.
 */
#include "platform/x11/X11Platform.h"

#include <future>

namespace quadrel {

X11Platform::Connections X11Platform::connect(const QByteArray& displayName, Events events) {
    Connections connections;
    connections.connection = XcbConnection::open(displayName);
    // The watcher listens on the name the opened connection reports, since `displayName` may be
    // empty.
    if (connections.connection && events == Events::watched)
        connections.events = X11EventWatcher::listen(connections.connection->displayName());
    return connections;
}

std::unique_ptr<X11Platform> X11Platform::open(const QByteArray& displayName, Events events) {
    // The installed applications are read while the display answers.
    std::shared_future<DesktopEntryIndex> entries =
        std::async(std::launch::async, [] { return DesktopEntryIndex::installed(); }).share();
    Connections connections = connect(displayName, events);
    // Giving up drops the last hold on the std::async future, which waits for its task: a null
    // result still comes only after the applications are read.
    if (!connections.connection)
        return nullptr;
    return assemble(std::move(connections), std::move(entries));
}

std::unique_ptr<X11Platform> X11Platform::open(Connections connections) {
    if (!connections.connection)
        return nullptr;
    return assemble(std::move(connections), std::async(std::launch::async, [] {
                                                return DesktopEntryIndex::installed();
                                            }).share());
}

std::unique_ptr<X11Platform> X11Platform::assemble(Connections connections,
                                                   std::shared_future<DesktopEntryIndex> entries) {
    // The constructor is private, out of reach of std::make_unique.
    std::unique_ptr<X11Platform> platform(new X11Platform);
    platform->m_connection = connections.connection;
    platform->m_reader = std::make_shared<const X11DesktopReader>(connections.connection);
    if (connections.events)
        platform->m_watcher = std::make_shared<X11EventWatcher>(std::move(*connections.events));
    platform->m_windowSystem = std::make_unique<X11WindowSystem>(
        platform->m_reader, platform->m_watcher, std::move(entries));
    platform->m_screens = std::make_unique<X11Screens>(platform->m_reader, platform->m_watcher);
    if (platform->m_watcher)
        QObject::connect(platform->m_watcher.get(), &X11EventWatcher::screensChanged,
                         platform->m_screens.get(), &Screens::screensChanged);
    return platform;
}

X11Platform::~X11Platform() {
    // They listen to the watcher; it goes last.
    m_screens.reset();
    m_windowSystem.reset();
    m_watcher.reset();
}

} // namespace quadrel
