/*
 * Runs a private KWin desktop for one test and lets the test ask that KWin about itself. The
 * constructor goes step by step: folders, session bus, compositor, portal if asked for, then
 * XWayland's display. The first step that fails leaves a sentence in m_error and ends the work, so
 * error() has to be checked before anything else is used. Processes get their folders and bus
 * address from baseEnvironment(), and clients get the Wayland and X displays on top. Questions to
 * KWin go over m_bus as blocking calls with a time limit, and a failed one gives an empty answer.
 */
#include "HeadlessKWin.h"

#include "KWinFakeKeyboard.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace quadrel::test {

namespace {

using namespace std::chrono_literals;

/// The X display (":N") whose lock file holds `pid`; empty when none does.
QString displayLockedBy(qint64 pid) {
    const QDir tmp(QStringLiteral("/tmp"));
    // The lock files begin with a dot, so they are listed only with QDir::Hidden.
    for (const QString& name : tmp.entryList({".X*-lock"}, QDir::Files | QDir::Hidden)) {
        QFile lock(tmp.filePath(name));
        // The pid stands in the file as padded text, hence the trimming. The display number is the
        // name without ".X" and "-lock": ".X12-lock" has 9 characters, mid(2, 2) leaves "12", and
        // the result is ":12". A file that cannot be opened is passed over.
        if (lock.open(QIODevice::ReadOnly) && lock.read(32).trimmed().toLongLong() == pid)
            return u':' + name.mid(2, name.size() - 7);
    }
    return {};
}

} // namespace

// With the other system in use, only its own reason to skip counts: KWin, Xwayland and the bus
// come from there, and this machine's programs are not looked for. Otherwise the first program not
// found names its package.
std::optional<QString> HeadlessKWin::missingPackage() {
    if (const DesktopSystem system = DesktopSystem::fromEnvironment(); system.isCurrent()) {
        if (!system.skipReason().isEmpty())
            return system.skipReason();
        return std::nullopt;
    }
    if (QStandardPaths::findExecutable("kwin_wayland").isEmpty())
        return QStringLiteral("kwin-wayland");
    if (QStandardPaths::findExecutable("Xwayland").isEmpty())
        return QStringLiteral("xwayland");
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        return QStringLiteral("dbus-daemon");
    return std::nullopt;
}

HeadlessKWin::HeadlessKWin(XWayland xwayland, Portal portal)
    : m_system(DesktopSystem::fromEnvironment())
    , m_portal(portal == Portal::started) {
    // The base class may already have failed; its sentence is kept, not overwritten by a later
    // one.
    if (!m_error.isEmpty())
        return;
    if (!m_system.error().isEmpty()) {
        m_error = m_system.error();
        return;
    }
    for (const char* folder : {"config", "data", "cache"})
        QDir().mkpath(filePath(folder));

    m_busAddress = startBus({"--session", "--address=unix:path=" + filePath("bus")});
    if (m_busAddress.isEmpty()) {
        m_error = "the session bus did not start";
        return;
    }
    // Qt keeps connections by name and gives back the existing one for a name in use. The folder
    // in the name keeps two desktops in one process apart, and the destructor has to build the
    // same name again.
    m_bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_busAddress, "kwin-test-" + folder()));
    if (!m_bus->isConnected()) {
        m_error = "could not connect to the session bus";
        return;
    }

    // A copy has no file capability, which this sandbox cannot grant.
    if (!m_system.isCurrent() &&
        !QFile::copy(QStandardPaths::findExecutable("kwin_wayland"), filePath("kwin_wayland"))) {
        m_error = "could not copy kwin_wayland";
        return;
    }
    // Only the socket's name: it lies in this desktop's runtime folder, so the same name can serve
    // every desktop. waylandSocketPath() joins the two.
    m_socket = "kwin-test";
    // Kept in a member because restartCompositor() starts KWin again with the same arguments. The
    // frames the tests expect are worked out from this 1280 by 800 output.
    m_compositorArguments = QStringList{"--virtual", "--width",  "1280",   "--height",
                                        "800",       "--socket", m_socket, "--no-lockscreen"};
    if (!m_portal)
        m_compositorArguments << "--no-global-shortcuts";
    // Plasma 6 has no activities in KWin.
    if (!m_system.isCurrent())
        m_compositorArguments << "--no-kactivities";
    if (xwayland == XWayland::started)
        m_compositorArguments << "--xwayland";
    // KWin comes before the portal, whose processes are given KWin's Wayland socket in their
    // environment.
    m_error = startCompositor();
    if (m_error.isEmpty() && m_portal)
        m_error = startPortal();
    if (!m_error.isEmpty())
        return;
    QProcess* compositor = m_compositor;
    if (xwayland == XWayland::none)
        return;
    // XWayland is KWin's child; its display is its first argument. KWin 6
    // starts it when the first X client connects: its display is then the
    // one whose lock file holds KWin's pid.
    eventuallyTrue(
        [&] {
            // Item 0 is the program and item 1 the display, so a list of one item says nothing
            // yet. The lock files are searched only for KWin 6, and again on each try until the X
            // server has written its own.
            const QStringList xwayland = childCommandLine(compositor->processId(), "Xwayland");
            if (xwayland.size() > 1)
                m_xDisplay = xwayland[1];
            else if (m_system.isCurrent())
                m_xDisplay = displayLockedBy(compositor->processId());
            // The display's name alone is not enough, since clients connect through its socket:
            // for ":1" that is /tmp/.X11-unix/X1.
            return !m_xDisplay.isEmpty() && QFile::exists("/tmp/.X11-unix/X" + m_xDisplay.mid(1));
        },
        20s);
    if (m_xDisplay.isEmpty())
        m_error = "KWin started no XWayland";
}

