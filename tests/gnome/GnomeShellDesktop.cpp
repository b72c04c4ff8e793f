#include "GnomeShellDesktop.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace quadrel::test {

namespace {

using namespace std::chrono_literals;

/// The flavour of Quadrel's extension the Shell runs: this machine's, or
/// the ES-module one under GNOME 45 and later, from the build, or the folder
/// QUADREL_TEST_GNOME_EXTENSION names. Its folder is named by its UUID.
QString extensionFolder(const DesktopSystem& system) {
    // Another copy of it, such as the one a package installs, when asked.
    if (const QString other = qEnvironmentVariable("QUADREL_TEST_GNOME_EXTENSION");
        !other.isEmpty())
        return other;
    return system.isCurrent() ? QStringLiteral(QUADREL_GNOME_CURRENT_EXTENSION_DIR)
                              : QStringLiteral(QUADREL_GNOME_EXTENSION_DIR);
}
const QString eyesUuid = QStringLiteral("quadrel-test-eyes@quadrel.github.io");
const QString quadrelsName = QStringLiteral("io.github.quadrel.Quadrel");

/// The windows as the Shell has them, topmost first, as JSON.
constexpr char listingScript[] = R"((() => {
    const active = global.workspace_manager.get_active_workspace();
    const windows = global.display.sort_windows_by_stacking(
        global.display.list_all_windows().filter(w => !w.is_override_redirect())).reverse();
    return JSON.stringify(windows.map(w => {
        const frame = w.get_frame_rect();
        const actor = w.get_compositor_private();
        const workspace = w.get_workspace();
        const maximized = w.get_maximized();
        return {
            id: w.get_id(), title: w.get_title() || '', pid: w.get_pid(),
            x: frame.x, y: frame.y, width: frame.width, height: frame.height,
            shown: actor !== null && actor.visible,
            focused: global.display.focus_window === w,
            above: w.above === true,
            workspace: w.is_on_all_workspaces() || !workspace ? -1 : workspace.index(),
            maximizedHorizontally: (maximized & 1) !== 0,
            maximizedVertically: (maximized & 2) !== 0,
            minimized: w.minimized,
        };
    }));
})())";

/// A bus that starts nothing itself: whatever runs on it is a child of the test.
constexpr char busConfiguration[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

/// The Shell's settings before it starts: the extension enabled, no
/// animations (a window maximized or minimized takes its frame at once), and
/// what a person allowed once in Settings' dialog for the portal's global
/// shortcuts: Quadrel's openPicker on Ctrl+Alt+J (its other shortcuts are new).
QByteArray settingsKeyfile(const QString& extensionUuid) {
    return "[org/gnome/shell]\nenabled-extensions=['" + extensionUuid.toUtf8() + "', '" +
           eyesUuid.toUtf8() +
           "']\nwelcome-dialog-last-shown-version='999'\n\n"
           "[org/gnome/desktop/interface]\nenable-animations=false\n\n"
           "[org/gnome/settings-daemon/global-shortcuts]\napplications=['" QUADREL_APP_ID
           "']\n\n[org/gnome/settings-daemon/global-shortcuts/" QUADREL_APP_ID
           "]\nshortcuts=[('openPicker', {'shortcuts': <['<Control><Alt>j']>, "
           "'description': <'Open the picker'>})]\n";
}

bool copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    for (const QString& name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + u'/' + name, to + u'/' + name))
            return false;
    return true;
}

} // namespace

std::optional<QString> GnomeShellDesktop::missingPackage() {
    if (const DesktopSystem system = DesktopSystem::fromEnvironment(); system.isCurrent()) {
        if (!system.skipReason().isEmpty())
            return system.skipReason();
        return std::nullopt;
    }
    for (const auto& [program, package] : {std::pair{"gnome-shell", "gnome-shell"},
                                           {"dbus-daemon", "dbus"},
                                           {"Xwayland", "xwayland"},
                                           {"gnome-extensions", "gnome-shell"}})
        if (QStandardPaths::findExecutable(program).isEmpty())
            return QString::fromLatin1(package);
    return std::nullopt;
}

