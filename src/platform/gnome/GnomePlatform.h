#pragma once

#include "platform/gnome/GnomeScreens.h"
#include "platform/gnome/GnomeShellBus.h"
#include "platform/gnome/GnomeShellNotices.h"
#include "platform/gnome/GnomeWindowSystem.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QString>

#include <memory>

namespace quadrel {

/// The window system and screens of GNOME Shell, through Quadrel's extension
/// on the session bus. Opens whether or not the extension answers yet: until
/// it does, window control is unavailable and says how to turn it on.
///
/// The connection that calls the extension must own Quadrel's name: the
/// extension answers its owner alone. Opening is in two steps: `connect`
/// asks for the name and reads what the Shell has (it waits for the bus and
/// the Shell: off the application's thread), `open` builds the platform
/// from that on the application's thread without waiting for anyone.
class GnomePlatform {
public:
    enum class Events { watched, unwatched };

    /// What `connect` found.
    struct Connected {
        QDBusConnection bus{QString()};
        bool ownsCallerName = false;
        bool extensionAnswers = false;
        /// The Shell's unique name; empty when none runs.
        QString shellOwner;
        /// The version the Shell names itself by; empty when it did not say.
        QString shellVersion;
        QList<GnomeMonitor> monitors;
    };

    /// Asks for Quadrel's name on `bus` (for as long as Quadrel runs when
    /// `events` are watched, else briefly) and reads what the Shell has.
    /// Waits for the bus and the Shell: any thread.
    static Connected connect(QDBusConnection bus, Events events);
    /// `xDisplay` is XWayland's display, where X clients name the sizes they
    /// can take (empty: none is read). The application's thread; waits for
    /// nobody.
    static std::unique_ptr<GnomePlatform> open(Connected connected, const QByteArray& xDisplay,
                                               Events events = Events::watched);
    /// Both steps at once.
    static std::unique_ptr<GnomePlatform> open(QDBusConnection bus, const QByteArray& xDisplay,
                                               Events events = Events::watched);
    ~GnomePlatform();

    GnomeWindowSystem& windowSystem() const { return *m_windowSystem; }
    GnomeScreens& screens() const { return *m_screens; }

private:
    GnomePlatform() = default;

    /// First in, last out: the others follow it.
    std::unique_ptr<GnomeShellNotices> m_notices;
    std::unique_ptr<GnomeWindowSystem> m_windowSystem;
    std::unique_ptr<GnomeScreens> m_screens;
};

} // namespace quadrel
