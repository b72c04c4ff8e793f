#pragma once

#include "platform/Screens.h"
#include "platform/gnome/GnomeShellReadings.h"

#include <QDBusConnection>

#include <optional>

namespace quadrel {

/// GNOME Shell's monitors with their work areas (the top bar and docks left
/// out), as the extension gives them. Kept until it says they changed
/// (unwatched, read at every call).
class GnomeScreens : public Screens {
    Q_OBJECT

public:
    GnomeScreens(QDBusConnection bus, bool watched, QObject* parent = nullptr);

    QList<ScreenGeometry> screens() const override;
    /// The monitors in the Shell's order, with the primary one and the one
    /// with the focus marked.
    QList<GnomeMonitor> monitors() const;

private slots:
    void monitorsChanged();

private:
    QDBusConnection m_bus;
    bool m_watched;
    mutable std::optional<QList<GnomeMonitor>> m_kept;
};

} // namespace quadrel