QString GnomeShellDesktop::extensionUuid() const {
    // The Shell loads an extension from the folder its uuid names.
    return QFileInfo(extensionFolder(m_system)).fileName();
}

GnomeShellDesktop::GnomeShellDesktop()
    : m_system(DesktopSystem::fromEnvironment()) {
    if (!m_error.isEmpty())
        return;
    if (!m_system.error().isEmpty()) {
        m_error = m_system.error();
        return;
    }
    const QString eyes =
        QStringLiteral(QUADREL_GNOME_TEST_EYES_DIR) +
        (m_system.isCurrent() ? QStringLiteral("/modern") : QStringLiteral("/legacy"));
    if (!copyFolder(extensionFolder(m_system),
                    filePath("home/.local/share/gnome-shell/extensions/" + extensionUuid())) ||
        !copyFolder(eyes, filePath("home/.local/share/gnome-shell/extensions/" + eyesUuid))) {
        m_error = "could not install the extension";
        return;
    }
    QDir().mkpath(filePath("home/.config/glib-2.0/settings"));
    QFile keyfile(filePath("home/.config/glib-2.0/settings/keyfile"));
    QFile config(filePath("bus.conf"));
    if (!keyfile.open(QIODevice::WriteOnly) ||
        keyfile.write(settingsKeyfile(extensionUuid())) <= 0 ||
        !config.open(QIODevice::WriteOnly) || config.write(busConfiguration) <= 0) {
        m_error = "could not write the settings";
        return;
    }
    keyfile.close();
    config.close();
    const QStringList busArguments{"--config-file=" + filePath("bus.conf")};
    m_busAddress = startBus(busArguments);
    m_systemBusAddress = startBus(busArguments);
    if (m_busAddress.isEmpty() || m_systemBusAddress.isEmpty()) {
        m_error = "the buses did not start";
        return;
    }
    const QStringList shell = m_system.command(
        "gnome-shell", {"--wayland", "--headless", "--virtual-monitor", "1920x1080",
                        "--wayland-display", "quadrel-test", "--sm-disable"});
    m_shell = spawn(shell.front(), shell.mid(1), shellEnvironment());
    if (!m_shell) {
        m_error = "gnome-shell did not start";
        return;
    }
    // It stops its XWayland when asked to end.
    stopGently(m_shell);
    // Ready once the extension answers, the Shell shows what it has, and it
    // has finished starting up: its top bar takes its place in the usable
    // area only then, and a test placing windows before would see it move.
    if (!untilTrue(
            [&] {
                return m_shell->state() == QProcess::Running &&
                       call("GetVersion").type() == QDBusMessage::ReplyMessage &&
                       seenWindows().has_value() && hasStartedUp();
            },
            60s)) {
        m_error = "the extension or the Shell's Eval did not answer on the Shell's bus";
        return;
    }
    // XWayland's display and authority file, from the command line the Shell gave it.
    QStringList xwayland;
    if (!untilTrue(
            [&] {
                return !(xwayland = childCommandLine(m_shell->processId(), "Xwayland")).isEmpty();
            },
            20s)) {
        m_error = "XWayland did not start";
        return;
    }
    const qsizetype auth = xwayland.indexOf("-auth");
    if (xwayland.size() < 2 || !xwayland[1].startsWith(u':') || auth < 0 ||
        auth + 1 >= xwayland.size()) {
        m_error = "XWayland started without a display and authority file";
        return;
    }
    m_xDisplay = xwayland[1].toLocal8Bit();
    m_xAuthority = xwayland[auth + 1];
    // What Quadrel has in a GNOME session: the key to XWayland.
    qputenv("XAUTHORITY", QFile::encodeName(m_xAuthority));
}

GnomeShellDesktop::~GnomeShellDesktop() {
    QDBusConnection::disconnectFromBus(QStringLiteral("quadrel-test-%1").arg(quintptr(this)));
}

