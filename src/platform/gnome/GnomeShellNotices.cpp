/*
 * Passes on what two bus names and five extension signals report as Qt signals. The constructor
 * sets its watches first and then asks the bus for both owners without waiting, and changes and
 * answers alike end in ownerSeen. The owner it keeps for the Shell's name is what heard compares
 * each sender with. On a bus that is not connected nothing is watched or asked, and the values
 * handed to the constructor stay.
 */
#include "platform/gnome/GnomeShellNotices.h"

#include "platform/gnome/GnomeShellBus.h"

#include <QDBusPendingCallWatcher>

namespace quadrel {

GnomeShellNotices::GnomeShellNotices(QDBusConnection bus, const QString& shellOwner,
                                     bool ownsCallerName, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_shellOwner(shellOwner)
    , m_ownsCallerName(ownsCallerName) {
    if (!m_bus.isConnected())
        return;
    // Both names' owners, from the bus itself.
    m_names.setConnection(m_bus);
    // Covers a name being taken, given up and handed over; in each case the last argument is the
    // owner now, empty for nobody.
    m_names.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    m_names.addWatchedService(GnomeShellBus::service);
    m_names.addWatchedService(GnomeShellBus::callerName);
    connect(&m_names, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString& name, const QString&, const QString& owner) {
                ownerSeen(name, owner);
            });
    // Sent to Quadrel alone; the sender is checked here.
    for (const char* notice :
         {"Started", "Stopping", "FocusChanged", "WindowClosed", "MonitorsChanged"})
        m_bus.connect(QString(), GnomeShellBus::path, GnomeShellBus::interface,
                      QLatin1String(notice), this, SLOT(heard(QDBusMessage)));
    // What changed between the start and these watches is asked once, not
    // waited for.
    for (const QString& name : {GnomeShellBus::service, GnomeShellBus::callerName}) {
        // Asked after the watch is set, so that a change cannot slip in between the two. The bus
        // answers with an error when nobody owns the name, which ownerSeen gets as an empty owner.
        auto* answer = new QDBusPendingCallWatcher(
            m_bus.asyncCall(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("GetNameOwner"))
                            << name),
            this);
        connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer, name] {
            answer->deleteLater();
            const QDBusMessage reply = answer->reply();
            ownerSeen(name, reply.type() == QDBusMessage::ReplyMessage
                                ? reply.arguments().value(0).toString()
                                : QString());
        });
    }
}

void GnomeShellNotices::ownerSeen(const QString& name, const QString& owner) {
    if (name == GnomeShellBus::service) {
        // Stored before the signal goes out, so that notices from a restarted Shell are accepted
        // from here on. The signal is sent even if the owner is the same as before.
        m_shellOwner = owner;
        emit extensionMayHaveChanged(!owner.isEmpty());
    } else if (name == GnomeShellBus::callerName) {
        // Compared with this connection's unique name, so another owner and no owner both count as
        // lost. If the flag is already true and the answer names this connection, nothing is
        // emitted.
        const bool owned = owner == m_bus.baseService();
        if (owned != std::exchange(m_ownsCallerName, owned))
            emit callerNameChanged(owned);
    }
}

void GnomeShellNotices::heard(const QDBusMessage& message) {
    // The sender is a unique name, which the bus itself fills in. While no Shell is known, every
    // notice is dropped.
    if (m_shellOwner.isEmpty() || message.service() != m_shellOwner)
        return;
    const QString& notice = message.member();
    const QVariantList arguments = message.arguments();
    // Stays 0 when there is not exactly one argument or it is not a number; only FocusChanged and
    // WindowClosed use it.
    const qulonglong window = arguments.size() == 1 ? arguments.front().toULongLong() : 0;
    if (notice == QLatin1String("Started"))
        emit extensionMayHaveChanged(true);
    else if (notice == QLatin1String("Stopping"))
        emit extensionMayHaveChanged(false);
    else if (notice == QLatin1String("FocusChanged"))
        emit focusChanged(window);
    else if (notice == QLatin1String("WindowClosed"))
        emit windowClosed(window);
    else if (notice == QLatin1String("MonitorsChanged"))
        emit monitorsChanged();
}

} // namespace quadrel
