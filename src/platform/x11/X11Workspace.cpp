/*
 * Answers which applications run and which is in front from the window ownership recorded in a
 * desktop snapshot. A lookup takes the snapshot from the shared cache, maps windows to process
 * identifiers and wraps a match in a new application object. Watcher events invalidate that cache,
 * and a new active window is also announced by signal.
 */
#include "platform/x11/X11Workspace.h"

#include <QProcess>
#include <QSet>

#include <signal.h>
#include <unistd.h>

namespace quadrel {

namespace {
using namespace std::chrono_literals;
constexpr auto sharedListAge = 100ms;
} // namespace

X11Workspace::X11Workspace(std::shared_ptr<X11SnapshotCache> cache,
                           X11RunningApplication::ServerTime serverTime, X11EventWatcher* watcher,
                           DesktopEntryIndex entries, QString helpLocation, QObject* parent)
    : ApplicationWorkspace(parent)
    , m_cache(std::move(cache))
    , m_serverTime(std::move(serverTime))
    , m_entries(std::move(entries))
    , m_helpLocation(std::move(helpLocation)) {
    // Without a watcher the lookups still work, but applicationActivated is not emitted from here.
    if (!watcher)
        return;
    connect(watcher, &X11EventWatcher::clientsChanged, this, [this] { m_cache->invalidate(); });
    connect(watcher, &X11EventWatcher::activeWindowChanged, this, [this] {
        // Must precede the lookup, which could otherwise reuse a snapshot naming the previous
        // active window.
        m_cache->invalidate();
        if (RunningApplication application = frontmostApplication())
            emit applicationActivated(application);
    });
}

std::shared_ptr<const X11DesktopSnapshot> X11Workspace::snapshot() const {
    return m_cache->snapshot(sharedListAge, snapshotDeadline());
}

RunningApplication X11Workspace::make(const X11DesktopSnapshot& snapshot,
                                      std::int32_t processIdentifier) const {
    return std::make_shared<X11RunningApplication>(
        m_cache, m_serverTime, processIdentifier,
        describeApplication(snapshot, processIdentifier, m_entries));
}

QList<RunningApplication> X11Workspace::runningApplications() const {
    const auto current = snapshot();
    QList<RunningApplication> result;
    QSet<std::int32_t> seen;
    // A process takes the place of its topmost window: owners 7, 9, 7 give 7, 9.
    for (xcb_window_t window : current->topFirst) {
        const std::int32_t owner = current->ownerOf(window);
        if (owner > 0 && !seen.contains(owner)) {
            seen.insert(owner);
            result.append(make(*current, owner));
        }
    }
    return result;
}

RunningApplication X11Workspace::runningApplication(std::int32_t processIdentifier) const {
    // kill() reads 0 and negative numbers as process groups, so the probe below needs a positive
    // one.
    if (processIdentifier <= 0)
        return nullptr;
    const auto current = snapshot();
    // Signal 0 delivers nothing and only probes, so a process without windows can still be found.
    if (current->windowsOf(processIdentifier).isEmpty() && ::kill(processIdentifier, 0) != 0)
        return nullptr;
    return make(*current, processIdentifier);
}

RunningApplication X11Workspace::frontmostApplication() const {
    const auto current = snapshot();
    const std::int32_t owner = current->ownerOf(current->activeWindow);
    return owner > 0 ? make(*current, owner) : nullptr;
}

std::int32_t X11Workspace::currentProcessIdentifier() const {
    return ::getpid();
}

void X11Workspace::openWindowControlHelp() {
    // Detached, so the opener outlives this program.
    if (!m_helpLocation.isEmpty())
        QProcess::startDetached(QStringLiteral("xdg-open"), {m_helpLocation});
}

} // namespace quadrel
