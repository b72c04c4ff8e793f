/*
 * Runs a dbus-daemon child on a configuration written to a temporary folder and hands out
 * connections to the address it prints; wherever the constructor returns early, the address stays
 * empty.
 */
#include "PrivateSessionBus.h"

#include <QFile>

namespace quadrel::test {

PrivateSessionBus::PrivateSessionBus() {
    if (!m_folder.isValid())
        return;
    QFile config(m_folder.filePath("bus.conf"));
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
)");
    // Closing writes out what the file still buffers, so the daemon reads the whole configuration.
    config.close();
    m_daemon.start("dbus-daemon",
                   {"--config-file=" + config.fileName(), "--nofork", "--print-address"});
    if (!m_daemon.waitForStarted())
        return;
    // Waits up to ten seconds at a time for a full line. A timeout or the daemon's exit ends the
    // loop, and without any output the address is empty.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

QDBusConnection PrivateSessionBus::connect(const QString& name) const {
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace quadrel::test