QStringList GnomeShellDesktop::shellEnvironment() const {
    return {"HOME=" + filePath("home"),
            "XDG_RUNTIME_DIR=" + runtime(),
            "XDG_CONFIG_HOME=" + filePath("home/.config"),
            "DBUS_SESSION_BUS_ADDRESS=" + m_busAddress,
            "DBUS_SYSTEM_BUS_ADDRESS=" + m_systemBusAddress,
            "GSETTINGS_BACKEND=keyfile",
            "NO_AT_BRIDGE=1"};
}

QStringList GnomeShellDesktop::clientEnvironment() const {
    return {"HOME=" + filePath("home"),
            "XDG_RUNTIME_DIR=" + runtime(),
            "XDG_CONFIG_HOME=" + filePath("home/.config"),
            "DBUS_SESSION_BUS_ADDRESS=" + m_busAddress,
            "GSETTINGS_BACKEND=keyfile",
            "NO_AT_BRIDGE=1",
            "WAYLAND_DISPLAY=quadrel-test",
            "DISPLAY=" + QString::fromLatin1(m_xDisplay),
            "XAUTHORITY=" + m_xAuthority,
            "XDG_SESSION_TYPE=wayland",
            "XDG_CURRENT_DESKTOP=GNOME"};
}

QDBusConnection GnomeShellDesktop::bus() const {
    return QDBusConnection::connectToBus(m_busAddress,
                                         QStringLiteral("quadrel-test-%1").arg(quintptr(this)));
}

QDBusMessage GnomeShellDesktop::call(const QString& method, const QVariantList& arguments) const {
    QDBusMessage message =
        QDBusMessage::createMethodCall("org.gnome.Shell", "/io/github/quadrel/WindowControl",
                                       "io.github.quadrel.WindowControl1", method);
    message.setArguments(arguments);
    return bus().call(message, QDBus::Block, 5000);
}

bool GnomeShellDesktop::holdQuadrelsName(bool hold) const {
    QDBusConnectionInterface* names = bus().interface();
    if (!hold)
        return names->unregisterService(quadrelsName);
    return names
               ->registerService(quadrelsName, QDBusConnectionInterface::QueueService,
                                 QDBusConnectionInterface::AllowReplacement)
               .value() == QDBusConnectionInterface::ServiceRegistered;
}

QString GnomeShellDesktop::shellUniqueName() const {
    return bus().interface()->serviceOwner("org.gnome.Shell").value();
}

qint64 GnomeShellDesktop::shellProcessId() const {
    return m_shell ? m_shell->processId() : 0;
}

QString GnomeShellDesktop::startPortal() {
    if (m_portalStarted)
        return {};
    if (!m_system.isCurrent())
        return "the desktop portal binds global shortcuts from GNOME 48 on, in the Debian 13 "
               "system";
    // The portal knows a program by its installed desktop entry. Quadrel's
    // program is outside that system: one that is inside stands in for it.
    QDir().mkpath(filePath("home/.local/share/applications"));
    QFile entry(filePath("home/.local/share/applications/" QUADREL_APP_ID ".desktop"));
    if (!entry.open(QIODevice::WriteOnly) ||
        entry.write("[Desktop Entry]\nType=Application\nName=Quadrel\nExec=true\n") <= 0)
        return "could not write Quadrel's desktop entry";
    entry.close();
    const QStringList environment = shellEnvironment() << "WAYLAND_DISPLAY=quadrel-test"
                                                       << "XDG_SESSION_TYPE=wayland"
                                                       << "XDG_CURRENT_DESKTOP=GNOME";
    // The backends first: the portal asks them what they offer when it starts.
    for (const char* service :
         {"org.freedesktop.impl.portal.desktop.gnome", "org.gnome.Settings.GlobalShortcutsProvider",
          "org.freedesktop.portal.Desktop"})
        if (!startService(QString::fromLatin1(service), environment))
            return QStringLiteral("%1 did not start").arg(QString::fromLatin1(service));
    m_portalStarted = true;
    return {};
}

