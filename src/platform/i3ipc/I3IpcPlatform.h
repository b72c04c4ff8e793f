#pragma once

#include "platform/i3ipc/I3Screens.h"
#include "platform/i3ipc/I3WindowSystem.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <future>
#include <memory>
#include <optional>

namespace quadrel {

class XcbConnection;

/// The window system and screens of sway, or of i3 on X11, over one IPC socket
/// for requests and, when followed, one for events.
class I3IpcPlatform {
public:
    enum class Events { watched, unwatched };

    /// What opening waits for: the compositor's answer on its socket and,
    /// under i3, a connection to the X display.
    struct Connection {
        std::shared_ptr<I3IpcChannel> channel;
        /// GET_VERSION's answer; none when the compositor did not answer.
        std::optional<QByteArray> version;
        std::shared_ptr<XcbConnection> xConnection;
        std::shared_future<DesktopEntryIndex> entries;
    };

    /// Connects to the compositor's socket and waits at most `timeout` for
    /// its answer, on any thread. `xDisplay` is the X display whose windows'
    /// processes i3 does not name (i3's own display; empty: DISPLAY).
    static Connection connect(const QString& socketPath, const QByteArray& xDisplay,
                              std::chrono::milliseconds timeout);
    /// Opens on the connection made, on the thread it is to live on; waits
    /// for nothing. Null when the compositor did not answer, with `problem`
    /// saying so when the socket was refused.
    static std::unique_ptr<I3IpcPlatform> open(Connection connection, Events events,
                                               QString* problem = nullptr);
    /// Both in one, waiting at most a second.
    static std::unique_ptr<I3IpcPlatform> open(const QString& socketPath,
                                               Events events = Events::watched,
                                               const QByteArray& xDisplay = {},
                                               QString* problem = nullptr);
    ~I3IpcPlatform();

    I3Flavour flavour() const { return m_windowSystem->flavour(); }
    const QString& socketPath() const { return m_channel->socketPath(); }
    /// GET_VERSION's human-readable version.
    const QString& version() const { return m_version; }
    I3WindowSystem& windowSystem() const { return *m_windowSystem; }
    I3Screens& screens() const { return *m_screens; }

private:
    I3IpcPlatform() = default;

    std::shared_ptr<I3IpcChannel> m_channel;
    std::shared_ptr<I3IpcEvents> m_events;
    QString m_version;
    std::unique_ptr<I3WindowSystem> m_windowSystem;
    std::unique_ptr<I3Screens> m_screens;
};

} // namespace quadrel
