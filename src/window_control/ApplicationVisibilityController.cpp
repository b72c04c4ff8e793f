/*
 * Shows and hides whole applications by minimizing and unminimizing their windows, and remembers
 * what it changed so that it can be reversed. Showing and hiding each read the desktop once,
 * choose the affected windows and send them through one shared request; windows that really
 * changed go into one of two lists, one to show again and one to hide again. Restoring replays
 * those lists and keeps only what was refused. showApplications empties both lists, so it has to
 * run before hideOtherApplications within one round.
 */
#include "window_control/ApplicationVisibilityController.h"

#include "window_control/BackgroundWork.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QSet>

#include <algorithm>

namespace quadrel {

namespace {

VisibilityChange operator+(const VisibilityChange& a, const VisibilityChange& b) {
    return {a.changedCount + b.changedCount, a.failures + b.failures};
}

/// One application as one read of the desktop shows it.
struct ApplicationWindows {
    QString displayName;
    // Points into the DesktopState it was built from, so that state must outlive this value.
    QList<const WindowInfo*> windows;

    bool isRunning() const { return !windows.isEmpty(); }
    // The running test matters because all_of is true for an empty range: an application without
    // windows would otherwise count as hidden. A single showing window makes it not hidden.
    bool isHidden() const {
        return isRunning() && std::all_of(windows.begin(), windows.end(),
                                          [](const WindowInfo* w) { return w->isMinimized; });
    }
    QList<WindowId> windowsMinimized(bool minimized) const {
        QList<WindowId> result;
        for (const WindowInfo* window : windows)
            if (window->isMinimized == minimized)
                result.append(window->id);
        return result;
    }
};

// Desktop parts are left out, so an application owning nothing else counts as not running. Name
// and identifier are each the first non-empty one among its windows and may come from different
// windows.
ApplicationWindows applicationWindows(const DesktopState& desktop, std::int32_t processIdentifier) {
    ApplicationWindows application;
    QString name, identifier;
    for (const WindowInfo& window : desktop.windows) {
        if (window.processIdentifier != processIdentifier || window.kind == WindowKind::desktopPart)
            continue;
        application.windows.append(&window);
        if (name.isEmpty())
            name = window.applicationName;
        if (identifier.isEmpty())
            identifier = window.applicationId;
    }
    application.displayName = ApplicationVisibilityController::displayName(name, identifier);
    return application;
}

} // namespace

ApplicationVisibilityController::ApplicationVisibilityController(WindowSystem& windows,
                                                                 std::int32_t ownProcess)
    : m_windows(windows)
    , m_ownProcess(ownProcess) {
    // One thread keeps desktop reads and minimize requests from overlapping.
    m_pool.setMaxThreadCount(1);
}

ApplicationVisibilityController::~ApplicationVisibilityController() {
    // Jobs hold a bare pointer to the window system, so they have to finish before this object
    // goes away.
    m_pool.waitForDone();
}

QString ApplicationVisibilityController::displayName(const QString& name,
                                                     const QString& identifier) {
    if (!name.isEmpty())
        return name;
    if (!identifier.isEmpty())
        return identifier;
    return QCoreApplication::translate("quadrel::ApplicationVisibilityController",
                                       "An application");
}

QString ApplicationVisibilityController::failure(const QString& displayName, Request request) {
    return (request == Request::hide
                ? QCoreApplication::translate("quadrel::ApplicationVisibilityController",
                                              "%1 could not be hidden")
                : QCoreApplication::translate("quadrel::ApplicationVisibilityController",
                                              "%1 could not be shown"))
        .arg(displayName);
}

QCoro::Task<std::optional<DesktopState>> ApplicationVisibilityController::readDesktop() {
    // Reduces the read to a value or nothing; callers treat nothing as "change nothing" and report
    // no failure for it.
    QFuture<std::optional<DesktopState>> read = runInPool(
        m_pool, [windows = &m_windows] { return windows->readDesktop(readTimeout).optional(); });
    std::optional<DesktopState> desktop = co_await read;
    co_return desktop;
}

// Returns one list of outcomes per change, in the order of the changes. With no windows at all it
// skips the request and returns an empty list for each.
QCoro::Task<QList<QList<WindowOutcome>>>
ApplicationVisibilityController::askAll(QList<ApplicationChange> changes, Request request) {
    // One request for the windows of every application at once.
    QList<WindowId> windows;
    for (const ApplicationChange& change : std::as_const(changes))
        windows += change.windows;
    QList<WindowOutcome> outcomes;
    if (!windows.isEmpty()) {
        QFuture<QList<WindowOutcome>> asked =
            runInPool(m_pool, [system = &m_windows, windows, request] {
                return request == Request::hide ? system->iconify(windows)
                                                : system->deiconify(windows);
            });
        outcomes = co_await asked;
    }
    QList<QList<WindowOutcome>> perApplication;
    // Cuts the flat answer back into applications by window count: changes with 2 and 3 windows
    // take outcomes 0 to 1 and 2 to 4. This relies on outcomes arriving in request order. A short
    // answer gives short lists, so callers check the length.
    qsizetype next = 0;
    for (const ApplicationChange& change : std::as_const(changes)) {
        perApplication.append(outcomes.mid(next, change.windows.size()));
        next += change.windows.size();
    }
    co_return perApplication;
}

// Appends to the given list only what took effect. An application counts as changed when at least
// one window did; it is reported as a failure only when none did. The list is written after the
// wait, so it must still exist then.
QCoro::Task<VisibilityChange> ApplicationVisibilityController::changeAndRemember(
    QList<ApplicationChange> changes, Request request, QList<ApplicationChange>* record) {
    const QList<QList<WindowOutcome>> outcomes = co_await askAll(changes, request);
    VisibilityChange result;
    for (qsizetype a = 0; a < changes.size(); ++a) {
        ApplicationChange change = changes[a];
        QList<WindowId> changed;
        // An empty outcome means success. A window without an outcome is treated as unchanged and
        // is not remembered.
        for (qsizetype i = 0; i < change.windows.size(); ++i)
            if (i < outcomes[a].size() && !outcomes[a][i])
                changed.append(change.windows[i]);
        if (changed.isEmpty()) {
            result.failures.append(failure(change.displayName, request));
            continue;
        }
        change.windows = std::move(changed);
        record->append(std::move(change));
        ++result.changedCount;
    }
    co_return result;
}

QCoro::Task<VisibilityChange>
ApplicationVisibilityController::showApplications(QSet<std::int32_t> processIdentifiers) {
    // Starts a new round even when nothing is to be shown: changes remembered from the round
    // before can no longer be restored.
    m_toUnhide.clear();
    m_toRehide.clear();
    if (processIdentifiers.isEmpty())
        co_return VisibilityChange{};
    const std::optional<DesktopState> desktop = co_await readDesktop();
    if (!desktop)
        co_return VisibilityChange{};
    // A set has no fixed order; sorting makes the order of requests and failure messages
    // repeatable.
    QList<std::int32_t> ordered(processIdentifiers.begin(), processIdentifiers.end());
    std::sort(ordered.begin(), ordered.end());
    QList<ApplicationChange> hidden;
    for (std::int32_t pid : ordered) {
        const ApplicationWindows application = applicationWindows(*desktop, pid);
        // Only fully minimized applications are touched. One that already shows a window keeps its
        // other windows minimized.
        if (application.isHidden())
            hidden.append({pid, application.displayName, application.windowsMinimized(true)});
    }
    const VisibilityChange change =
        co_await changeAndRemember(std::move(hidden), Request::unhide, &m_toRehide);
    co_return change;
}

// Adds to the list of applications to show again without clearing it. Applications hidden by an
// earlier call are skipped as already hidden, so they are not recorded twice.
QCoro::Task<VisibilityChange> ApplicationVisibilityController::hideOtherApplications(
    QSet<std::int32_t> keeping, QList<WindowDescriptor> windows, bool enabled) {
    if (!enabled)
        co_return VisibilityChange{};
    QList<std::int32_t> candidates;
    // Collects each process once, in the order its first window appears, leaving out this program
    // and those to keep.
    for (const WindowDescriptor& window : std::as_const(windows)) {
        const std::int32_t pid = window.processIdentifier;
        if (pid != m_ownProcess && !keeping.contains(pid) && !candidates.contains(pid))
            candidates.append(pid);
    }
    if (candidates.isEmpty())
        co_return VisibilityChange{};
    // One read answers for every application.
    const std::optional<DesktopState> desktop = co_await readDesktop();
    if (!desktop)
        co_return VisibilityChange{};
    QList<ApplicationChange> showing;
    for (std::int32_t pid : std::as_const(candidates)) {
        const ApplicationWindows application = applicationWindows(*desktop, pid);
        // Only the windows that are showing: what the user minimized stays minimized.
        if (application.isRunning() && !application.isHidden())
            showing.append({pid, application.displayName, application.windowsMinimized(false)});
    }
    const VisibilityChange change =
        co_await changeAndRemember(std::move(showing), Request::hide, &m_toUnhide);
    co_return change;
}

// Replays a remembered list and replaces it with what is still outstanding, so a later call asks
// only for the windows that refused.
QCoro::Task<VisibilityChange> ApplicationVisibilityController::apply(QList<ApplicationChange>* list,
                                                                     Request request) {
    const QList<ApplicationChange> asked = *list;
    const QList<QList<WindowOutcome>> outcomesPerApplication = co_await askAll(asked, request);
    VisibilityChange change;
    QList<ApplicationChange> remaining;
    for (qsizetype a = 0; a < asked.size(); ++a) {
        const ApplicationChange& application = asked[a];
        const QList<WindowOutcome>& outcomes = outcomesPerApplication[a];
        // Keeps the process and name but starts with no windows. If one of three windows has
        // closed, one obeys and one refuses, the application is reported as a failure and only the
        // refusing window stays on the list.
        ApplicationChange refused = application;
        refused.windows.clear();
        bool anyLeft = false;
        for (qsizetype i = 0; i < application.windows.size(); ++i) {
            const WindowOutcome outcome = i < outcomes.size() ? outcomes[i] : WindowOutcome{};
            // A closed window is neither success nor failure, and there is nothing left to ask of
            // it.
            if (outcome == WindowFailure::closed)
                continue;
            anyLeft = true;
            if (outcome)
                refused.windows.append(application.windows[i]);
        }
        // An application whose windows are all gone has quit: drop it.
        if (!anyLeft)
            continue;
        if (refused.windows.isEmpty()) {
            ++change.changedCount;
        } else {
            change.failures.append(failure(application.displayName, request));
            remaining.append(std::move(refused));
        }
    }
    *list = std::move(remaining);
    co_return change;
}

// The second step starts only after the first has finished, and its failures follow the first
// step's in the sum. Either list may be empty, in which case that step sends no request.
QCoro::Task<VisibilityChange> ApplicationVisibilityController::restoreVisibility() {
    const VisibilityChange shown = co_await apply(&m_toUnhide, Request::unhide);
    const VisibilityChange hidden = co_await apply(&m_toRehide, Request::hide);
    co_return shown + hidden;
}

// Hides again what was shown but gives up on showing what was hidden: those applications stay
// minimized and can no longer be restored from here. Windows that refuse to hide remain
// remembered.
QCoro::Task<VisibilityChange> ApplicationVisibilityController::abandonShownApplications() {
    const VisibilityChange change = co_await apply(&m_toRehide, Request::hide);
    m_toUnhide.clear();
    co_return change;
}

// Stays true after a restore in which some window refused, so the caller can offer another try.
bool ApplicationVisibilityController::hasChangesToRestore() const {
    return !m_toUnhide.isEmpty() || !m_toRehide.isEmpty();
}

} // namespace quadrel
