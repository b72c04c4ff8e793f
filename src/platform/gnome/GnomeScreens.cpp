/*
 * Serves the monitors in one of two ways, fixed at construction. With notices, `monitors` returns
 * a kept list, and signals from the notices start `readAgain`, whose reply replaces the list and
 * emits `screensChanged` if it differs. Without them, each call to `monitors` blocks on a fresh
 * reading.
 */
#include "platform/gnome/GnomeScreens.h"

#include "platform/gnome/GnomeShellBus.h"

#include <QDBusPendingCallWatcher>

namespace quadrel {

namespace {
using namespace std::chrono_literals;
constexpr auto requestTimeout = 500ms;
} // namespace

GnomeScreens::GnomeScreens(QDBusConnection bus, GnomeShellNotices* notices,
                           const QList<GnomeMonitor>& found, QObject* parent)
    : Screens(parent)
    , m_bus(std::move(bus))
    , m_watched(notices != nullptr)
    , m_kept(found) {
    if (!notices)
        return;
    connect(notices, &GnomeShellNotices::monitorsChanged, this, &GnomeScreens::readAgain);
    // None were read while the extension did not answer Quadrel.
    connect(notices, &GnomeShellNotices::extensionMayHaveChanged, this, [this](bool mayAnswer) {
        if (mayAnswer)
            readAgain();
    });
    connect(notices, &GnomeShellNotices::callerNameChanged, this, [this](bool owned) {
        if (owned)
            readAgain();
    });
}

// No value means the call failed, which differs from an answer that lists no monitors.
std::optional<QList<GnomeMonitor>> GnomeScreens::readMonitors(const QDBusConnection& bus) {
    const auto answer = GnomeShellBus::call(bus, QStringLiteral("GetMonitors"), {},
                                            std::chrono::steady_clock::now() + requestTimeout);
    if (!answer)
        return std::nullopt;
    return readGnomeMonitors(answer.value());
}

void GnomeScreens::readAgain() {
    // Nobody waits for the answer: a busy Shell is given the bus's own time.
    auto* answer = new QDBusPendingCallWatcher(
        m_bus.asyncCall(GnomeShellBus::message(QStringLiteral("GetMonitors"), {})), this);
    // The watcher is a child of this object and the handler is bound to it, so a reply that comes
    // after its destruction runs nothing.
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer] {
        // The watcher is still emitting its signal here, so its deletion is left to the event
        // loop.
        answer->deleteLater();
        const QDBusMessage reply = answer->reply();
        if (reply.type() != QDBusMessage::ReplyMessage)
            return;
        QList<GnomeMonitor> monitors = readGnomeMonitors(reply.arguments());
        // Which monitor has the focus changes without notice: only the
        // monitors themselves count.
        for (GnomeMonitor& monitor : monitors)
            monitor.current = false;
        // An empty reading does not replace the kept list: the last known monitors stay in use.
        if (monitors.isEmpty() || monitors == m_kept)
            return;
        m_kept = std::move(monitors);
        emit screensChanged();
    });
}

QList<GnomeMonitor> GnomeScreens::monitors() const {
    if (m_watched)
        return m_kept;
    // A failed reading becomes an empty list here, so callers cannot tell it from a Shell without
    // monitors.
    return readMonitors(m_bus).value_or(QList<GnomeMonitor>());
}

QList<ScreenGeometry> GnomeScreens::screens() const {
    return screenGeometries(monitors());
}

} // namespace quadrel
