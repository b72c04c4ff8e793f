#pragma once

#include "platform/gnome/GnomeScreens.h"
#include "platform/gnome/GnomeWindowSystem.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QString>

#include <memory>

namespace quadrel {

/// The window system and screens of GNOME Shell, through Quadrel's extension
/// on the session bus. Opens whether or not the extension answers yet: until
/// it does, window control is unavailable and says how to turn it on.
class GnomePlatform {
public:
    enum class Events { watched, unwatched };

    /// `xDisplay` is XWayland's display, where X clients name the sizes they
    /// can take (empty: none is read).
    static std::unique_ptr<GnomePlatform> open(QDBusConnection bus, const QByteArray& xDisplay,
                                               Events events = Events::watched);
    ~GnomePlatform();

    GnomeWindowSystem& windowSystem() const { return *m_windowSystem; }
    GnomeScreens& screens() const { return *m_screens; }

private:
    GnomePlatform() = default;

    std::unique_ptr<GnomeWindowSystem> m_windowSystem;
    std::unique_ptr<GnomeScreens> m_screens;
};

} // namespace quadrel
