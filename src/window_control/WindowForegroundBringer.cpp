#include "window_control/WindowForegroundBringer.h"

#include "window_control/WindowFailureSentences.h"

namespace quadrel {

namespace {

/// What an activation that did not happen says: about the window's focus,
/// about its application, or both.
QStringList activationSentences(WindowFailure failure) {
    switch (failure) {
    case WindowFailure::closed:
        return {describeFailure(failure, QStringLiteral("given keyboard focus")),
                QStringLiteral("the owning application could not be identified")};
    case WindowFailure::timedOut:
        return {QStringLiteral("the owning application did not become active")};
    case WindowFailure::refused:
        return {QStringLiteral("the owning application could not be brought forward")};
    case WindowFailure::unsupported:
    case WindowFailure::unavailable:
        break;
    }
    return {describeFailure(failure, QStringLiteral("given keyboard focus"))};
}

} // namespace

QStringList WindowForegroundBringer::bringWindowsForward(
    const QList<WindowFrameOutcome<WindowId>>& outcomes) const {
    QList<WindowForegroundTarget<WindowId>> targets;
    for (auto it = outcomes.crbegin(); it != outcomes.crend(); ++it) {
        if (!it->failure)
            targets.append({it->applicationName, it->handle});
    }
    return bringForward(targets);
}

QStringList WindowForegroundBringer::bringForward(
    const QList<WindowForegroundTarget<WindowId>>& targets) const {
    if (targets.isEmpty())
        return {};
    QList<WindowId> windows;
    for (const auto& target : targets)
        windows.append(target.handle);
    // Raise before activating: some window managers (xfwm4) take a plain
    // raise as the application asking for focus and hand it over a moment
    // later, which would take it from the window activated last.
    const QList<WindowOutcome> raised = m_windows->raise(windows);
    QList<QStringList> reasons;
    for (const auto& target : targets) {
        const WindowOutcome activated = m_windows->activate(target.handle, activationWait);
        reasons.append(activated ? activationSentences(*activated) : QStringList());
    }
    QStringList sentences;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        if (i < raised.size() && raised[i])
            reasons[i].append(describeFailure(*raised[i], QStringLiteral("brought forward")));
        for (const QString& reason : std::as_const(reasons[i]))
            sentences.append(targets[i].applicationName + QStringLiteral(": ") + reason);
    }
    return sentences;
}

} // namespace quadrel
