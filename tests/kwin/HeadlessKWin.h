#pragma once

#include "split/Rect.h"
#include "support/DesktopSystem.h"
#include "support/HeadlessSession.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>

namespace quadrel::test {

/// Headless KWin of its own for one test: a private session bus, a runtime
/// folder and configuration of its own, XWayland, and window decorations.
/// The installed kwin_wayland carries a file capability that cannot be
/// granted here; a copy of it runs instead. KWin comes from this machine or
/// from the Debian 13 system (Plasma 6), as DesktopSystem says. Every process is a direct
/// child, killed by its pid when the desktop goes away and with the test
/// process if that dies.
class HeadlessKWin : public HeadlessSession {
public:
    /// The package to install when something is missing, else none.
    static std::optional<QString> missingPackage();

    enum class XWayland { started, none };
    /// With the portal, KWin binds global shortcuts (its kglobalaccel), the
    /// desktop portal and its KDE backend run on the session bus as Plasma
    /// has them, and pressKeys() works. Plasma 6 only: Plasma 5.27's portal
    /// binds no shortcuts.
    enum class Portal { none, started };
    explicit HeadlessKWin(XWayland xwayland = XWayland::started, Portal portal = Portal::none);
    ~HeadlessKWin();

    /// Kills KWin and starts another in its place (as Plasma does when KWin
    /// crashes); whether it answers on the bus. Its clients go with the first.
    bool restartCompositor();
    /// KWin's process, to hold it (SIGSTOP) and let it go.
    qint64 compositorPid() const { return m_compositorPid; }

    /// The KWin release this desktop runs: "5.27" (this machine) or "6.3"
    /// (Plasma 6, from the Debian 13 system).
    QString release() const { return m_system.isCurrent() ? "6.3" : "5.27"; }
    /// The version of the scripting interface that release offers.
    int scriptingApi() const { return m_system.isCurrent() ? 6 : 5; }

    const QString& busAddress() const { return m_busAddress; }
    /// XWayland's display (":N"); empty without XWayland.
    const QString& xDisplay() const { return m_xDisplay; }
    /// The Wayland socket, by its whole path.
    QString waylandSocketPath() const { return runtime() + "/" + m_socket; }
    /// The runtime folder of the session's clients.
    QString runtimeFolder() const { return runtime(); }
    /// What a client needs in its environment: Wayland, the bus, XWayland (if any).
    QStringList clientEnvironment() const;

    /// Starts a Qt test window on Wayland (or, with `x11`, through XWayland)
    /// and waits until it has drawn its first size; `extra` are more of its arguments.
    Window* startWindow(const QString& appId, const QString& title, bool x11 = false,
                        const QStringList& extra = {});
    /// Starts any program as a client with the desktop's environment.
    QProcess* startClient(const QString& program, const QStringList& arguments);
    /// Kills a client.
    void stop(QProcess* process);

    /// Presses `keys` (Linux input key codes) together on KWin's keyboard and
    /// lets them go; the sentence of what went wrong, empty on success.
    QString pressKeys(const QList<quint32>& keys) const;
    /// The actions KDE's global shortcuts registry (kglobalaccel, inside
    /// KWin) has in force for a program now: of the components whose
    /// programs are running.
    QStringList activeGlobalShortcuts() const;

    /// What KWin itself says of a window (getWindowInfo), read without Quadrel's code.
    QVariantMap windowInfo(const QString& uuid);
    /// The frame KWin gives in windowInfo().
    std::optional<Rect> frameOf(const QString& uuid);

private:
    QStringList baseEnvironment() const;
    /// Starts KWin and waits until it answers on the bus; the sentence of what went wrong.
    QString startCompositor();
    /// Starts the desktop portal and its KDE backend; the sentence of what went wrong.
    QString startPortal();
    /// Starts the D-Bus service `name` of the Debian 13 system as its
    /// service file says, and waits until it has its name.
    bool startService(const QString& name, const QStringList& environment);

    DesktopSystem m_system;
    bool m_portal = false;
    QString m_busAddress;
    QString m_socket;
    QString m_xDisplay;
    QStringList m_compositorArguments;
    QProcess* m_compositor = nullptr;
    qint64 m_compositorPid = 0;
    std::unique_ptr<QDBusConnection> m_bus;
};

} // namespace quadrel::test
