#include "platform/gnome/GnomeScreens.h"

#include "platform/gnome/GnomeShellBus.h"

namespace quadrel {

namespace {
using namespace std::chrono_literals;
constexpr auto requestTimeout = 500ms;
} // namespace

GnomeScreens::GnomeScreens(QDBusConnection bus, bool watched, QObject* parent)
    : Screens(parent)
    , m_bus(std::move(bus))
    , m_watched(watched) {
    if (!m_watched)
        return;
    m_bus.connect(GnomeShellBus::service, GnomeShellBus::path, GnomeShellBus::interface,
                  QStringLiteral("MonitorsChanged"), this, SLOT(monitorsChanged()));
}

void GnomeScreens::monitorsChanged() {
    m_kept.reset();
    emit screensChanged();
}

QList<GnomeMonitor> GnomeScreens::monitors() const {
    if (m_kept && m_watched)
        return *m_kept;
    const auto answer = GnomeShellBus::call(m_bus, QStringLiteral("GetMonitors"), {},
                                            std::chrono::steady_clock::now() + requestTimeout);
    if (!answer)
        return m_kept.value_or(QList<GnomeMonitor>());
    QList<GnomeMonitor> monitors = readGnomeMonitors(answer.value());
    // Which monitor has the focus changes without notice: only a list of
    // the monitors themselves is kept.
    if (!monitors.isEmpty())
        m_kept = monitors;
    return monitors;
}

QList<ScreenGeometry> GnomeScreens::screens() const {
    return screenGeometries(monitors());
}

} // namespace quadrel