// Serves the constructor and restartCompositor() alike. It needs the arguments, the bus address
// and the open m_bus, and it replaces m_compositor and its pid. An empty string means that KWin
// answers.
QString HeadlessKWin::startCompositor() {
    // Inside the Debian 13 system, a copy without the file capability, so
    // that it still dies with the test.
    const QStringList command = m_system.isCurrent()
                                    ? m_system.command("kwin_wayland", m_compositorArguments,
                                                       DesktopSystem::Capabilities::dropped)
                                    : QStringList{filePath("kwin_wayland")} + m_compositorArguments;
    // KWin composes with QPainter, in software, so the test needs no graphics card.
    QStringList environment = baseEnvironment() << "KWIN_COMPOSE=Q";
    // Its fake input, for the keys the tests press.
    if (m_portal)
        environment << "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1";
    m_compositor = spawn(command.front(), command.mid(1), environment);
    if (!m_compositor)
        return "kwin_wayland did not start";
    m_compositorPid = m_compositor->processId();
    // Ready once org.kde.KWin answers on the bus.
    const bool answers = eventuallyTrue(
        [&] {
            // Until KWin has its name on the bus, the call ends in an error message and is tried
            // again. Which desktop is current does not matter here, only that a reply came. The
            // 500 ms keep one silent try from using up the 30 seconds.
            const QDBusMessage reply =
                m_bus->call(QDBusMessage::createMethodCall("org.kde.KWin", "/KWin", "org.kde.KWin",
                                                           "currentDesktop"),
                            QDBus::Block, 500);
            return reply.type() == QDBusMessage::ReplyMessage;
        },
        30s);
    return answers ? QString() : QString("KWin did not answer on the session bus");
}

// Needs a KWin that already runs. The desktop entry is written before either service starts, under
// the folder that baseEnvironment() names as XDG_DATA_HOME.
QString HeadlessKWin::startPortal() {
    if (!m_system.isCurrent())
        return "the desktop portal runs only under Plasma 6, from the Debian 13 system";
    // The portal knows a program by its installed desktop entry. Quadrel's
    // program is outside that system: one that is inside stands in for it.
    QDir().mkpath(filePath("data/applications"));
    QFile entry(filePath("data/applications/" QUADREL_APP_ID ".desktop"));
    if (!entry.open(QIODevice::WriteOnly) ||
        entry.write("[Desktop Entry]\nType=Application\nName=Quadrel\nExec=true\n") <= 0)
        return "could not write Quadrel's desktop entry";
    // Closing writes out what QFile still buffers, so the portal finds a whole entry.
    entry.close();
    const QStringList environment = baseEnvironment()
                                    << "XDG_CURRENT_DESKTOP=KDE"
                                    << "WAYLAND_DISPLAY=" + m_socket << "QT_QPA_PLATFORM=offscreen";
    // The backend first: the portal asks it what it offers when it starts.
    if (!startService("org.freedesktop.impl.portal.desktop.kde", environment))
        return "the desktop portal's KDE backend did not start";
    if (!startService("org.freedesktop.portal.Desktop", environment))
        return "the desktop portal did not start";
    return {};
}

// The shell reads the Exec= line of the service file; `name` reaches it as $1, after the "sh" that
// fills $0. The result is left unquoted so that it splits into program and arguments, and exec
// puts the service in the shell's place.
bool HeadlessKWin::startService(const QString& name, const QStringList& environment) {
    // As D-Bus would start it (which this bus does not), but a child of the test.
    const QStringList command = m_system.command(
        "sh", {"-c", "exec $(sed -n 's/^Exec=//p' \"/usr/share/dbus-1/services/$1.service\")", "sh",
               name});
    if (!spawn(command.front(), command.mid(1), environment))
        return false;
    // A failed question to the bus reads as false and is simply asked again.
    return eventuallyTrue([&] { return m_bus->interface()->isServiceRegistered(name).value(); },
                          30s);
}

QString HeadlessKWin::pressKeys(const QList<quint32>& keys) const {
    return KWinFakeKeyboard::press(waylandSocketPath(), keys);
}

