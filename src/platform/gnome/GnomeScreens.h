#pragma once

#include "platform/Screens.h"
#include "platform/gnome/GnomeShellNotices.h"
#include "platform/gnome/GnomeShellReadings.h"

#include <QDBusConnection>

#include <optional>

namespace quadrel {

/// GNOME Shell's monitors with their work areas (the top bar and docks left
/// out), as the extension gives them. With notices, the monitors found at
/// the start are kept and read again, without waiting, when the Shell says
/// they changed: nothing here waits on the application's thread. Without,
/// they are read at every call.
class GnomeScreens : public Screens {
    Q_OBJECT

public:
    GnomeScreens(QDBusConnection bus, GnomeShellNotices* notices, const QList<GnomeMonitor>& found,
                 QObject* parent = nullptr);

    QList<ScreenGeometry> screens() const override;
    /// The monitors in the Shell's order, with the primary one marked (and,
    /// read without notices, the one with the focus).
    QList<GnomeMonitor> monitors() const;
    /// The monitors as the extension gives them now, waited for (any thread).
    static std::optional<QList<GnomeMonitor>> readMonitors(const QDBusConnection& bus);

private:
    /// Reads them again without waiting, and tells when they differ.
    void readAgain();

    QDBusConnection m_bus;
    bool m_watched;
    QList<GnomeMonitor> m_kept;
};

} // namespace quadrel
