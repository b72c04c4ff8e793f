#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quadrel {

/// What the session says about the desktop it runs, as the environment (and,
/// for i3, the X root window) give it.
struct SessionFacts {
    /// QUADREL_BACKEND: a backend asked for by name (tests, bug reports).
    QString requestedBackend;
    QByteArray x11Display;
    QString waylandDisplay;
    /// XDG_SESSION_TYPE.
    QString sessionType;
    /// XDG_CURRENT_DESKTOP.
    QString currentDesktop;
    /// SWAYSOCK.
    QString swaySocket;
    /// I3SOCK, else the I3_SOCKET_PATH property of the X root window.
    QString i3Socket;
    /// A socket named by the session that nothing listens at (left out of
    /// the two above).
    QString silentSocket;
    /// DBUS_SESSION_BUS_ADDRESS, else the bus in XDG_RUNTIME_DIR.
    QString sessionBus;

    bool isWayland() const {
        return !waylandDisplay.isEmpty() || sessionType == QLatin1String("wayland");
    }
    friend bool operator==(const SessionFacts&, const SessionFacts&) = default;
};

/// The backend that fits a session, and why, in one plain sentence.
struct BackendChoice {
    /// "x11", "i3ipc", …; empty when none fits.
    QString backend;
    /// Why it was chosen, or (with no backend) why none fits, naming the
    /// desktop found and what window control would need there.
    QString reason;

    bool fits() const { return !backend.isEmpty(); }
    friend bool operator==(const BackendChoice&, const BackendChoice&) = default;
};

/// The names of the backends, in the order they are tried.
QStringList backendNames();

/// The backend for these facts: QUADREL_BACKEND's when it names one that can
/// work here, else the first that fits.
BackendChoice chooseBackend(const SessionFacts& facts);

/// The facts of this process's session: its environment and, when i3 may
/// run, the X root window.
SessionFacts readSessionFacts();

} // namespace quadrel
