#include "GnomeShellDesktop.h"

#include <QDBusArgument>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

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

/// XWayland's display and authority file, from the command line the Shell gave it.
std::optional<std::pair<QByteArray, QString>> xwaylandOf(qint64 shell) {
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(shell));
    if (!children.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& pid : children.readAll().split(' ')) {
        QFile commandLine("/proc/" + pid.trimmed() + "/cmdline");
        if (pid.trimmed().isEmpty() || !commandLine.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = commandLine.readAll().split('\0');
        if (arguments.isEmpty() || !arguments[0].endsWith("Xwayland"))
            continue;
        const qsizetype auth = arguments.indexOf("-auth");
        if (arguments.size() < 2 || !arguments[1].startsWith(':') || auth < 0 ||
            auth + 1 >= arguments.size())
            return std::nullopt;
        return std::pair{arguments[1], QString::fromLocal8Bit(arguments[auth + 1])};
    }
    return std::nullopt;
}

} // namespace

bool untilTrue(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        QThread::msleep(10);
    }
    return true;
}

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
    if (!m_folder.isValid()) {
        m_error = "no temporary folder";
        return;
    }
    m_runtime = m_folder.filePath("runtime");
    QDir().mkpath(m_runtime);
    QFile::setPermissions(m_runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!copyFolder(
            QStringLiteral(QUADREL_GNOME_EXTENSION_DIR),
            m_folder.filePath("home/.local/share/gnome-shell/extensions/" + extensionUuid))) {
        m_error = "could not install the extension";
        return;
    }
    QDir().mkpath(m_folder.filePath("home/.config/glib-2.0/settings"));
    QFile keyfile(m_folder.filePath("home/.config/glib-2.0/settings/keyfile"));
    QFile config(m_folder.filePath("bus.conf"));
    if (!keyfile.open(QIODevice::WriteOnly) || keyfile.write(settingsKeyfile()) <= 0 ||
        !config.open(QIODevice::WriteOnly) || config.write(busConfiguration) <= 0) {
        m_error = "could not write the settings";
        return;
    }
    keyfile.close();
    config.close();
    m_busAddress = startBus();
    m_systemBusAddress = startBus();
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
    std::optional<std::pair<QByteArray, QString>> xwayland;
    if (!untilTrue([&] { return (xwayland = xwaylandOf(m_shell->processId())).has_value(); },
                   20s)) {
        m_error = "XWayland did not start";
        return;
    }
    m_xDisplay = xwayland->first;
    m_xAuthority = xwayland->second;
    // What Quadrel has in a GNOME session: the key to XWayland.
    qputenv("XAUTHORITY", QFile::encodeName(m_xAuthority));
}

GnomeShellDesktop::~GnomeShellDesktop() {
    m_windows.clear();
    // Clients first, the Shell (which stops its XWayland) and then the buses.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        if ((*it).get() == m_shell) {
            m_shell->terminate();
            if (m_shell->waitForFinished(5000))
                continue;
        }
        (*it)->kill();
        (*it)->waitForFinished(5000);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("quadrel-test-%1").arg(quintptr(this)));
}

QStringList GnomeShellDesktop::shellEnvironment() const {
    return {"HOME=" + m_folder.filePath("home"),
            "XDG_RUNTIME_DIR=" + m_runtime,
            "XDG_CONFIG_HOME=" + m_folder.filePath("home/.config"),
            "DBUS_SESSION_BUS_ADDRESS=" + m_busAddress,
            "DBUS_SYSTEM_BUS_ADDRESS=" + m_systemBusAddress,
            "GSETTINGS_BACKEND=keyfile",
            "NO_AT_BRIDGE=1"};
}

QStringList GnomeShellDesktop::clientEnvironment() const {
    return {"HOME=" + m_folder.filePath("home"),
            "XDG_RUNTIME_DIR=" + m_runtime,
            "XDG_CONFIG_HOME=" + m_folder.filePath("home/.config"),
            "DBUS_SESSION_BUS_ADDRESS=" + m_busAddress,
            "GSETTINGS_BACKEND=keyfile",
            "NO_AT_BRIDGE=1",
            "WAYLAND_DISPLAY=quadrel-test",
            "DISPLAY=" + QString::fromLatin1(m_xDisplay),
            "XAUTHORITY=" + m_xAuthority,
            "XDG_SESSION_TYPE=wayland",
            "XDG_CURRENT_DESKTOP=GNOME"};
}

QProcess* GnomeShellDesktop::spawn(const QString& program, const QStringList& arguments,
                                   const QStringList& environment) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    for (const QString& entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process->setProcessEnvironment(env);
    process->setStandardInputFile(QProcess::nullDevice());
    if (qEnvironmentVariableIsEmpty("QUADREL_TEST_VERBOSE"))
        process->setStandardErrorFile(QProcess::nullDevice());
    else
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    process->start();
    if (!process->waitForStarted(10000))
        return nullptr;
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

QString GnomeShellDesktop::startBus() {
    QProcess* bus = spawn(
        "dbus-daemon",
        {"--config-file=" + m_folder.filePath("bus.conf"), "--nofork", "--print-address"}, {});
    if (!bus)
        return {};
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!bus->canReadLine() && std::chrono::steady_clock::now() < until)
        bus->waitForReadyRead(100);
    return QString::fromUtf8(bus->readLine()).trimmed();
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
    const QDBusMessage reply = call("ListWindows");
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QDBusArgument windows = reply.arguments().front().value<QDBusArgument>();
    std::optional<QVariantMap> found;
    windows.beginArray();
    while (!windows.atEnd()) {
        QVariantMap window;
        windows >> window;
        if (window.value("title").toString() == title)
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
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    for (const QString& entry : clientEnvironment())
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    tool.setProcessEnvironment(env);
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
    auto window = std::make_unique<Window>();
    window->process = process;
    window->title = title;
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
    m_windows.push_back(std::move(window));
    return m_windows.back().get();
}

bool GnomeShellDesktop::startFootWindows(int count) {
    const QString socket = m_folder.filePath("foot.socket");
    if (!spawn("foot", {"--server=" + socket}, clientEnvironment()))
        return false;
    if (!untilTrue([&] { return QFile::exists(socket); }, 15s))
        return false;
    for (int i = 0; i < count; ++i) {
        QProcess client;
        QProcessEnvironment env;
        env.insert("PATH", qEnvironmentVariable("PATH"));
        for (const QString& entry : clientEnvironment())
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        client.setProcessEnvironment(env);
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
    for (const auto& window : m_windows)
        if (window->process->state() != QProcess::NotRunning)
            closeWindow(window.get());
    m_windows.clear();
}

bool GnomeShellDesktop::Window::received(int width, int height, std::chrono::milliseconds timeout) {
    const QString wanted = QStringLiteral("size %1 %2").arg(width).arg(height);
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        while (process->canReadLine())
            lastSize = QString::fromUtf8(process->readLine()).trimmed();
        if (lastSize == wanted)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        process->waitForReadyRead(int(left.count()));
    }
}

} // namespace quadrel::test
