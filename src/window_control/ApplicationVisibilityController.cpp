#include "window_control/ApplicationVisibilityController.h"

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
    QList<const WindowInfo*> windows;

    bool isRunning() const { return !windows.isEmpty(); }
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

ApplicationVisibilityController::ApplicationVisibilityController(WindowSystem& windows)
    : m_windows(windows) {}

QString ApplicationVisibilityController::displayName(const QString& name,
                                                     const QString& identifier) {
    if (!name.isEmpty())
        return name;
    if (!identifier.isEmpty())
        return identifier;
    return QStringLiteral("An application");
}

QString ApplicationVisibilityController::failure(const QString& displayName, Request request) {
    return displayName + (request == Request::hide ? QStringLiteral(" could not be hidden")
                                                   : QStringLiteral(" could not be shown"));
}

QList<WindowOutcome> ApplicationVisibilityController::ask(const QList<WindowId>& windows,
                                                          Request request) {
    return request == Request::hide ? m_windows.iconify(windows) : m_windows.deiconify(windows);
}

QList<QList<WindowOutcome>>
ApplicationVisibilityController::askAll(const QList<ApplicationChange>& changes, Request request) {
    // One request for the windows of every application at once.
    QList<WindowId> windows;
    for (const ApplicationChange& change : changes)
        windows += change.windows;
    const QList<WindowOutcome> outcomes =
        windows.isEmpty() ? QList<WindowOutcome>{} : ask(windows, request);
    QList<QList<WindowOutcome>> perApplication;
    qsizetype next = 0;
    for (const ApplicationChange& change : changes) {
        perApplication.append(outcomes.mid(next, change.windows.size()));
        next += change.windows.size();
    }
    return perApplication;
}

VisibilityChange ApplicationVisibilityController::changeAndRemember(
    const QList<ApplicationChange>& changes, Request request, QList<ApplicationChange>& record) {
    const QList<QList<WindowOutcome>> outcomes = askAll(changes, request);
    VisibilityChange result;
    for (qsizetype a = 0; a < changes.size(); ++a) {
        ApplicationChange change = changes[a];
        QList<WindowId> changed;
        for (qsizetype i = 0; i < change.windows.size(); ++i)
            if (i < outcomes[a].size() && !outcomes[a][i])
                changed.append(change.windows[i]);
        if (changed.isEmpty()) {
            result.failures.append(failure(change.displayName, request));
            continue;
        }
        change.windows = std::move(changed);
        record.append(std::move(change));
        ++result.changedCount;
    }
    return result;
}

VisibilityChange
ApplicationVisibilityController::showApplications(QSet<std::int32_t> processIdentifiers) {
    m_toUnhide.clear();
    m_toRehide.clear();
    if (processIdentifiers.isEmpty())
        return {};
    const WindowResult<DesktopState> desktop = m_windows.readDesktop(readTimeout);
    if (!desktop)
        return {};
    QList<std::int32_t> ordered(processIdentifiers.begin(), processIdentifiers.end());
    std::sort(ordered.begin(), ordered.end());
    QList<ApplicationChange> hidden;
    for (std::int32_t pid : ordered) {
        const ApplicationWindows application = applicationWindows(desktop.value(), pid);
        if (application.isHidden())
            hidden.append({pid, application.displayName, application.windowsMinimized(true)});
    }
    return changeAndRemember(hidden, Request::unhide, m_toRehide);
}

VisibilityChange ApplicationVisibilityController::hideOtherApplications(
    QSet<std::int32_t> keeping, const QList<WindowDescriptor>& windows, bool enabled) {
    if (!enabled)
        return {};
    const std::int32_t ownProcess = m_windows.currentProcessIdentifier();
    QList<std::int32_t> candidates;
    for (const WindowDescriptor& window : windows) {
        const std::int32_t pid = window.processIdentifier;
        if (pid != ownProcess && !keeping.contains(pid) && !candidates.contains(pid))
            candidates.append(pid);
    }
    if (candidates.isEmpty())
        return {};
    // One read answers for every application.
    const WindowResult<DesktopState> desktop = m_windows.readDesktop(readTimeout);
    if (!desktop)
        return {};
    QList<ApplicationChange> showing;
    for (std::int32_t pid : std::as_const(candidates)) {
        const ApplicationWindows application = applicationWindows(desktop.value(), pid);
        // Only the windows that are showing: what the user minimized stays minimized.
        if (application.isRunning() && !application.isHidden())
            showing.append({pid, application.displayName, application.windowsMinimized(false)});
    }
    return changeAndRemember(showing, Request::hide, m_toUnhide);
}

VisibilityChange ApplicationVisibilityController::apply(QList<ApplicationChange>& list,
                                                        Request request) {
    VisibilityChange change;
    QList<ApplicationChange> remaining;
    const QList<QList<WindowOutcome>> outcomesPerApplication = askAll(list, request);
    for (qsizetype a = 0; a < list.size(); ++a) {
        const ApplicationChange& application = list[a];
        const QList<WindowOutcome>& outcomes = outcomesPerApplication[a];
        ApplicationChange refused = application;
        refused.windows.clear();
        bool anyLeft = false;
        for (qsizetype i = 0; i < application.windows.size(); ++i) {
            const WindowOutcome outcome = i < outcomes.size() ? outcomes[i] : WindowOutcome{};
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
    list = std::move(remaining);
    return change;
}

VisibilityChange ApplicationVisibilityController::restoreVisibility() {
    const VisibilityChange shown = apply(m_toUnhide, Request::unhide);
    return shown + apply(m_toRehide, Request::hide);
}

VisibilityChange ApplicationVisibilityController::abandonShownApplications() {
    VisibilityChange change = apply(m_toRehide, Request::hide);
    m_toUnhide.clear();
    return change;
}

bool ApplicationVisibilityController::hasChangesToRestore() const {
    return !m_toUnhide.isEmpty() || !m_toRehide.isEmpty();
}

} // namespace quadrel