bool GnomeShellDesktop::startService(const QString& name, const QStringList& environment) {
    // As D-Bus would start it (which this bus does not), but a child of the test.
    const QStringList command = m_system.command(
        "sh", {"-c", "exec $(sed -n 's/^Exec=//p' \"/usr/share/dbus-1/services/$1.service\")", "sh",
               name});
    if (!spawn(command.front(), command.mid(1), environment))
        return false;
    return untilTrue([&] { return bus().interface()->isServiceRegistered(name).value(); }, 30s);
}

std::optional<QString> GnomeShellDesktop::evaluate(const QString& script) const {
    const QDBusMessage reply =
        bus().call(QDBusMessage::createMethodCall("org.gnome.Shell", "/org/gnome/Shell",
                                                  "org.gnome.Shell", "Eval")
                       << script,
                   QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2 ||
        !reply.arguments().front().toBool())
        return std::nullopt;
    return reply.arguments().back().toString();
}

bool GnomeShellDesktop::pressKeys(const QList<quint32>& keys) const {
    // One keyboard for the Shell's life, kept where the next script finds
    // it. The seat lists it once it is ready: keys sent before would be lost.
    const bool ready = untilTrue([&] {
        return evaluate(QStringLiteral(R"((() => {
            const Clutter = imports.gi.Clutter;
            const seat = Clutter.get_default_backend().get_default_seat();
            globalThis.quadrelTestKeyboard ??=
                seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
            return seat.list_devices().some(
                device => device.get_device_type() === Clutter.InputDeviceType.KEYBOARD_DEVICE);
        })())")) == QLatin1String("true");
    });
    if (!ready)
        return false;
    QStringList codes;
    for (quint32 key : keys)
        codes << QString::number(key);
    const QString script = QStringLiteral(R"((() => {
        const Clutter = imports.gi.Clutter;
        const now = () => imports.gi.GLib.get_monotonic_time();
        const keys = [%1];
        for (const key of keys)
            globalThis.quadrelTestKeyboard.notify_key(now(), key, Clutter.KeyState.PRESSED);
        for (const key of keys.reverse())
            globalThis.quadrelTestKeyboard.notify_key(now(), key, Clutter.KeyState.RELEASED);
        return keys.length;
    })())")
                               .arg(codes.join(u','));
    return evaluate(script) == QString::number(keys.size());
}

QString GnomeShellDesktop::startBusProxy(const QStringList& filter) {
    const QString socket = filePath(QStringLiteral("proxy-%1").arg(++m_proxies));
    if (!spawn("xdg-dbus-proxy", QStringList{m_busAddress, socket} + filter, {}))
        return {};
    if (!untilTrue([&] { return QFile::exists(socket); }, 10s))
        return {};
    return "unix:path=" + socket;
}

bool GnomeShellDesktop::activate(const QString& title) const {
    // The title goes to the script as JSON, never as code.
    const QString script =
        QStringLiteral("(() => { const title = %1; const w = global.display.list_all_windows()"
                       ".find(w => w.get_title() === title); if (w) "
                       "w.activate(global.display.get_current_time_roundtrip()); return !!w; })()")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{title})
                                       .toJson(QJsonDocument::Compact)
                                       .sliced(1)
                                       .chopped(1)));
    const QDBusMessage reply =
        bus().call(QDBusMessage::createMethodCall("org.gnome.Shell", "/org/gnome/Shell",
                                                  "org.gnome.Shell", "Eval")
                       << script,
                   QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2 &&
           reply.arguments().back().toString() == QLatin1String("true");
}

