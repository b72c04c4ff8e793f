#pragma once

#include "platform/i3ipc/I3Screens.h"
#include "platform/i3ipc/I3WindowSystem.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace quadrel {

/// The window system and screens of sway, or of i3 on X11, over one IPC socket
/// for requests and, when followed, one for events.
class I3IpcPlatform {
public:
    enum class Events { watched, unwatched };

    /// Connects to the compositor's socket; null when nothing answers there.
    /// `xDisplay` is the X display whose windows' processes i3 does not name
    /// (i3's own display; empty: DISPLAY).
    static std::unique_ptr<I3IpcPlatform> open(const QString& socketPath,
                                               Events events = Events::watched,
                                               const QByteArray& xDisplay = {});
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
