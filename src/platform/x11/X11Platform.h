#pragma once

#include "platform/x11/X11EventWatcher.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11WindowSystem.h"

#include <future>
#include <memory>
#include <optional>

namespace quadrel {

/// The X11 window system and screens over one display, wired to one
/// connection, one reader and one event watcher.
class X11Platform {
public:
    /// Whether to follow the desktop's changes (a program that only looks
    /// once, such as --diagnose, need not).
    enum class Events { watched, unwatched };

    /// What opening waits for the server for: the connections, made on any
    /// thread (the server may be held by another program meanwhile).
    struct Connections {
        std::shared_ptr<XcbConnection> connection; ///< null when no X server answers
        std::optional<X11EventWatcher::Listening> events;
    };
    static Connections connect(const QByteArray& displayName = {}, Events events = Events::watched);
    /// The platform over connections made: asks the server nothing on the way.
    /// Null without a connection.
    static std::unique_ptr<X11Platform> open(Connections connections);

    /// Connects to `displayName` (the environment's DISPLAY when empty); null
    /// when no X server answers.
    static std::unique_ptr<X11Platform> open(const QByteArray& displayName = {},
                                             Events events = Events::watched);
    ~X11Platform();

    const std::shared_ptr<XcbConnection>& connection() const { return m_connection; }
    const X11DesktopReader& reader() const { return *m_reader; }

    X11WindowSystem& windowSystem() const { return *m_windowSystem; }
    X11Screens& screens() const { return *m_screens; }
    /// The watcher of the desktop's changes; null when opened unwatched.
    X11EventWatcher* events() const { return m_watcher.get(); }

private:
    X11Platform() = default;
    static std::unique_ptr<X11Platform> assemble(Connections connections,
                                                 std::shared_future<DesktopEntryIndex> entries);

    std::shared_ptr<XcbConnection> m_connection;
    std::shared_ptr<const X11DesktopReader> m_reader;
    std::shared_ptr<X11EventWatcher> m_watcher;
    std::unique_ptr<X11WindowSystem> m_windowSystem;
    std::unique_ptr<X11Screens> m_screens;
};

} // namespace quadrel
