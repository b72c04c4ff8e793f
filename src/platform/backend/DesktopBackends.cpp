// The one place that picks how Quadrel controls windows. Each backend is a
// row of the table below: when it fits a session, and how it is opened.
#include "platform/backend/DesktopBackends.h"

#include "platform/gnome/GnomeExtensions.h"
#include "platform/gnome/GnomePlatform.h"
#include "platform/i3ipc/I3IpcPlatform.h"
#include "platform/i3ipc/I3SocketPeer.h"
#include "platform/kwin/KWinPlatform.h"
#include "platform/x11/PropertyDecoders.h"
#include "platform/x11/WindowManagerSupport.h"
#include "platform/x11/X11Platform.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

/// The socket i3 names in the I3_SOCKET_PATH property of the root window.
std::optional<QString> readI3SocketPath(const XcbConnection& connection) {
    const auto deadline = std::chrono::steady_clock::now() + 500ms;
    const QByteArray name("I3_SOCKET_PATH");
    const auto atom = connection.reply<xcb_intern_atom_reply_t>(
        xcb_intern_atom(connection.get(), 1, std::uint16_t(name.size()), name.constData()),
        deadline);
    if (!atom || atom.reply->atom == XCB_ATOM_NONE)
        return std::nullopt;
    // A socket path fits in 108 bytes: 32 units are plenty.
    const auto property = connection.reply<xcb_get_property_reply_t>(
        requestProperty(connection, connection.root(), atom.reply->atom, 32), deadline);
    if (!property)
        return std::nullopt;
    const std::span<const char> bytes = propertyBytes(property.reply.get());
    if (bytes.empty())
        return std::nullopt;
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

/// The path when something listens there (what it is, opening says); empty,
/// noted in the facts, when nothing does: a SWAYSOCK left in the session's
/// environment after sway ended names the next desktop's backend no more.
QString answeringSocket(const QString& path, SessionFacts& facts) {
    if (path.isEmpty() || checkI3Socket(path).kind != I3SocketCheck::Kind::silent)
        return path;
    facts.silentSocket = path.left(200);
    return {};
}

QString desktopOf(const SessionFacts& facts) {
    return facts.currentDesktop.isEmpty() ? QStringLiteral("an unnamed desktop")
                                          : facts.currentDesktop.section(u':', 0, 0);
}

// X11 and an EWMH window manager (also XWayland's windows, when asked for).

std::optional<QString> fitsX11(const SessionFacts& facts) {
    if (facts.x11Display.isEmpty() || facts.isWayland())
        return std::nullopt;
    return QStringLiteral("the X11 display %1 with an EWMH window manager")
        .arg(QString::fromLocal8Bit(facts.x11Display));
}

class X11DesktopPlatform : public DesktopPlatform {
public:
    explicit X11DesktopPlatform(std::unique_ptr<X11Platform> platform)
        : m_platform(std::move(platform)) {}

    QString backend() const override { return QStringLiteral("x11"); }
    WindowSystem& windowSystem() override { return m_platform->windowSystem(); }
    Screens& screens() override { return m_platform->screens(); }

    Description describe() override {
        const QByteArray& display = m_platform->connection()->displayName();
        const auto manager = m_platform->windowSystem().windowManager(1s);
        if (manager.failure() == WindowFailure::timedOut)
            return {{},
                    QStringLiteral("The window manager on display %1 is not answering, so "
                                   "Quadrel cannot arrange windows there now.")
                        .arg(QString::fromLocal8Bit(display))};
        if (!manager)
            return {{},
                    QStringLiteral("No EWMH window manager is running on display %1, so Quadrel "
                                   "cannot arrange windows there.")
                        .arg(QString::fromLocal8Bit(display))};
        Description description;
        const bool controllable = m_platform->windowSystem().isAvailable();
        description.lines << QStringLiteral("wm\t%1\t%2")
                                 .arg(manager->name.isEmpty() ? QStringLiteral("-") : manager->name,
                                      controllable ? QStringLiteral("control available")
                                                   : QStringLiteral("control unavailable"));
        description.lines << supportsLine(readWindowManagerSupport(
            m_platform->connection()->get(), m_platform->connection()->root()));
        for (const X11Monitor& monitor : m_platform->screens().monitors())
            description.lines << QStringLiteral("screen\t%1\tusable %2\t%3")
                                     .arg(toString(monitor.frame), toString(monitor.usableArea),
                                          monitor.isPrimary ? QStringLiteral("primary")
                                                            : QStringLiteral("-"));
        return description;
    }

    X11Platform* x11Platform() override { return m_platform.get(); }

private:
    std::unique_ptr<X11Platform> m_platform;
};

std::unique_ptr<DesktopPlatform> openX11(const SessionFacts& facts,
                                         const PlatformOptions& options) {
    auto platform =
        X11Platform::open(facts.x11Display, options.watched ? X11Platform::Events::watched
                                                            : X11Platform::Events::unwatched);
    if (!platform)
        return nullptr;
    return std::make_unique<X11DesktopPlatform>(std::move(platform));
}

PlatformOpening connectX11(const SessionFacts& facts, const PlatformOptions& options) {
    auto connections = std::make_shared<X11Platform::Connections>(
        X11Platform::connect(facts.x11Display, options.watched ? X11Platform::Events::watched
                                                               : X11Platform::Events::unwatched));
    return [connections]() -> std::unique_ptr<DesktopPlatform> {
        auto platform = X11Platform::open(std::move(*connections));
        if (!platform)
            return nullptr;
        return std::make_unique<X11DesktopPlatform>(std::move(platform));
    };
}

// sway, and i3 on X11, through their IPC socket.

std::optional<QString> fitsI3Ipc(const SessionFacts& facts) {
    if (!facts.swaySocket.isEmpty())
        return QStringLiteral("sway's IPC socket %1 (SWAYSOCK)").arg(facts.swaySocket);
    if (!facts.i3Socket.isEmpty())
        return QStringLiteral("i3's IPC socket %1").arg(facts.i3Socket);
    return std::nullopt;
}

class I3DesktopPlatform : public DesktopPlatform {
public:
    explicit I3DesktopPlatform(std::unique_ptr<I3IpcPlatform> platform)
        : m_platform(std::move(platform)) {}

    QString backend() const override { return QStringLiteral("i3ipc"); }
    WindowSystem& windowSystem() override { return m_platform->windowSystem(); }
    Screens& screens() override { return m_platform->screens(); }

    Description describe() override {
        Description description;
        const bool controllable = m_platform->windowSystem().checkAvailability();
        description.lines << QStringLiteral("compositor\t%1 %2\t%3")
                                 .arg(m_platform->flavour() == I3Flavour::sway
                                          ? QStringLiteral("sway")
                                          : QStringLiteral("i3"),
                                      m_platform->version(),
                                      controllable ? QStringLiteral("control available")
                                                   : QStringLiteral("control unavailable"));
        for (const I3Output& output : m_platform->screens().outputs())
            description.lines << QStringLiteral("screen\t%1\tusable %2\t%3")
                                     .arg(toString(output.frame), toString(output.usableArea),
                                          output.focused ? QStringLiteral("focused")
                                                         : QStringLiteral("-"));
        return description;
    }

    I3IpcPlatform* i3Platform() override { return m_platform.get(); }

private:
    std::unique_ptr<I3IpcPlatform> m_platform;
};

QString i3SocketOf(const SessionFacts& facts) {
    return facts.swaySocket.isEmpty() ? facts.i3Socket : facts.swaySocket;
}

I3IpcPlatform::Events i3Events(const PlatformOptions& options) {
    return options.watched ? I3IpcPlatform::Events::watched : I3IpcPlatform::Events::unwatched;
}

/// The platform opened, the sentence of a socket refused, or none.
std::unique_ptr<DesktopPlatform> i3DesktopPlatform(std::unique_ptr<I3IpcPlatform> platform,
                                                   const QString& problem) {
    if (platform)
        return std::make_unique<I3DesktopPlatform>(std::move(platform));
    if (!problem.isEmpty())
        return unavailablePlatform(problem);
    return nullptr;
}

std::unique_ptr<DesktopPlatform> openI3Ipc(const SessionFacts& facts,
                                           const PlatformOptions& options) {
    QString problem;
    auto platform =
        I3IpcPlatform::open(i3SocketOf(facts), i3Events(options), facts.x11Display, &problem);
    return i3DesktopPlatform(std::move(platform), problem);
}

PlatformOpening connectI3Ipc(const SessionFacts& facts, const PlatformOptions& options) {
    // Off the application's thread, a compositor held stopped for a while
    // is waited for.
    auto connection = std::make_shared<I3IpcPlatform::Connection>(
        I3IpcPlatform::connect(i3SocketOf(facts), facts.x11Display, 10s));
    return [connection, events = i3Events(options)]() -> std::unique_ptr<DesktopPlatform> {
        QString problem;
        auto platform = I3IpcPlatform::open(std::move(*connection), events, &problem);
        return i3DesktopPlatform(std::move(platform), problem);
    };
}

// KDE Plasma on Wayland, through Quadrel's script inside KWin.

bool namesKde(const SessionFacts& facts) {
    return facts.currentDesktop.split(u':').contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

std::optional<QString> fitsKWin(const SessionFacts& facts) {
    // Asked for by name, the session bus is what it connects to.
    if (!namesKde(facts) && facts.requestedBackend.isEmpty())
        return std::nullopt;
    if (!facts.isWayland() && facts.requestedBackend.isEmpty())
        return std::nullopt;
    return QStringLiteral("KDE Plasma's KWin, through a KWin script on the session bus");
}

class KWinDesktopPlatform : public DesktopPlatform {
public:
    explicit KWinDesktopPlatform(std::unique_ptr<KWinPlatform> platform)
        : m_platform(std::move(platform)) {}

    QString backend() const override { return QStringLiteral("kwin"); }
    WindowSystem& windowSystem() override { return m_platform->windowSystem(); }
    Screens& screens() override { return m_platform->screens(); }

    Description describe() override {
        Description description;
        const bool controllable = m_platform->windowSystem().checkAvailability();
        description.lines << QStringLiteral("compositor\tKWin %1 (scripting %2)\t%3")
                                 .arg(m_platform->version().isEmpty() ? QStringLiteral("-")
                                                                      : m_platform->version())
                                 .arg(m_platform->apiVersion())
                                 .arg(controllable ? QStringLiteral("control available")
                                                   : QStringLiteral("control unavailable"));
        for (const KWinOutput& output : m_platform->screens().outputs())
            description.lines << QStringLiteral("screen\t%1\tusable %2\t%3")
                                     .arg(toString(output.frame), toString(output.usable),
                                          output.active ? QStringLiteral("active")
                                                        : QStringLiteral("-"));
        return description;
    }

    KWinPlatform* kwinPlatform() override { return m_platform.get(); }

private:
    std::unique_ptr<KWinPlatform> m_platform;
};

/// Quadrel's script under the name of the session's one Quadrel (replacing
/// a copy a crashed one left), or, for a look at the desktop, under one of its own.
KWinScriptChannel::Options kwinOptions(const SessionFacts& facts, const PlatformOptions& options) {
    return {.busAddress = facts.sessionBus,
            .scriptPath = {},
            .scriptName = options.watched ? KWinScriptChannel::sessionScriptName
                                          : QStringLiteral("quadrel-window-control-look")};
}

std::unique_ptr<DesktopPlatform> openKWin(const SessionFacts& facts,
                                          const PlatformOptions& options) {
    QString problem;
    auto platform = KWinPlatform::open(kwinOptions(facts, options), &problem);
    // KWin not answering, or not running the script, is said as it is.
    if (!platform)
        return unavailablePlatform(problem);
    return std::make_unique<KWinDesktopPlatform>(std::move(platform));
}

PlatformOpening connectKWin(const SessionFacts& facts, const PlatformOptions& options) {
    // The script's channel ends up on the application's thread, which builds the rest.
    auto connected =
        std::make_shared<std::variant<KWinPlatform::Connected, QString>>(KWinPlatform::connect(
            kwinOptions(facts, options),
            QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr));
    return [connected]() -> std::unique_ptr<DesktopPlatform> {
        if (const auto* problem = std::get_if<QString>(connected.get()))
            return unavailablePlatform(*problem);
        return std::make_unique<KWinDesktopPlatform>(
            KWinPlatform::finish(std::get<KWinPlatform::Connected>(std::move(*connected))));
    };
}

// GNOME Shell on Wayland, through Quadrel's own Shell extension.

std::optional<QString> fitsGnome(const SessionFacts& facts) {
    if (facts.sessionBus.isEmpty())
        return std::nullopt;
    // Which of its flavours runs is for the Shell to say.
    const QString extension = QStringLiteral("%1 (GNOME 43, 44) or %2 (GNOME 45 and later)")
                                  .arg(GnomeExtensions::legacyUuid, GnomeExtensions::modernUuid);
    const QStringList desktops = facts.currentDesktop.split(u':');
    const bool gnome = desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
    if (gnome && facts.isWayland())
        return QStringLiteral("GNOME Shell on Wayland, through the Shell extension %1")
            .arg(extension);
    if (facts.requestedBackend == QLatin1String("gnome"))
        return QStringLiteral("the session bus, through the GNOME Shell extension %1")
            .arg(extension);
    return std::nullopt;
}

class GnomeDesktopPlatform : public DesktopPlatform {
public:
    explicit GnomeDesktopPlatform(std::unique_ptr<GnomePlatform> platform)
        : m_platform(std::move(platform)) {}

    QString backend() const override { return QStringLiteral("gnome"); }
    WindowSystem& windowSystem() override { return m_platform->windowSystem(); }
    Screens& screens() override { return m_platform->screens(); }

    Description describe() override {
        GnomeWindowSystem& windows = m_platform->windowSystem();
        const auto version = windows.readVersion(1s);
        if (version.failure() == WindowFailure::timedOut)
            return {{},
                    QStringLiteral("GNOME Shell is not answering, so Quadrel cannot arrange "
                                   "windows there now.")};
        if (!version)
            return {{}, windows.extensionMissingSentence()};
        if (!windows.checkAvailability())
            return {{}, windows.unavailableReason()};
        Description description;
        description.lines << QStringLiteral(
                                 "shell	GNOME Shell %1	extension %2	control available")
                                 .arg(version->second)
                                 .arg(version->first);
        for (const GnomeMonitor& monitor : m_platform->screens().monitors())
            description.lines << QStringLiteral("screen\t%1\tusable %2\t%3")
                                     .arg(toString(monitor.frame), toString(monitor.workArea),
                                          monitor.primary ? QStringLiteral("primary")
                                                          : QStringLiteral("-"));
        return description;
    }

    GnomePlatform* gnomePlatform() override { return m_platform.get(); }

private:
    std::unique_ptr<GnomePlatform> m_platform;
};

PlatformOpening connectGnome(const SessionFacts& facts, const PlatformOptions& options) {
    // Quadrel's own connection to the session bus, which holds its name: the
    // extension answers no other. Named by the bus, so that whatever else
    // Quadrel offers on that bus is offered under the same name.
    const auto events =
        options.watched ? GnomePlatform::Events::watched : GnomePlatform::Events::unwatched;
    auto connected = std::make_shared<GnomePlatform::Connected>(GnomePlatform::connect(
        QDBusConnection::connectToBus(facts.sessionBus,
                                      QStringLiteral("quadrel:%1").arg(facts.sessionBus)),
        events));
    return [connected, display = facts.x11Display, events]() -> std::unique_ptr<DesktopPlatform> {
        if (!connected->bus.isConnected())
            return nullptr;
        return std::make_unique<GnomeDesktopPlatform>(
            GnomePlatform::open(std::move(*connected), display, events));
    };
}

std::unique_ptr<DesktopPlatform> openGnome(const SessionFacts& facts,
                                           const PlatformOptions& options) {
    return connectGnome(facts, options)();
}

/// A backend: when it fits a session (and why), and how it is opened. A new
/// backend is a new row.
struct BackendRow {
    const char* name;
    std::optional<QString> (*fits)(const SessionFacts&);
    std::unique_ptr<DesktopPlatform> (*open)(const SessionFacts&, const PlatformOptions&);
    /// Connects ahead, off the application's thread; none: all is done in `open`.
    PlatformOpening (*connect)(const SessionFacts&, const PlatformOptions&) = nullptr;
};

constexpr BackendRow backends[] = {
    {"i3ipc", fitsI3Ipc, openI3Ipc, connectI3Ipc},
    {"kwin", fitsKWin, openKWin, connectKWin},
    {"gnome", fitsGnome, openGnome, connectGnome},
    {"x11", fitsX11, openX11, connectX11},
};

const BackendRow* rowNamed(const QString& name) {
    for (const BackendRow& row : backends)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

} // namespace

QStringList backendNames() {
    QStringList names;
    for (const BackendRow& row : backends)
        names << QLatin1String(row.name);
    return names;
}

BackendChoice chooseBackend(const SessionFacts& facts) {
    if (!facts.requestedBackend.isEmpty()) {
        const BackendRow* row = rowNamed(facts.requestedBackend);
        if (!row)
            return {{},
                    QStringLiteral("QUADREL_BACKEND names “%1”, which is none of %2.")
                        .arg(facts.requestedBackend.left(64),
                             backendNames().join(QStringLiteral(", ")))};
        // Asked for by name, a backend need only have what it connects to.
        SessionFacts asked = facts;
        asked.waylandDisplay.clear();
        asked.sessionType.clear();
        if (const auto why = row->fits(asked))
            return {QLatin1String(row->name),
                    QStringLiteral("QUADREL_BACKEND asks for it: %1").arg(*why)};
        return {{},
                QStringLiteral("QUADREL_BACKEND asks for %1, but this session has nothing it "
                               "could connect to.")
                    .arg(facts.requestedBackend)};
    }
    for (const BackendRow& row : backends)
        if (const auto why = row.fits(facts))
            return {QLatin1String(row.name), *why};
    if (facts.isWayland())
        return {{},
                QStringLiteral("Quadrel cannot arrange windows in this Wayland session of %1: it "
                               "needs a compositor that lets it place windows, such as sway "
                               "(SWAYSOCK), KDE Plasma's KWin or GNOME Shell, or an X11 session.%2")
                    .arg(desktopOf(facts),
                         facts.silentSocket.isEmpty()
                             ? QString()
                             : QStringLiteral(" Nothing answers on the IPC socket %1.")
                                   .arg(facts.silentSocket))};
    return {{},
            QStringLiteral("Quadrel needs an X11 display or a sway session, and neither DISPLAY "
                           "nor WAYLAND_DISPLAY is set.")};
}

std::unique_ptr<DesktopPlatform> openBackend(const BackendChoice& choice, const SessionFacts& facts,
                                             const PlatformOptions& options) {
    const BackendRow* row = rowNamed(choice.backend);
    if (!row)
        return unavailablePlatform(choice.reason);
    return row->open(facts, options);
}

PlatformOpening connectBackend(const BackendChoice& choice, const SessionFacts& facts,
                               const PlatformOptions& options) {
    const BackendRow* row = rowNamed(choice.backend);
    if (row && row->connect)
        return row->connect(facts, options);
    return [choice, facts, options] { return openBackend(choice, facts, options); };
}

SessionFacts readSessionFacts() {
    SessionFacts facts;
    facts.requestedBackend = qEnvironmentVariable("QUADREL_BACKEND").trimmed();
    facts.x11Display = qgetenv("DISPLAY");
    facts.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    facts.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    facts.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").left(128);
    facts.swaySocket = answeringSocket(qEnvironmentVariable("SWAYSOCK"), facts);
    facts.i3Socket = answeringSocket(qEnvironmentVariable("I3SOCK"), facts);
    facts.sessionBus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        facts.sessionBus.isEmpty() && !runtime.isEmpty() && QFileInfo::exists(runtime + "/bus"))
        facts.sessionBus = QStringLiteral("unix:path=%1/bus").arg(runtime);
    // i3 names its socket on the root window; only an X session without
    // sway can have it.
    if (facts.i3Socket.isEmpty() && facts.swaySocket.isEmpty() && !facts.x11Display.isEmpty() &&
        !facts.isWayland())
        if (const auto connection = XcbConnection::open(facts.x11Display)) {
            const auto path = readI3SocketPath(*connection);
            if (path)
                facts.i3Socket = answeringSocket(*path, facts);
        }
    return facts;
}

} // namespace quadrel
