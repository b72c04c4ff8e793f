/*
 * Prints a tab-separated report of the chosen backend, the desktop and its windows to standard
 * output, and problems to standard error. It opens the backend, describes the desktop, waits for
 * the tracker's first read and only then lists the windows, since the listing takes the tracker's
 * process identifiers. It returns 1 when no backend fits, the opening fails or the description
 * reports a problem, else 0.
 */
#include "shell/Diagnose.h"

#include "platform/OwnProcess.h"
#include "shell/Session.h"
#include "window_control/RecentApplicationTracker.h"
#include "window_control/WindowClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTextStream>

namespace quadrel {

namespace {

/// Why the chosen backend could not be opened, in one sentence.
QString unreachable(const BackendChoice& choice, const SessionFacts& facts) {
    if (choice.backend == QLatin1String("x11"))
        return QCoreApplication::translate("quadrel::Diagnose",
                                           "Quadrel could not connect to the X display %1.")
            .arg(QString::fromLocal8Bit(facts.x11Display));
    return QCoreApplication::translate("quadrel::Diagnose",
                                       "Quadrel could not reach the compositor's IPC socket %1.")
        .arg(facts.swaySocket.isEmpty() ? facts.i3Socket : facts.swaySocket);
}

} // namespace

int diagnose(const SessionFacts& facts, const BackendChoice& choice, DiagnoseOpening open) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    out << "backend\t" << (choice.fits() ? choice.backend : QStringLiteral("none")) << '\t'
        << choice.reason << '\n';
    // Both streams buffer separately. Flushing here puts the backend line out before any error
    // text and before the opening, which may take time.
    out.flush();
    if (!choice.fits()) {
        err << choice.reason << '\n';
        return 1;
    }
    // Declared before the tracker and the client, so it is destroyed after them; both work on its
    // window system.
    const auto platform = open(choice, facts, {.watched = false});
    if (!platform) {
        err << unreachable(choice, facts) << '\n';
        return 1;
    }
    // The first read of the active window runs while the desktop is described.
    RecentApplicationTracker tracker(platform->windowSystem(), ownProcess());
    const DesktopPlatform::Description description = platform->describe();
    if (description.problem) {
        err << *description.problem << '\n';
        return 1;
    }
    if (choice.backend == QLatin1String("x11") && isWaylandSession())
        out << "session\twayland\t" << waylandNote << '\n';
    for (const QString& line : description.lines)
        out << line << '\n';

    QEventLoop waiting;
    // The callback may run at once, inside whenStarted. A quit() before exec() has no effect, so
    // without this flag the loop would then wait for a second call.
    bool started = false;
    tracker.whenStarted([&] {
        started = true;
        waiting.quit();
    });
    if (!started)
        waiting.exec();
    WindowClient client(platform->windowSystem(), platform->screens(), ownProcess());
    // Runs the coroutine to its end here, handling events meanwhile.
    const QList<WindowDescriptor> windows =
        QCoro::waitFor(client.discoverWindows(tracker.processIdentifiers()));
    // A missing application id and an unfocused window both print "-", which keeps the number of
    // columns the same. The title comes last, so a tab inside it cannot shift the columns before
    // it.
    for (const WindowDescriptor& window : windows)
        out << "window\t" << window.processIdentifier << '\t'
            << window.applicationId.value_or(QStringLiteral("-")) << '\t' << window.applicationName
            << '\t' << toString(window.frame) << '\t' << (window.isFocused ? "focused" : "-")
            << '\t' << window.title << '\n';
    return 0;
}

} // namespace quadrel
