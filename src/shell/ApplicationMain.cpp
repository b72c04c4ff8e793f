// The application module's entry: runs Quadrel, or hands an action to the
// Quadrel that runs (starting one first when none does).
#include "platform/x11/X11Platform.h"
#include "shell/ApplicationModule.h"
#include "shell/InstanceSocketPlace.h"
#include "shell/QuadrelShell.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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

/// The display Quadrel works on, or none (after saying why) when it cannot.
std::optional<QByteArray> reachableDisplay() {
    QTextStream err(stderr);
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        err << "Quadrel needs an X11 display, and DISPLAY is not set.\n";
        return std::nullopt;
    }
    if (!XcbConnection::open(display)) {
        err << "Quadrel could not connect to the X display " << display << ".\n";
        return std::nullopt;
    }
    return display;
}

/// Where the socket of this user's Quadrel on `display` lives; none (after
/// saying why) when there is no private place for it.
std::optional<QString> instanceSocket(const QByteArray& display) {
    const InstanceSocketPlace place =
        instanceSocketPlace(display, qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
    if (place.path.isEmpty()) {
        QTextStream(stderr) << place.problem << "\n";
        return std::nullopt;
    }
    return place.path;
}

/// Hands an action to the running instance, starting one first when none runs.
int handOver(ShellAction action, const QByteArray& display) {
    const std::optional<QString> socket = instanceSocket(display);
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

int runApplication(int argc, char** argv, const QByteArray& display) {
    // Windows are arranged through X11 (XWayland in a Wayland session), so
    // the toolkit talks X11 too, whatever the environment prefers.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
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
        QTextStream(stderr) << "Quadrel is already running but did not answer.\n";
        return 1;
    case SingleInstance::Claim::failed:
        // Never a second Quadrel on the display: its tray icon and shortcuts
        // would fight the first one's.
        QTextStream(stderr) << instance.failure() << "\n";
        return 1;
    case SingleInstance::Claim::primary:
        break;
    }

    const std::unique_ptr<QuadrelShell> shell = QuadrelShell::create(display);
    if (!shell) {
        QTextStream(stderr) << "Quadrel could not connect to the X display " << display << ".\n";
        return 1;
    }
    QObject::connect(&instance, &SingleInstance::received, shell.get(), &QuadrelShell::perform);
    shell->finishLaunching();
    return application.exec();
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
        const std::optional<QByteArray> display = reachableDisplay();
        return display ? handOver(*asked, *display) : 1;
    }
    const std::optional<QByteArray> display = reachableDisplay();
    return display ? runApplication(argc, argv, *display) : 1;
}
