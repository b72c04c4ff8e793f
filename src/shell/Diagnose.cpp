#include "shell/Diagnose.h"

#include "platform/x11/WindowManagerSupport.h"
#include "platform/x11/X11Platform.h"
#include "shell/Session.h"
#include "window_control/RecentApplicationTracker.h"
#include "window_control/WindowClient.h"

#include <QTextStream>

namespace quadrel {

namespace {

QString rectText(const Rect& rect) {
    return toString(rect);
}

} // namespace

int diagnose() {
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        err << "Quadrel needs an X11 display, and DISPLAY is not set.\n";
        return 1;
    }
    const auto platform = X11Platform::open(display, {}, X11Platform::Events::unwatched);
    if (!platform) {
        err << "Quadrel could not connect to the X display " << display << ".\n";
        return 1;
    }
    const auto manager = platform->windowSystem().windowManager(std::chrono::seconds(1));
    if (manager.failure() == WindowFailure::timedOut) {
        err << "The window manager on display " << display
            << " is not answering, so Quadrel cannot arrange windows there now.\n";
        return 1;
    }
    if (!manager) {
        err << "No EWMH window manager is running on display " << display
            << ", so Quadrel cannot arrange windows there.\n";
        return 1;
    }
    if (isWaylandSession())
        out << "session\twayland\t" << waylandNote << '\n';
    const bool controllable = platform->windowSystem().isAvailable();
    out << "wm\t" << (manager->name.isEmpty() ? QStringLiteral("-") : manager->name) << '\t'
        << (controllable ? "control available" : "control unavailable") << '\n';
    out << supportsLine(readWindowManagerSupport(platform->connection()->get(),
                                                 platform->connection()->root()))
        << '\n';
    for (const X11Monitor& monitor : platform->screens().monitors())
        out << "screen\t" << rectText(monitor.frame) << "\tusable " << rectText(monitor.usableArea)
            << '\t' << (monitor.isPrimary ? "primary" : "-") << '\n';

    RecentApplicationTracker tracker(platform->windowSystem());
    WindowClient client(platform->windowSystem(), platform->screens());
    const QList<WindowDescriptor> windows =
        QCoro::waitFor(client.discoverWindows(tracker.processIdentifiers()));
    for (const WindowDescriptor& window : windows)
        out << "window\t" << window.processIdentifier << '\t'
            << window.bundleIdentifier.value_or(QStringLiteral("-")) << '\t'
            << window.applicationName << '\t' << rectText(window.frame) << '\t'
            << (window.isFocused ? "focused" : "-") << '\t' << window.title << '\n';
    return 0;
}

} // namespace quadrel
