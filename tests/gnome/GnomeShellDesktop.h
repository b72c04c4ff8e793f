#pragma once

#include "split/Rect.h"
#include "support/DesktopSystem.h"
#include "support/HeadlessSession.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

namespace quadrel::test {

/// Headless GNOME Shell of its own for a test binary (this machine's, or
/// GNOME 48 from the Debian 13 system, as DesktopSystem says), with Quadrel's
/// extension installed in its home and enabled before it starts (and the
/// tests' own eyes: the Shell's unsafe mode, in which Eval answers): a private
/// runtime folder, home and settings, a private session bus and a second
/// private bus standing in for the system bus (the Shell will not start
/// without one). Neither bus starts services of its own. Every process is a
/// direct child, stopped by its pid when the desktop goes away and killed
/// with the test process if that dies.
class GnomeShellDesktop : public HeadlessSession {
public:
    /// The package to install when something needed is missing, else none.
    static std::optional<QString> missingPackage();
    /// The uuid of the flavour of Quadrel's extension this Shell loads.
    QString extensionUuid() const;

    GnomeShellDesktop();
    ~GnomeShellDesktop();

    /// The private session bus, connected for the test.
    QDBusConnection bus() const;
    const QString& busAddress() const { return m_busAddress; }
    /// XWayland's display.
    const QByteArray& xDisplay() const { return m_xDisplay; }
    /// What a client needs in its environment to reach the Shell (Wayland,
    /// XWayland and the session bus).
    QStringList clientEnvironment() const;

    enum class Client { wayland, x11 };
    /// Starts a test window and waits until the Shell lists it.
    Window* startWindow(const QString& appId, const QString& title, Client client = Client::wayland,
                        const QStringList& extra = {});
    /// `count` terminals of one foot server (a light way to many windows);
    /// whether the Shell shows them all in time.
    bool startFootWindows(int count);
    /// Kills a window's client and waits until the Shell drops the window.
    void closeWindow(Window* window);
    /// Closes every window this desktop started.
    void closeAll();

    /// Calls the extension on the Shell's name from the test's connection,
    /// as any client of the bus could (answered while it holds Quadrel's name).
    QDBusMessage call(const QString& method, const QVariantList& arguments = {}) const;
    /// Takes Quadrel's name on the bus for the test's connection, or lets it
    /// go; whether that worked.
    bool holdQuadrelsName(bool hold) const;
    /// The Shell's unique name on the bus.
    QString shellUniqueName() const;
    qint64 shellProcessId() const;
    /// Starts xdg-dbus-proxy in front of the bus with these filter arguments,
    /// as a sandbox would; the address of its socket, empty when it did not start.
    QString startBusProxy(const QStringList& filter);
    /// What the Shell says of the window titled `title`, read through its
    /// Eval, without Quadrel's code. Every window but override-redirect
    /// ones, topmost first: id, title, pid, x, y, width, height, shown,
    /// focused, above, workspace (-1: all), maximizedHorizontally,
    /// maximizedVertically, minimized.
    std::optional<QVariantMap> seen(const QString& title) const;
    /// The same, of the last window the Shell lists that `matches`.
    std::optional<QVariantMap>
    seenWhere(const std::function<bool(const QVariantMap&)>& matches) const;
    /// Every window, as `seen` reads them; none when the Shell did not answer.
    std::optional<QList<QVariantMap>> seenWindows() const;
    /// Gives the window titled `title` the focus, through the Shell's Eval.
    bool activate(const QString& title) const;
    /// Whether the Shell has finished starting up (its top bar in place).
    bool hasStartedUp() const;
    static Rect frameOf(const QVariantMap& window);
    /// Runs `gnome-extensions` against this Shell; whether it succeeded.
    bool extensions(const QStringList& arguments);

    /// Starts the desktop portal as GNOME 48 runs it (xdg-desktop-portal, its
    /// GNOME backend, and Settings' dialog that asks the person about a
    /// program's new global shortcuts), with Quadrel's desktop entry
    /// installed (once; the settings say the person allowed Quadrel's
    /// openPicker on Ctrl+Alt+J); the sentence of what went wrong, empty when it runs.
    QString startPortal();
    /// Runs `script` in the Shell (its Eval); what it returned, as JSON.
    std::optional<QString> evaluate(const QString& script) const;
    /// Presses `keys` (Linux input key codes, e.g. 29 for the left Ctrl)
    /// together on a keyboard of the Shell's own and lets them go; whether
    /// the Shell took them.
    bool pressKeys(const QList<quint32>& keys) const;

private:
    QStringList shellEnvironment() const;
    /// Starts the D-Bus service `name` as its service file says, and waits
    /// until it has its name.
    bool startService(const QString& name, const QStringList& environment);

    DesktopSystem m_system;
    QString m_busAddress;
    QString m_systemBusAddress;
    QByteArray m_xDisplay;
    QString m_xAuthority;
    QProcess* m_shell = nullptr;
    int m_proxies = 0;
    bool m_portalStarted = false;
};

/// The GNOME tests' name for eventuallyTrue.
inline bool untilTrue(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return eventuallyTrue(condition, timeout);
}

} // namespace quadrel::test