// Asks in two steps: the registry for the object paths of its components, then each component
// whether it is active and what its actions are. A component that does not answer is left out and
// the others still count. An empty list can therefore also mean that the registry gave no answer.
QStringList HeadlessKWin::activeGlobalShortcuts() const {
    const QString service = "org.kde.kglobalaccel";
    const QDBusMessage components =
        m_bus->call(QDBusMessage::createMethodCall(service, "/kglobalaccel", "org.kde.KGlobalAccel",
                                                   "allComponents"),
                    QDBus::Block, 2000);
    if (components.type() != QDBusMessage::ReplyMessage || components.arguments().isEmpty())
        return {};
    QStringList actions;
    for (const QDBusObjectPath& path :
         qdbus_cast<QList<QDBusObjectPath>>(components.arguments().front())) {
        auto ask = [&](const char* method) {
            return m_bus->call(QDBusMessage::createMethodCall(
                                   service, path.path(), "org.kde.kglobalaccel.Component", method),
                               QDBus::Block, 2000);
        };
        const QDBusMessage active = ask("isActive");
        // The order of the conditions matters: front() may be called only once the list is known
        // not to be empty.
        if (active.type() != QDBusMessage::ReplyMessage || active.arguments().isEmpty() ||
            !active.arguments().front().toBool())
            continue;
        const QDBusMessage names = ask("shortcutNames");
        if (names.type() == QDBusMessage::ReplyMessage && !names.arguments().isEmpty())
            actions += names.arguments().front().toStringList();
    }
    return actions;
}

bool HeadlessKWin::restartCompositor() {
    // Waits for the old process to end, so that the new KWin can take over its socket name and its
    // name on the bus. m_compositor must come from an earlier start.
    stop(m_compositor);
    return startCompositor().isEmpty();
}

HeadlessKWin::~HeadlessKWin() {
    // The handle goes first; the connection is then closed by the name it was opened under.
    m_bus.reset();
    QDBusConnection::disconnectFromBus("kwin-test-" + folder());
}

QStringList HeadlessKWin::baseEnvironment() const {
    return {"XDG_RUNTIME_DIR=" + runtime(),          "HOME=" + folder(),
            "XDG_CONFIG_HOME=" + filePath("config"), "XDG_DATA_HOME=" + filePath("data"),
            "XDG_CACHE_HOME=" + filePath("cache"),   "DBUS_SESSION_BUS_ADDRESS=" + m_busAddress};
}

QStringList HeadlessKWin::clientEnvironment() const {
    QStringList environment = baseEnvironment()
                              << "WAYLAND_DISPLAY=" + m_socket << "XDG_SESSION_TYPE=wayland"
                              << "XDG_CURRENT_DESKTOP=KDE";
    if (!m_xDisplay.isEmpty())
        environment << "DISPLAY=" + m_xDisplay;
    return environment;
}

// Returns null when the process does not start or prints no size within 15 seconds. The test
// window prints "size W H" for each size it is given, and that output is what the wait reads.
HeadlessKWin::Window* HeadlessKWin::startWindow(const QString& appId, const QString& title,
                                                bool x11, const QStringList& extra) {
    QStringList environment = clientEnvironment();
    environment << (x11 ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=wayland");
    QProcess* process =
        spawn(QStringLiteral(QUADREL_COMPOSITOR_TEST_WINDOW),
              QStringList{"--app-id", appId, "--title", title} + extra, environment);
    if (!process)
        return nullptr;
    Window* window = keepWindow(process, title);
    // Ready once it has drawn a first size.
    if (!eventuallyTrue(
            [&] {
                // No real size is 0 by 0, so this call is made only to read the client's output
                // for 20 ms; lastSize then tells whether a line has come.
                window->received(0, 0, 20ms);
                return !window->lastSize.isEmpty();
            },
            15s))
        return nullptr;
    return window;
}

QProcess* HeadlessKWin::startClient(const QString& program, const QStringList& arguments) {
    return spawn(program, arguments, clientEnvironment());
}

// The process gets no chance to object or tidy up. The wait, 5 seconds at most, lets callers go on
// with the process gone; `process` must not be null.
void HeadlessKWin::stop(QProcess* process) {
    process->kill();
    process->waitForFinished(5000);
}

QVariantMap HeadlessKWin::windowInfo(const QString& uuid) {
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.kde.KWin", "/KWin", "org.kde.KWin", "getWindowInfo");
    call.setArguments({uuid});
    const QDBusMessage reply = m_bus->call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // The map arrives packed as a D-Bus argument, which qdbus_cast unpacks.
    return qdbus_cast<QVariantMap>(reply.arguments().front());
}

std::optional<Rect> HeadlessKWin::frameOf(const QString& uuid) {
    const QVariantMap info = windowInfo(uuid);
    // Without this, a failed call would read as a frame of four zeros.
    if (info.isEmpty())
        return std::nullopt;
    return Rect{info.value("x").toDouble(), info.value("y").toDouble(),
                info.value("width").toDouble(), info.value("height").toDouble()};
}

} // namespace quadrel::test
