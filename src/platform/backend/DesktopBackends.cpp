// How each backend is opened, one row of the table below each: the rules that
// pick one are BackendChoice's.
#include "platform/backend/DesktopBackends.h"

#include "platform/backend/X11Desktop.h"
#include "platform/gnome/GnomePlatform.h"
#include "platform/i3ipc/I3IpcPlatform.h"
#include "platform/kwin/KWinPlatform.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

// sway, and i3 on X11, through their IPC socket.

class I3DesktopPlatform : public DesktopPlatform {
public:
    // Takes sole ownership of a platform already opened. It must not be null, since the overrides
    // below use it unchecked; `i3DesktopPlatform` builds this class only after testing for that.
    explicit I3DesktopPlatform(std::unique_ptr<I3IpcPlatform> platform)
        : m_platform(std::move(platform)) {}

    QString backend() const override { return QStringLiteral("i3ipc"); }
    WindowSystem& windowSystem() override { return m_platform->windowSystem(); }
    Screens& screens() override { return m_platform->screens(); }

    Description describe() override {
        Description description;
        // Asked once, up front. A refusal changes just the last field of the compositor line: the
        // screens are still listed and `problem` stays empty, unlike GNOME's description below.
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

// sway's socket wins when both are set: with swaySocket "/a" and i3Socket "/b" the result is "/a".
// With neither set the result is empty and is passed on to `I3IpcPlatform` as it is.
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
    // No platform and no sentence: null tells the caller that nothing was opened, where
    // `unavailablePlatform` would give an object with a reason to show.
    return nullptr;
}

std::unique_ptr<DesktopPlatform> openI3Ipc(const SessionFacts& facts,
                                           const PlatformOptions& options) {
    QString problem;
    auto platform =
        I3IpcPlatform::open(i3SocketOf(facts), i3Events(options), facts.x11Display, &problem);
    return i3DesktopPlatform(std::move(platform), problem);
}

// Only the connecting happens here; the returned opening builds the platform. The connection sits
// in a shared pointer because std::function must be able to copy what it holds, and copies of the
// opening then share the one connection.
PlatformOpening connectI3Ipc(const SessionFacts& facts, const PlatformOptions& options) {
    // Off the application's thread, a compositor held stopped for a while
    // is waited for.
    auto connection = std::make_shared<I3IpcPlatform::Connection>(
        I3IpcPlatform::connect(i3SocketOf(facts), facts.x11Display, 10s));
    // `events` is worked out now and kept by value, so the opening needs neither `facts` nor
    // `options`, which may be gone when it runs.
    return [connection, events = i3Events(options)]() -> std::unique_ptr<DesktopPlatform> {
        QString problem;
        // Moves the connection out of the shared pointer, so an opening is good for one call, its
        // copies included.
        auto platform = I3IpcPlatform::open(std::move(*connection), events, &problem);
        return i3DesktopPlatform(std::move(platform), problem);
    };
}

// KDE Plasma on Wayland, through Quadrel's script inside KWin.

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
        // An empty version is shown as "-", which keeps the field filled. With version "6.1" and
        // API version 6 the second field reads "KWin 6.1 (scripting 6)".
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
    // Any failure becomes an unavailable platform carrying this text, so unlike `openI3Ipc` this
    // function never returns null.
    QString problem;
    auto platform = KWinPlatform::open(kwinOptions(facts, options), &problem);
    // KWin not answering, or not running the script, is said as it is.
    if (!platform)
        return unavailablePlatform(problem);
    return std::make_unique<KWinDesktopPlatform>(std::move(platform));
}

