#include "HeadlessKWin.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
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

QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

bool holdsWithin(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        QThread::msleep(10);
    }
    return true;
}

std::optional<QString> HeadlessKWin::missingPackage() {
    if (QStandardPaths::findExecutable("kwin_wayland").isEmpty())
        return QStringLiteral("kwin-wayland");
    if (QStandardPaths::findExecutable("Xwayland").isEmpty())
        return QStringLiteral("xwayland");
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        return QStringLiteral("dbus-daemon");
    return std::nullopt;
}

HeadlessKWin::HeadlessKWin() {
    if (!m_folder.isValid()) {
        m_error = "no temporary folder";
        return;
    }
    m_runtime = m_folder.filePath("runtime");
    for (const char* folder : {"runtime", "config", "data", "cache"})
        QDir().mkpath(m_folder.filePath(folder));
    QFile::setPermissions(m_runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    m_busAddress = "unix:path=" + m_folder.filePath("bus");
    if (!spawn("dbus-daemon", {"--session", "--nofork", "--address=" + m_busAddress}, {}) ||
        !holdsWithin([&] { return QFile::exists(m_folder.filePath("bus")); }, 10s)) {
        m_error = "the session bus did not start";
        return;
    }
    m_bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_busAddress, "kwin-test-" + m_folder.path()));
    if (!m_bus->isConnected()) {
        m_error = "could not connect to the session bus";
        return;
    }

    // A copy has no file capability, which this sandbox cannot grant.
    const QString kwin = m_folder.filePath("kwin_wayland");
    if (!QFile::copy(QStandardPaths::findExecutable("kwin_wayland"), kwin)) {
        m_error = "could not copy kwin_wayland";
        return;
    }
    m_socket = "kwin-test";
    QProcess* compositor =
        spawn(kwin,
              {"--virtual", "--xwayland", "--width", "1280", "--height", "800", "--socket",
               m_socket, "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"},
              baseEnvironment() << "KWIN_COMPOSE=Q");
    if (!compositor) {
        m_error = "kwin_wayland did not start";
        return;
    }
    // Ready once org.kde.KWin answers on the bus.
    const bool answers = holdsWithin(
        [&] {
            const QDBusMessage reply =
                m_bus->call(QDBusMessage::createMethodCall("org.kde.KWin", "/KWin", "org.kde.KWin",
                                                           "currentDesktop"),
                            QDBus::Block, 500);
            return reply.type() == QDBusMessage::ReplyMessage;
        },
        30s);
    if (!answers) {
        m_error = "KWin did not answer on the session bus";
        return;
    }
    // XWayland is KWin's child; its display is its first argument.
    holdsWithin(
        [&] {
            const QString list =
                readFile(QStringLiteral("/proc/%1/task/%1/children").arg(compositor->processId()));
            for (const QString& child : list.split(u' ', Qt::SkipEmptyParts)) {
                const QStringList arguments =
                    readFile("/proc/" + child + "/cmdline").split(QChar(0));
                if (arguments.size() > 1 && arguments[0].endsWith("Xwayland"))
                    m_xDisplay = arguments[1];
            }
            return !m_xDisplay.isEmpty() && QFile::exists("/tmp/.X11-unix/X" + m_xDisplay.mid(1));
        },
        20s);
    if (m_xDisplay.isEmpty())
        m_error = "KWin started no XWayland";
}

HeadlessKWin::~HeadlessKWin() {
    m_windows.clear();
    m_bus.reset();
    QDBusConnection::disconnectFromBus("kwin-test-" + m_folder.path());
    // Clients first, the compositor and the bus last.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        (*it)->kill();
        (*it)->waitForFinished(5000);
    }
}

QStringList HeadlessKWin::baseEnvironment() const {
    return {"XDG_RUNTIME_DIR=" + m_runtime,
            "HOME=" + m_folder.path(),
            "XDG_CONFIG_HOME=" + m_folder.filePath("config"),
            "XDG_DATA_HOME=" + m_folder.filePath("data"),
            "XDG_CACHE_HOME=" + m_folder.filePath("cache"),
            "DBUS_SESSION_BUS_ADDRESS=" + m_busAddress};
}

QStringList HeadlessKWin::clientEnvironment() const {
    return baseEnvironment() << "WAYLAND_DISPLAY=" + m_socket << "DISPLAY=" + m_xDisplay
                             << "XDG_SESSION_TYPE=wayland"
                             << "XDG_CURRENT_DESKTOP=KDE";
}

QProcess* HeadlessKWin::spawn(const QString& program, const QStringList& arguments,
                              const QStringList& environment, bool quiet) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    for (const QString& entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process->setProcessEnvironment(env);
    process->setStandardInputFile(QProcess::nullDevice());
    if (quiet && qEnvironmentVariableIsEmpty("QUADREL_TEST_VERBOSE"))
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

HeadlessKWin::Window* HeadlessKWin::startWindow(const QString& appId, const QString& title,
                                                bool x11) {
    QStringList environment = clientEnvironment();
    environment << (x11 ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=wayland");
    QProcess* process = spawn(QStringLiteral(QUADREL_COMPOSITOR_TEST_WINDOW),
                              {"--app-id", appId, "--title", title}, environment);
    if (!process)
        return nullptr;
    auto window = std::make_unique<Window>();
    window->process = process;
    window->title = title;
    // Ready once it has drawn a first size.
    if (!holdsWithin(
            [&] {
                window->received(0, 0, 20ms);
                return !window->lastSize.isEmpty();
            },
            15s))
        return nullptr;
    m_windows.push_back(std::move(window));
    return m_windows.back().get();
}

QProcess* HeadlessKWin::startClient(const QString& program, const QStringList& arguments) {
    return spawn(program, arguments, clientEnvironment());
}

void HeadlessKWin::stop(QProcess* process) {
    process->kill();
    process->waitForFinished(5000);
}

bool HeadlessKWin::Window::received(int width, int height, std::chrono::milliseconds timeout) {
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

QVariantMap HeadlessKWin::windowInfo(const QString& uuid) {
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.kde.KWin", "/KWin", "org.kde.KWin", "getWindowInfo");
    call.setArguments({uuid});
    const QDBusMessage reply = m_bus->call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qdbus_cast<QVariantMap>(reply.arguments().front());
}

std::optional<Rect> HeadlessKWin::frameOf(const QString& uuid) {
    const QVariantMap info = windowInfo(uuid);
    if (info.isEmpty())
        return std::nullopt;
    return Rect{info.value("x").toDouble(), info.value("y").toDouble(),
                info.value("width").toDouble(), info.value("height").toDouble()};
}

} // namespace quadrel::test
