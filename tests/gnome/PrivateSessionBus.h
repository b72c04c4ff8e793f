#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace quadrel::test {

/// A session bus of the test's own (a dbus-daemon child that starts no
/// services), stopped by its pid when this goes away.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    /// Empty when the bus did not start.
    const QString& address() const { return m_address; }
    /// A connection of its own to the bus, under `name`.
    QDBusConnection connect(const QString& name) const;
    /// The daemon's process, to hold it stopped.
    qint64 processId() const { return m_daemon.processId(); }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

} // namespace quadrel::test