// Waits for KWin on the calling thread and keeps either the connected parts or the sentence of the
// failure. The application's thread is passed along for the channel; with no application object
// there is none to name, so null is passed.
PlatformOpening connectKWin(const SessionFacts& facts, const PlatformOptions& options) {
    // The script's channel ends up on the application's thread, which builds the rest.
    auto connected =
        std::make_shared<std::variant<KWinPlatform::Connected, QString>>(KWinPlatform::connect(
            kwinOptions(facts, options),
            QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr));
    return [connected]() -> std::unique_ptr<DesktopPlatform> {
        // The failure is tested first because std::get on the alternative not held would throw.
        // The text is copied, while a `Connected` is moved out below, so a successful opening
        // serves one call.
        if (const auto* problem = std::get_if<QString>(connected.get()))
            return unavailablePlatform(*problem);
        return std::make_unique<KWinDesktopPlatform>(
            KWinPlatform::finish(std::get<KWinPlatform::Connected>(std::move(*connected))));
    };
}

// GNOME Shell on Wayland, through Quadrel's own Shell extension.

class GnomeDesktopPlatform : public DesktopPlatform {
public:
    explicit GnomeDesktopPlatform(std::unique_ptr<GnomePlatform> platform)
        : m_platform(std::move(platform)) {}

    QString backend() const override { return QStringLiteral("gnome"); }
    WindowSystem& windowSystem() override { return m_platform->windowSystem(); }
    Screens& screens() override { return m_platform->screens(); }

    Description describe() override {
        GnomeWindowSystem& windows = m_platform->windowSystem();
        // The version is asked first, waiting up to a second, because its failure tells a Shell
        // that hangs from one without the extension. The timeout has to be tested before the
        // general failure: it is a failure too, and would otherwise be told as a missing
        // extension. Each early return gives a sentence and no lines.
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
        // The pair holds the extension's version first and the Shell's second, while the line
        // names the Shell first; hence the swapped order. "control available" can be fixed text
        // because each refusal has returned above.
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
        // Null here means the session bus was not reached. A Shell without the extension is told
        // later, by `describe`.
        if (!connected->bus.isConnected())
            return nullptr;
        return std::make_unique<GnomeDesktopPlatform>(
            GnomePlatform::open(std::move(*connected), display, events));
    };
}

std::unique_ptr<DesktopPlatform> openGnome(const SessionFacts& facts,
                                           const PlatformOptions& options) {
    // The last parentheses run the opening at once, so both steps, waits included, happen on the
    // calling thread, and `openBackend` and `connectBackend` share one way in.
    return connectGnome(facts, options)();
}

/// A backend and how it is opened. A new backend is a new row here and one
/// in BackendChoice's rules.
struct BackendRow {
    const char* name;
    std::unique_ptr<DesktopPlatform> (*open)(const SessionFacts&, const PlatformOptions&);
    /// Connects ahead, off the application's thread; none: all is done in `open`.
    PlatformOpening (*connect)(const SessionFacts&, const PlatformOptions&) = nullptr;
};

// Rows are found by name, so their order here decides nothing. Each name must be spelled as in
// `BackendChoice::backend`, case included, or the choice ends as an unavailable platform.
constexpr BackendRow backends[] = {
    {"i3ipc", openI3Ipc, connectI3Ipc},
    {"kwin", openKWin, connectKWin},
    {"gnome", openGnome, connectGnome},
    {"x11", openX11Desktop, connectX11Desktop},
};

const BackendRow* rowNamed(const QString& name) {
    for (const BackendRow& row : backends)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

} // namespace

std::unique_ptr<DesktopPlatform> openBackend(const BackendChoice& choice, const SessionFacts& facts,
                                             const PlatformOptions& options) {
    const BackendRow* row = rowNamed(choice.backend);
    if (!row)
        return unavailablePlatform(choice.reason);
    // Can be null: `openGnome`, for one, gives that when the bus is not connected.
    return row->open(facts, options);
}

PlatformOpening connectBackend(const BackendChoice& choice, const SessionFacts& facts,
                               const PlatformOptions& options) {
    const BackendRow* row = rowNamed(choice.backend);
    if (row && row->connect)
        return row->connect(facts, options);
    // With no row, or a row without `connect`, nothing is waited for here and the whole opening
    // runs when called. The arguments are captured by value because the references may be gone by
    // then. With an empty backend, for example, the later call finds no row and returns
    // `unavailablePlatform(choice.reason)`.
    return [choice, facts, options] { return openBackend(choice, facts, options); };
}

} // namespace quadrel
