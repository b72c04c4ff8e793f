#pragma once

#include "platform/Screens.h"
#include "platform/WindowSystem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quadrel {

class GnomePlatform;
class I3IpcPlatform;
class KWinPlatform;
class X11Platform;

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

/// Window control on the chosen desktop.
class DesktopPlatform {
public:
    virtual ~DesktopPlatform() = default;
    /// "x11", "i3ipc", or "none".
    virtual QString backend() const = 0;
    virtual WindowSystem& windowSystem() = 0;
    virtual Screens& screens() = 0;
    /// What --diagnose says of the desktop before the windows: tab-separated
    /// facts, one a line, or the one sentence that says why its windows
    /// cannot be controlled.
    struct Description {
        QStringList lines;
        std::optional<QString> problem;
    };
    virtual Description describe() = 0;

    /// The X11 layer, for what only it can give Quadrel's own windows there.
    virtual X11Platform* x11Platform() { return nullptr; }
    /// The i3 IPC layer, likewise.
    virtual I3IpcPlatform* i3Platform() { return nullptr; }
    /// The KWin layer, likewise.
    virtual KWinPlatform* kwinPlatform() { return nullptr; }
    /// GNOME Shell's, likewise.
    virtual GnomePlatform* gnomePlatform() { return nullptr; }
};

/// How the chosen platform is opened.
struct PlatformOptions {
    /// Follow the desktop's changes (a program that looks once need not).
    bool watched = true;
};

/// A platform where windows cannot be controlled: every request fails as
/// unavailable, and `reason` says why.
std::unique_ptr<DesktopPlatform> unavailablePlatform(const QString& reason);

/// Opens the chosen backend; none when it does not answer (the X server or
/// the compositor's socket is not there).
std::unique_ptr<DesktopPlatform> openBackend(const BackendChoice& choice, const SessionFacts& facts,
                                             const PlatformOptions& options);

/// Opens a platform on the application's thread without waiting for the
/// desktop: made by `connectBackend`, once that waited.
using PlatformOpening = std::function<std::unique_ptr<DesktopPlatform>()>;

/// The part of opening the chosen backend that waits for the desktop (an X
/// server another program holds answers nobody), on any thread. What it
/// returns is called on the application's thread and gives what
/// `openBackend` gives.
PlatformOpening connectBackend(const BackendChoice& choice, const SessionFacts& facts,
                               const PlatformOptions& options);

/// The facts of this process's session: its environment and, when i3 may
/// run, the X root window.
SessionFacts readSessionFacts();

} // namespace quadrel
