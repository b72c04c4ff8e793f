#include "window_control/WindowFrameSetter.h"

#include "window_control/AccessibilitySentences.h"

#include <chrono>
#include <cmath>

namespace quadrel {

namespace {

constexpr std::chrono::milliseconds writeTimeout{500};
constexpr std::chrono::milliseconds pollInterval{25};

bool isFinite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

} // namespace

std::vector<FrameAnchor> anchorsFacingNeighbours(const std::vector<Rect>& destinations) {
    std::vector<FrameAnchor> anchors;
    for (size_t i = 0; i < destinations.size(); ++i) {
        const Rect& own = destinations[i];
        bool left = false, right = false, above = false, below = false;
        for (size_t j = 0; j < destinations.size(); ++j) {
            if (j == i)
                continue;
            const Rect& other = destinations[j];
            left = left || other.right() <= own.left();
            right = right || other.left() >= own.right();
            above = above || other.bottom() <= own.top();
            below = below || other.top() >= own.bottom();
        }
        anchors.push_back({right && !left, below && !above});
    }
    return anchors;
}

std::optional<Rect> WindowFrameSetter::readFrame(const AXElementHandle& element) const {
    const auto position = m_accessibility.position(element->value()).valueIfSucceeded();
    if (!position)
        return std::nullopt;
    const auto size = m_accessibility.size(element->value()).valueIfSucceeded();
    if (!size)
        return std::nullopt;
    return Rect{position->x(), position->y(), size->width(), size->height()};
}

Rect WindowFrameSetter::achievableTarget(const AXElementHandle& element, const Rect& destination,
                                         FrameAnchor anchor) const {
    if (!isFinite(destination))
        return destination;
    const Rect achievable = m_accessibility.achievableFrame(element->value(), destination);
    if (!isFinite(achievable) || !(achievable.width > 0) || !(achievable.height > 0))
        return destination;
    return {anchor.keepsRightEdge ? destination.right() - achievable.width : destination.x,
            anchor.keepsBottomEdge ? destination.bottom() - achievable.height : destination.y,
            achievable.width, achievable.height};
}

std::optional<QString> WindowFrameSetter::writeFrame(const AccessibilityElementRef& element,
                                                     const Rect& target) const {
    const bool sizeEncodable = std::isfinite(target.width) && std::isfinite(target.height);
    const bool positionEncodable = std::isfinite(target.x) && std::isfinite(target.y);
    const QSizeF size(target.width, target.height);
    const QPointF position(target.x, target.y);
    for (int step = 0; step < 3; ++step) {
        const bool writesSize = step != 1;
        m_accessibility.setMessagingTimeout(element, writeTimeout);
        if (!(writesSize ? sizeEncodable : positionEncodable))
            return QStringLiteral("the requested frame could not be encoded");
        const AccessibilityErrorCode code = writesSize
                                                ? m_accessibility.setSize(element, size)
                                                : m_accessibility.setPosition(element, position);
        if (code != AccessibilityError::success)
            return describeFrameWriteError(code);
    }
    return std::nullopt;
}

std::optional<QString> WindowFrameSetter::setFrame(const AXElementHandle& element,
                                                   const Rect& destination,
                                                   FrameAnchor anchor) const {
    const AccessibilityElementRef& ref = element->value();
    const Rect target = achievableTarget(element, destination, anchor);
    std::optional<QString> lastError;
    for (int attempt = 0; attempt < maximumAttempts; ++attempt) {
        if (auto error = writeFrame(ref, target))
            lastError = std::move(error);
        for (int poll = 0; poll < pollsPerAttempt; ++poll) {
            m_accessibility.waitForFrameChange(ref, pollInterval);
            if (readFrame(element) == target)
                return std::nullopt;
        }
    }

    const std::optional<Rect> finalFrame = readFrame(element);
    if (!finalFrame)
        return lastError.value_or(
            QStringLiteral("the application did not report its final window size"));
    QString sentence = QStringLiteral("the window remained at %1; requested %2")
                           .arg(formatFrame(*finalFrame), formatFrame(target));
    if (lastError)
        sentence.prepend(*lastError + QStringLiteral("; "));
    return sentence;
}

} // namespace quadrel
