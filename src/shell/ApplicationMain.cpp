// The application module's entry: runs Quadrel, or hands an action to the
// Quadrel that runs (starting one first when none does).
#include "i18n/Translations.h"
#include "platform/backend/DesktopBackends.h"
#include "platform/backend/X11DisplayProbe.h"
#include "shell/ApplicationModule.h"
#include "shell/Diagnose.h"
#include "shell/InstanceSocketPlace.h"
#include "shell/QuadrelShell.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <type_traits>

using namespace quadrel;

namespace {

void describeApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Quadrel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quadrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUADREL_VERSION));
}

/// The session Quadrel works in: its facts, the backend chosen for it, and
/// the name that keeps one Quadrel per session.
struct ChosenSession {
    SessionFacts facts;
    BackendChoice choice;
    QByteArray key;
};

/// The session, or none (after saying why) when Quadrel cannot run in it:
/// neither an X11 display nor a Wayland one, or the chosen backend does not
/// answer.
std::optional<ChosenSession> chooseSession() {
    QTextStream err(stderr);
    ChosenSession session;
    session.facts = readSessionFacts();
    session.choice = chooseBackend(session.facts);
    const bool onWayland = !session.facts.waylandDisplay.isEmpty();
    if (!session.choice.fits() && !onWayland) {
        err << session.choice.reason << '\n';
        return std::nullopt;
    }
    if (session.choice.backend == QLatin1String("x11") &&
        !x11DisplayAnswers(session.facts.x11Display)) {
        err << "Quadrel could not connect to the X display " << session.facts.x11Display << ".\n";
        return std::nullopt;
    }
    // Quadrel's own windows: Wayland's under sway, GNOME Shell and where
    // nothing controls windows, X11's where windows are arranged through X11
    // (i3, or the X11 backend asked for in a Wayland session through XWayland).
    // KDE Plasma's through XWayland where it answers (KWin keeps the panel
    // above over X11), else Wayland's (Quadrel's KWin script does).
    const bool plasmaWithoutX11 =
        session.choice.backend == QLatin1String("kwin") &&
        (session.facts.x11Display.isEmpty() || !x11DisplayAnswers(session.facts.x11Display));
    const bool ownWindowsOnWayland =
        onWayland &&
        (!session.choice.fits() || !session.facts.swaySocket.isEmpty() ||
         session.choice.backend == QLatin1String("gnome") || plasmaWithoutX11) &&
        session.choice.backend != QLatin1String("x11");
    // WAYLAND_DISPLAY may name its socket by a whole path: its name alone
    // keeps the instance's socket path short (it lives in the runtime folder).
    session.key = ownWindowsOnWayland
                      ? QFileInfo(session.facts.waylandDisplay).fileName().toLocal8Bit()
                      : session.facts.x11Display;
    qputenv("QT_QPA_PLATFORM", ownWindowsOnWayland ? "wayland;xcb" : "xcb");
    return session;
}

/// Where the socket of this user's Quadrel on `display` lives; none (after
/// saying why) when there is no private place for it.
std::optional<QString> instanceSocket(const QByteArray& display) {
    const InstanceSocketPlace place =
        instanceSocketPlace(display, QProcessEnvironment::systemEnvironment());
    if (place.path.isEmpty()) {
        QTextStream(stderr) << place.problem << "\n";
        return std::nullopt;
    }
    return place.path;
}

/// Hands an action to the running instance, starting one first when none runs.
int handOver(ShellAction action, const QByteArray& sessionKey) {
    const std::optional<QString> socket = instanceSocket(sessionKey);
    if (!socket)
        return 1;
    switch (SingleInstance::send(*socket, action)) {
    case SingleInstance::Delivery::done:
        return 0;
    case SingleInstance::Delivery::noAnswer:
        QTextStream(stderr) << "Quadrel is running but did not answer in time.\n";
        return 1;
    case SingleInstance::Delivery::nobodyListens:
        break;
    }
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {})) {
        QTextStream(stderr) << "Quadrel could not be started.\n";
        return 1;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 15000) {
        QThread::msleep(100);
        if (SingleInstance::send(*socket, action) == SingleInstance::Delivery::done)
            return 0;
    }
    QTextStream(stderr) << "Quadrel did not answer in time.\n";
    return 1;
}

