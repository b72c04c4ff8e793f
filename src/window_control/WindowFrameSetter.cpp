#include "window_control/WindowFrameSetter.h"

#include "window_control/WindowFailureSentences.h"

#include <cmath>

namespace quadrel {

namespace {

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

std::optional<WindowPlacement> WindowFrameSetter::readPlacement(WindowId window) const {
    return m_windows->readPlacement(window, readTimeout).optional();
}

Rect WindowFrameSetter::achievableTarget(const SizeConstraints& constraints,
                                         const Rect& destination, FrameAnchor anchor) {
    if (!isFinite(destination))
        return destination;
    const Rect achievable = constraints.achievable(destination);
    if (!isFinite(achievable) || !(achievable.width > 0) || !(achievable.height > 0))
        return destination;
    return {anchor.keepsRightEdge ? destination.right() - achievable.width : destination.x,
            anchor.keepsBottomEdge ? destination.bottom() - achievable.height : destination.y,
            achievable.width, achievable.height};
}

std::optional<QString> WindowFrameSetter::setFrame(WindowId window, const Rect& destination,
                                                   const SizeConstraints& constraints,
                                                   FrameAnchor anchor) const {
    const Rect target = achievableTarget(constraints, destination, anchor);
    if (!isFinite(target))
        return QStringLiteral("the requested frame could not be encoded");
    std::optional<QString> lastError;
    for (int attempt = 0; attempt < maximumAttempts; ++attempt) {
        const WindowResult<Rect> reached = m_windows->place(window, target, attemptWait);
        if (reached && reached.value() == target)
            return std::nullopt;
        if (const auto failure = reached.failure())
            lastError = describeFrameWriteFailure(*failure);
    }

    const auto finalPlacement = readPlacement(window);
    if (!finalPlacement)
        return lastError.value_or(
            QStringLiteral("the application did not report its final window size"));
    QString sentence = QStringLiteral("the window remained at %1; requested %2")
                           .arg(formatFrame(finalPlacement->frame), formatFrame(target));
    if (lastError)
        sentence.prepend(*lastError + QStringLiteral("; "));
    return sentence;
}

} // namespace quadrel
