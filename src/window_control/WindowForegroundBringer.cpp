#include "window_control/WindowForegroundBringer.h"

#include "window_control/AccessibilitySentences.h"

namespace quadrel {

namespace {

constexpr std::chrono::milliseconds requestTimeout{500};
constexpr int activationChecks = 25;
constexpr std::chrono::milliseconds activationCheckInterval{10};

} // namespace

QStringList WindowForegroundBringer::bringWindowsForward(
    const QList<WindowFrameOutcome<AXElementHandle>>& outcomes,
    const Applications& applications) const {
    QStringList sentences;
    for (auto it = outcomes.crbegin(); it != outcomes.crend(); ++it) {
        if (!it->failure)
            sentences += bringForward({it->applicationName, it->handle}, applications);
    }
    return sentences;
}

QStringList
WindowForegroundBringer::bringForward(const WindowForegroundTarget<AXElementHandle>& target,
                                      const Applications& applications) const {
    QStringList reasons;
    if (auto reason = focusWindow(target.handle))
        reasons.append(*reason);
    if (auto reason = activateOwner(target.handle, applications))
        reasons.append(*reason);
    m_accessibility.setMessagingTimeout(target.handle->value(), requestTimeout);
    const AccessibilityErrorCode raised = m_accessibility.raise(target.handle->value());
    if (raised != AccessibilityError::success)
        reasons.append(describeAccessibilityError(raised, QStringLiteral("brought forward")));

    QStringList sentences;
    for (const QString& reason : reasons)
        sentences.append(target.applicationName + QStringLiteral(": ") + reason);
    return sentences;
}

std::optional<QString> WindowForegroundBringer::focusWindow(const AXElementHandle& element) const {
    m_accessibility.setMessagingTimeout(element->value(), requestTimeout);
    const AccessibilityErrorCode code = m_accessibility.setFocused(element->value(), true);
    if (code != AccessibilityError::success)
        return describeAccessibilityError(code, QStringLiteral("given keyboard focus"));
    return std::nullopt;
}

std::optional<QString>
WindowForegroundBringer::activateOwner(const AXElementHandle& element,
                                       const Applications& applications) const {
    const auto processIdentifier =
        m_accessibility.processIdentifier(element->value()).valueIfSucceeded();
    if (!processIdentifier)
        return QStringLiteral("the owning application could not be identified");
    const RunningApplication application = applications.value(*processIdentifier);
    if (!application || application->isTerminated())
        return QStringLiteral("the owning application is no longer running");
    if (!application->activate())
        return QStringLiteral("the owning application could not be brought forward");
    for (int check = 0; check < activationChecks; ++check) {
        if (application->isActive())
            return std::nullopt;
        m_sleep(activationCheckInterval);
    }
    return QStringLiteral("the owning application did not become active");
}

} // namespace quadrel