int runApplication(int argc, char** argv, const ChosenSession& session) {
    const QByteArray& display = session.key;
    QApplication application(argc, argv);
    const Translations translations;
    describeApplication();
    QApplication::setApplicationDisplayName(QStringLiteral("Quadrel"));
    QGuiApplication::setDesktopFileName(QStringLiteral(QUADREL_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);

    const std::optional<QString> socket = instanceSocket(display);
    if (!socket)
        return 1;
    SingleInstance instance(*socket);
    switch (instance.claim()) {
    case SingleInstance::Claim::anotherRuns:
        if (SingleInstance::send(*socket, ShellAction::reopen) == SingleInstance::Delivery::done)
            return 0;
        QTextStream(stderr) << QCoreApplication::translate(
                                   "quadrel::ApplicationMain",
                                   "Quadrel is already running but did not answer.")
                            << '\n';
        return 1;
    case SingleInstance::Claim::failed:
        // Never a second Quadrel on the display: its tray icon and shortcuts
        // would fight the first one's.
        QTextStream(stderr) << instance.failure() << "\n";
        return 1;
    case SingleInstance::Claim::primary:
        break;
    }

    // The desktop is connected to off this thread; what another start asks
    // for meanwhile is carried out once the shell is there.
    std::unique_ptr<QuadrelShell> shell;
    QList<ShellAction> asked;
    QObject::connect(&instance, &SingleInstance::received, &application, [&](ShellAction action) {
        if (shell)
            shell->perform(action);
        else
            asked.append(action);
    });
    QuadrelShell::open(session.facts, session.choice, [&](std::unique_ptr<QuadrelShell> opened) {
        if (!opened) {
            QTextStream(stderr) << QCoreApplication::translate(
                                       "quadrel::ApplicationMain",
                                       "Quadrel could not reach the desktop "
                                       "(%1).")
                                       .arg(session.choice.reason)
                                << '\n';
            QCoreApplication::exit(1);
            return;
        }
        shell = std::move(opened);
        shell->finishLaunching();
        for (ShellAction action : std::exchange(asked, {}))
            shell->perform(action);
    });
    const int status = application.exec();
    shell.reset();
    return status;
}

} // namespace

extern "C" Q_DECL_EXPORT int quadrelApplicationMain(int argc, char** argv, const char* action) {
    static_assert(std::is_same_v<decltype(&quadrelApplicationMain), ApplicationEntry>);
    describeApplication();
    // The command has read the arguments: an action, or none to run Quadrel.
    if (action) {
        const std::optional<ShellAction> asked = actionFromWireName(action);
        if (!asked)
            return 1;
        QCoreApplication application(argc, argv);
        // On an X11 display a running Quadrel is found by the display's name
        // alone: asking the display server first would wait for it, and
        // another program may hold it for a while.
        const QByteArray display = qgetenv("DISPLAY");
        if (!display.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            if (const std::optional<QString> socket = instanceSocket(display)) {
                switch (SingleInstance::send(*socket, *asked)) {
                case SingleInstance::Delivery::done:
                    return 0;
                case SingleInstance::Delivery::noAnswer:
                    QTextStream(stderr) << "Quadrel is running but did not answer in time.\n";
                    return 1;
                case SingleInstance::Delivery::nobodyListens:
                    break;
                }
            }
        const std::optional<ChosenSession> session = chooseSession();
        return session ? handOver(*asked, session->key) : 1;
    }
    const std::optional<ChosenSession> session = chooseSession();
    return session ? runApplication(argc, argv, *session) : 1;
}

extern "C" Q_DECL_EXPORT int quadrelDiagnoseMain() {
    static_assert(std::is_same_v<decltype(&quadrelDiagnoseMain), DiagnoseEntry>);
    const SessionFacts facts = readSessionFacts();
    return diagnose(facts, chooseBackend(facts), openBackend);
}
