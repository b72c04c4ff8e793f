#include "window_control/ApplicationVisibilityController.h"

#include <QSet>

#include <algorithm>

namespace quadrel {

namespace {

VisibilityChange operator+(const VisibilityChange& a, const VisibilityChange& b) {
    return {a.changedCount + b.changedCount, a.failures + b.failures};
}

} // namespace

ApplicationVisibilityController::ApplicationVisibilityController(
    ApplicationProvider applicationProvider, std::int32_t currentProcessIdentifier)
    : m_applicationProvider(std::move(applicationProvider))
    , m_currentProcessIdentifier(currentProcessIdentifier) {}

ApplicationVisibilityController::ApplicationVisibilityController(
    const ApplicationWorkspace& workspace)
    : ApplicationVisibilityController(
          [&workspace](std::int32_t pid) { return workspace.runningApplication(pid); },
          workspace.currentProcessIdentifier()) {}

QString
ApplicationVisibilityController::displayName(const RunningApplicationAccessing& application) {
    if (auto name = application.localizedName(); name && !name->isEmpty())
        return *name;
    if (auto identifier = application.bundleIdentifier(); identifier && !identifier->isEmpty())
        return *identifier;
    return QStringLiteral("An application");
}

bool ApplicationVisibilityController::ask(RunningApplicationAccessing& application,
                                          Request request) {
    return request == Request::hide ? application.hide() : application.unhide();
}

QString ApplicationVisibilityController::failure(const RunningApplicationAccessing& application,
                                                 Request request) {
    return displayName(application) + (request == Request::hide
                                           ? QStringLiteral(" could not be hidden")
                                           : QStringLiteral(" could not be shown"));
}

VisibilityChange ApplicationVisibilityController::askAndRemember(
    const RunningApplication& application, Request request, QList<RunningApplication>& record) {
    if (!ask(*application, request))
        return {0, {failure(*application, request)}};
    record.append(application);
    return {1, {}};
}

VisibilityChange
ApplicationVisibilityController::showApplications(QSet<std::int32_t> processIdentifiers) {
    m_toUnhide.clear();
    m_toRehide.clear();
    QList<std::int32_t> ordered(processIdentifiers.begin(), processIdentifiers.end());
    std::sort(ordered.begin(), ordered.end());
    VisibilityChange change;
    for (std::int32_t pid : ordered) {
        RunningApplication application = m_applicationProvider(pid);
        if (!application || application->isTerminated() || !application->isHidden())
            continue;
        change = change + askAndRemember(application, Request::unhide, m_toRehide);
    }
    return change;
}

VisibilityChange ApplicationVisibilityController::hideOtherApplications(
    QSet<std::int32_t> keeping, const QList<WindowDescriptor>& windows, bool enabled) {
    if (!enabled)
        return {};
    VisibilityChange change;
    QSet<std::int32_t> seen;
    for (const WindowDescriptor& window : windows) {
        const std::int32_t pid = window.processIdentifier;
        if (seen.contains(pid))
            continue;
        seen.insert(pid);
        if (pid == m_currentProcessIdentifier || keeping.contains(pid))
            continue;
        RunningApplication application = m_applicationProvider(pid);
        if (!application || application->isTerminated() || application->isHidden())
            continue;
        change = change + askAndRemember(application, Request::hide, m_toUnhide);
    }
    return change;
}

VisibilityChange ApplicationVisibilityController::apply(QList<RunningApplication>& list,
                                                        Request request) {
    VisibilityChange change;
    QList<RunningApplication> remaining;
    for (const RunningApplication& application : std::as_const(list)) {
        if (application->isTerminated())
            continue;
        if (ask(*application, request)) {
            ++change.changedCount;
        } else {
            change.failures.append(failure(*application, request));
            remaining.append(application);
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
