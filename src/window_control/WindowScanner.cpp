/*
 * Turns an application's accessibility elements into window descriptions. A scan fetches the
 * window list, moves the focused element to the front, then reads each element's frame and drops
 * the ineligible ones before it asks for a title. A failed read does not stop the scan: without a
 * window list the result is empty, without a position or size that one window is skipped, and
 * without a title it is kept with an empty one.
 */
#include "window_control/WindowScanner.h"

#include <chrono>
#include <cmath>

namespace quadrel {

namespace {

constexpr std::chrono::milliseconds discoveryTimeout{250};
/// Titles come from other applications: keep what we hold of them bounded.
constexpr qsizetype maximumTitleLength = 1024;

// Each coordinate may differ by up to 2 from the same screen's. On a 1920x1080 screen at 0,0, a
// frame at 0,1 of 1920x1079 covers it, while one at 0,25 of 1920x1055 does not.
bool coversScreen(const Rect& frame, const QList<ScreenSnapshot>& screens) {
    for (const ScreenSnapshot& screen : screens) {
        const Rect& s = screen.frame;
        if (std::abs(frame.x - s.x) <= 2 && std::abs(frame.y - s.y) <= 2 &&
            std::abs(frame.width - s.width) <= 2 && std::abs(frame.height - s.height) <= 2)
            return true;
    }
    return false;
}

} // namespace

// Failed reads count differently by check. An unreadable role or settable flag rejects the window,
// since an empty optional equals no value, but an unreadable subrole or minimized state lets it
// through.
bool WindowScanner::isEligibleWindow(const AccessibilityElementRef& element, const Rect& frame,
                                     const QList<ScreenSnapshot>& screens) const {
    if (m_accessibility.role(element).valueIfSucceeded() != QStringLiteral("AXWindow"))
        return false;
    const auto subrole = m_accessibility.subrole(element).valueIfSucceeded();
    if (subrole && *subrole != QStringLiteral("AXStandardWindow"))
        return false;
    if (m_accessibility.isMinimized(element).valueIfSucceeded() == true)
        return false;
    if (coversScreen(frame, screens))
        return false;
    if (m_accessibility.isPositionSettable(element).valueIfSucceeded() != true)
        return false;
    return m_accessibility.isSizeSettable(element).valueIfSucceeded() == true;
}

QList<DiscoveredWindow> WindowScanner::scanApplication(const ApplicationCandidate& candidate,
                                                       const QList<ScreenSnapshot>& screens) const {
    const AccessibilityElementRef application =
        m_accessibility.applicationElement(candidate.processIdentifier);
    m_accessibility.setMessagingTimeout(application, discoveryTimeout);
    auto elements = m_accessibility.windows(application).valueIfSucceeded();
    if (!elements)
        return {};
    const auto focused = m_accessibility.focusedWindow(application).valueIfSucceeded();
    if (focused) {
        for (qsizetype i = 0; i < elements->size(); ++i) {
            if (m_accessibility.elementsEqual((*elements)[i], *focused)) {
                // The other windows keep their relative order, and a focused element that is not
                // in the list changes nothing.
                elements->move(i, 0);
                break;
            }
        }
    }

    QList<DiscoveredWindow> result;
    for (const AccessibilityElementRef& element : std::as_const(*elements)) {
        // Set before the first read, so that the position query already runs under the limit.
        m_accessibility.setMessagingTimeout(element, discoveryTimeout);
        const auto position = m_accessibility.position(element).valueIfSucceeded();
        if (!position)
            continue;
        const auto size = m_accessibility.size(element).valueIfSucceeded();
        if (!size)
            continue;
        const Rect frame{position->x(), position->y(), size->width(), size->height()};
        if (!isEligibleWindow(element, frame, screens))
            continue;
        QString title = m_accessibility.title(element).valueIfSucceeded().value_or(QString());
        title.truncate(maximumTitleLength);
        DiscoveredWindow window;
        window.key = {candidate.processIdentifier, m_accessibility.elementHash(element)};
        window.processIdentifier = candidate.processIdentifier;
        window.applicationName = candidate.applicationName;
        window.bundleIdentifier = candidate.bundleIdentifier;
        window.title = std::move(title);
        window.frame = frame;
        // Compared again for each window, because the first result need not be the focused one:
        // that window may have been skipped above.
        window.isFocused = focused && m_accessibility.elementsEqual(*focused, element);
        window.element = makeAXElement(element);
        result.append(std::move(window));
    }
    return result;
}

} // namespace quadrel
