/*
 * Places a batch of windows and checks each reached frame against its target. Every destination is
 * first fitted to the window's size constraints, with the anchor deciding which edges stay put.
 * Windows that miss are placed again, up to a fixed number of attempts, and those still missing
 * are read once more to word the failure. Results keep the order of the requests, and an empty
 * entry means success.
 */
#include "window_control/WindowFrameSetter.h"

#include "window_control/WindowFailureSentences.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>

namespace quadrel {

namespace {

bool isFinite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

} // namespace

// Picks the edge each window keeps when it cannot take its full size: the one facing a neighbour.
// With columns 0–960 and 960–1920, the left window keeps its right edge and the right one its
// left. A middle column has neighbours on both sides and keeps its left edge. Touching edges count
// as neighbours.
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

// Drops the reason for a failed reading; callers learn only that there is no placement.
std::optional<WindowPlacement> WindowFrameSetter::readPlacement(WindowId window) const {
    return m_windows->readPlacement(window, readTimeout).optional();
}

Rect WindowFrameSetter::achievableTarget(const SizeConstraints& constraints,
                                         const Rect& destination, FrameAnchor anchor) {
    // Returned unchanged so that setFrames() sees the bad value and reports it.
    if (!isFinite(destination))
        return destination;
    const Rect achievable = constraints.achievable(destination);
    // An unusable size from the constraints falls back to the plain destination.
    if (!isFinite(achievable) || !(achievable.width > 0) || !(achievable.height > 0))
        return destination;
    // Moves the origin so the kept edge stays where the destination has it. For x 0 and width 960
    // with 900 achievable, keeping the right edge gives x = 960 - 900 = 60, and the spare space
    // falls on the left.
    return {anchor.keepsRightEdge ? destination.right() - achievable.width : destination.x,
            anchor.keepsBottomEdge ? destination.bottom() - achievable.height : destination.y,
            achievable.width, achievable.height};
}

QList<std::optional<QString>>
WindowFrameSetter::setFrames(const QList<FrameRequest>& requests) const {
    QList<std::optional<QString>> failures(requests.size());
    QList<Rect> targets;
    // The requests still to place, by index, and the last error each got.
    QList<qsizetype> pending;
    QHash<qsizetype, QString> lastErrors;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const FrameRequest& request = requests[i];
        targets.append(achievableTarget(request.constraints, request.destination, request.anchor));
        // A frame that is not finite fails at once and is never sent to the window system.
        if (isFinite(targets[i]))
            pending.append(i);
        else
            failures[i] = QStringLiteral("the requested frame could not be encoded");
    }

    for (int attempt = 0; attempt < maximumAttempts && !pending.isEmpty(); ++attempt) {
        QList<FramePlacement> placements;
        // Only windows that missed are sent again; those already in place are left alone.
        for (qsizetype i : std::as_const(pending))
            placements.append({requests[i].window, targets[i]});
        const QList<WindowResult<Rect>> reached = m_windows->place(placements, attemptWait);
        QList<qsizetype> missed;
        for (qsizetype p = 0; p < pending.size(); ++p) {
            const qsizetype i = pending[p];
            // A reply shorter than the request counts as a timeout for the windows it leaves out.
            const WindowResult<Rect>* result = p < reached.size() ? &reached[p] : nullptr;
            if (result && result->hasValue() && result->value() == targets[i])
                continue;
            // Reaching a wrong frame is a miss without an error, so an earlier error stays. A
            // timeout followed by a wrong frame yields both: the application did not respond; the
            // window remained at its actual frame.
            if (const auto failure = result ? result->failure() : WindowFailure::timedOut)
                lastErrors[i] = describeFrameWriteFailure(*failure);
            missed.append(i);
        }
        pending = std::move(missed);
    }

    for (qsizetype i : std::as_const(pending)) {
        const auto lastError = lastErrors.constFind(i);
        const auto finalPlacement = readPlacement(requests[i].window);
        if (!finalPlacement) {
            failures[i] = lastError != lastErrors.constEnd()
                              ? *lastError
                              : QCoreApplication::translate(
                                    "quadrel::WindowFrameSetter",
                                    "the application did not report its final window size");
            continue;
        }
        QString sentence = QCoreApplication::translate("quadrel::WindowFrameSetter",
                                                       "the window remained at %1; requested %2")
                               .arg(formatFrame(finalPlacement->frame), formatFrame(targets[i]));
        if (lastError != lastErrors.constEnd())
            sentence.prepend(*lastError + QStringLiteral("; "));
        failures[i] = sentence;
    }
    return failures;
}

std::optional<QString> WindowFrameSetter::setFrame(WindowId window, const Rect& destination,
                                                   const SizeConstraints& constraints,
                                                   FrameAnchor anchor) const {
    // front() is valid because setFrames() returns one entry per request.
    return setFrames({{window, destination, constraints, anchor}}).front();
}

} // namespace quadrel
