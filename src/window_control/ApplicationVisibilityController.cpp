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

VisibilityChange
ApplicationVisibilityController::changeAndRemember(ApplicationChange change, Request request,
                                                   QList<ApplicationChange>& record) {
    const QList<WindowOutcome> outcomes = ask(change.windows, request);
    QList<WindowId> changed;
    for (qsizetype i = 0; i < change.windows.size(); ++i)
        if (i < outcomes.size() && !outcomes[i])
            changed.append(change.windows[i]);
    if (changed.isEmpty())
        return {0, {failure(change.displayName, request)}};
    change.windows = std::move(changed);
    record.append(std::move(change));
    return {1, {}};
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
    VisibilityChange change;
    for (std::int32_t pid : ordered) {
        const ApplicationWindows application = applicationWindows(desktop.value(), pid);
        if (!application.isHidden())
            continue;
        change = change + changeAndRemember(
                              {pid, application.displayName, application.windowsMinimized(true)},
                              Request::unhide, m_toRehide);
    }
    return change;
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
    VisibilityChange change;
    for (std::int32_t pid : std::as_const(candidates)) {
        const ApplicationWindows application = applicationWindows(desktop.value(), pid);
        if (!application.isRunning() || application.isHidden())
            continue;
        // Only the windows that are showing: what the user minimized stays minimized.
        change = change + changeAndRemember(
                              {pid, application.displayName, application.windowsMinimized(false)},
                              Request::hide, m_toUnhide);
    }
    return change;
}

VisibilityChange ApplicationVisibilityController::apply(QList<ApplicationChange>& list,
                                                        Request request) {
    VisibilityChange change;
    QList<ApplicationChange> remaining;
    for (const ApplicationChange& application : std::as_const(list)) {
        const QList<WindowOutcome> outcomes = ask(application.windows, request);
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
