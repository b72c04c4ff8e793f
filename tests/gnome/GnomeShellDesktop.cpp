#include "GnomeShellDesktop.h"

#include <QDBusArgument>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace quadrel::test {

namespace {

using namespace std::chrono_literals;

const QString extensionUuid = QStringLiteral(QUADREL_GNOME_EXTENSION_UUID);
const QString service = QStringLiteral("io.github.quadrel.WindowControl");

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
/// animations (a window maximized or minimized takes its frame at once).
QByteArray settingsKeyfile() {
    return "[org/gnome/shell]\nenabled-extensions=['" + extensionUuid.toUtf8() +
           "']\nwelcome-dialog-last-shown-version='999'\n\n"
           "[org/gnome/desktop/interface]\nenable-animations=false\n";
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
    for (const auto& [program, package] : {std::pair{"gnome-shell", "gnome-shell"},
                                           {"dbus-daemon", "dbus"},
                                           {"Xwayland", "xwayland"},
                                           {"gnome-extensions", "gnome-shell"}})
        if (QStandardPaths::findExecutable(program).isEmpty())
            return QString::fromLatin1(package);
    return std::nullopt;
}

GnomeShellDesktop::GnomeShellDesktop() {
    if (!m_error.isEmpty())
        return;
    if (!copyFolder(QStringLiteral(QUADREL_GNOME_EXTENSION_DIR),
                    filePath("home/.local/share/gnome-shell/extensions/" + extensionUuid))) {
        m_error = "could not install the extension";
        return;
    }
    QDir().mkpath(filePath("home/.config/glib-2.0/settings"));
    QFile keyfile(filePath("home/.config/glib-2.0/settings/keyfile"));
    QFile config(filePath("bus.conf"));
    if (!keyfile.open(QIODevice::WriteOnly) || keyfile.write(settingsKeyfile()) <= 0 ||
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
    m_shell = spawn("gnome-shell",
                    {"--wayland", "--headless", "--virtual-monitor", "1920x1080",
                     "--wayland-display", "quadrel-test", "--sm-disable"},
                    shellEnvironment());
    if (!m_shell) {
        m_error = "gnome-shell did not start";
        return;
    }
    // It stops its XWayland when asked to end.
    stopGently(m_shell);
    // Ready once the extension answers.
    if (!untilTrue(
            [&] {
                return m_shell->state() == QProcess::Running &&
                       call("GetVersion").type() == QDBusMessage::ReplyMessage;
            },
            60s)) {
        m_error = "the extension did not answer on the Shell's bus";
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
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, "/io/github/quadrel/WindowControl", "io.github.quadrel.WindowControl1", method);
    message.setArguments(arguments);
    return bus().call(message, QDBus::Block, 5000);
}

std::optional<QVariantMap> GnomeShellDesktop::seen(const QString& title) const {
    return seenWhere(
        [&](const QVariantMap& window) { return window.value("title").toString() == title; });
}

std::optional<QVariantMap>
GnomeShellDesktop::seenWhere(const std::function<bool(const QVariantMap&)>& matches) const {
    const QDBusMessage reply = call("ListWindows");
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QDBusArgument windows = reply.arguments().front().value<QDBusArgument>();
    std::optional<QVariantMap> found;
    windows.beginArray();
    while (!windows.atEnd()) {
        QVariantMap window;
        windows >> window;
        if (matches(window))
            found = window;
    }
    windows.endArray();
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