bool GnomeShellDesktop::hasStartedUp() const {
    const QDBusMessage reply =
        bus().call(QDBusMessage::createMethodCall("org.gnome.Shell", "/org/gnome/Shell",
                                                  "org.gnome.Shell", "Eval")
                       << QStringLiteral("Main.layoutManager._startingUp === false"),
                   QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2 &&
           reply.arguments().front().toBool() &&
           reply.arguments().back().toString() == QLatin1String("true");
}

std::optional<QList<QVariantMap>> GnomeShellDesktop::seenWindows() const {
    const QDBusMessage reply =
        bus().call(QDBusMessage::createMethodCall("org.gnome.Shell", "/org/gnome/Shell",
                                                  "org.gnome.Shell", "Eval")
                       << QString::fromLatin1(listingScript),
                   QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2 ||
        !reply.arguments().front().toBool())
        return std::nullopt;
    // Eval gives what the script returned as JSON: here a string of JSON.
    const QJsonDocument outer =
        QJsonDocument::fromJson("[" + reply.arguments().back().toString().toUtf8() + "]");
    const QJsonDocument listing =
        QJsonDocument::fromJson(outer.array().first().toString().toUtf8());
    if (!listing.isArray())
        return std::nullopt;
    QList<QVariantMap> windows;
    for (const QJsonValue& window : listing.array())
        windows.append(window.toObject().toVariantMap());
    return windows;
}

std::optional<QVariantMap> GnomeShellDesktop::seen(const QString& title) const {
    return seenWhere(
        [&](const QVariantMap& window) { return window.value("title").toString() == title; });
}

std::optional<QVariantMap>
GnomeShellDesktop::seenWhere(const std::function<bool(const QVariantMap&)>& matches) const {
    std::optional<QVariantMap> found;
    for (const QVariantMap& window : seenWindows().value_or(QList<QVariantMap>()))
        if (matches(window))
            found = window;
    return found;
}

Rect GnomeShellDesktop::frameOf(const QVariantMap& window) {
    return {window.value("x").toDouble(), window.value("y").toDouble(),
            window.value("width").toDouble(), window.value("height").toDouble()};
}

bool GnomeShellDesktop::extensions(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(environmentOf(clientEnvironment()));
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start("gnome-extensions", arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

GnomeShellDesktop::Window* GnomeShellDesktop::startWindow(const QString& appId,
                                                          const QString& title, Client client,
                                                          const QStringList& extra) {
    QStringList environment = clientEnvironment();
    environment << (client == Client::wayland ? QStringLiteral("QT_QPA_PLATFORM=wayland")
                                              : QStringLiteral("QT_QPA_PLATFORM=xcb"));
    QProcess* process =
        spawn(QStringLiteral(QUADREL_COMPOSITOR_TEST_WINDOW),
              QStringList{"--app-id", appId, "--title", title} + extra, environment);
    if (!process)
        return nullptr;
    Window* window = keepWindow(process, title);
    // Ready once the client has taken its first size and the Shell shows
    // the window (placed: it is listed before that).
    if (!untilTrue(
            [&] {
                const auto shown = seen(title);
                return shown && shown->value("shown").toBool() &&
                       (window->process->canReadLine() || window->process->waitForReadyRead(10));
            },
            15s))
        return nullptr;
    return window;
}

bool GnomeShellDesktop::startFootWindows(int count) {
    const QString socket = filePath("foot.socket");
    if (!spawn("foot", {"--server=" + socket}, clientEnvironment()))
        return false;
    if (!untilTrue([&] { return QFile::exists(socket); }, 15s))
        return false;
    for (int i = 0; i < count; ++i) {
        QProcess client;
        client.setProcessEnvironment(environmentOf(clientEnvironment()));
        client.start("footclient", {"--server-socket=" + socket, "--no-wait", "-a",
                                    QStringLiteral("app%1").arg(i % 10), "-T",
                                    QStringLiteral("Window %1").arg(i)});
        if (!client.waitForFinished(10000) || client.exitCode() != 0)
            return false;
    }
    return untilTrue(
        [&] {
            const auto last = seen(QStringLiteral("Window %1").arg(count - 1));
            return last && last->value("shown").toBool();
        },
        60s);
}

void GnomeShellDesktop::closeWindow(Window* window) {
    window->process->kill();
    window->process->waitForFinished(5000);
    untilTrue([&] { return !seen(window->title).has_value(); });
}

void GnomeShellDesktop::closeAll() {
    for (const auto& window : windows())
        if (window->process->state() != QProcess::NotRunning)
            closeWindow(window.get());
    windows().clear();
}

} // namespace quadrel::test
