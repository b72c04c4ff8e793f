#include "window_control/WindowClient.h"

#include "split/LayoutEngine.h"
#include "window_control/BackgroundWork.h"
#include "window_control/ScreenSnapshot.h"

#include <QCoroFuture>

namespace quadrel {

namespace {

using Outcome = WindowFrameOutcome<WindowId>;

/// What came of placing one window, with what undo needs of it.
struct Placed {
    Outcome outcome;
    std::optional<WindowPlacement> original;
};

} // namespace

WindowClient::WindowClient(WindowSystem& windows, Screens& screens)
    : m_windows(windows)
    , m_screens(screens)
    , m_frameSetter(windows)
    , m_foregroundBringer(windows) {
    m_pool.setMaxThreadCount(1);
}

WindowClient::~WindowClient() {
    m_pool.waitForDone();
}

bool WindowClient::isTrusted() const {
    return m_windows.isAvailable();
}

bool WindowClient::promptForAccess() {
    return m_windows.checkAvailability();
}

void WindowClient::openAccessibilitySettings() {
    m_windows.openHelp();
}

std::optional<Rect> WindowClient::visibleFrameOf(const QUuid& windowID) const {
    auto record = m_records.constFind(windowID);
    if (record == m_records.constEnd())
        return std::nullopt;
    return visibleFrameForWindow(record->descriptor.frame, captureScreens(m_screens));
}

QCoro::Task<ArrangementReport> WindowClient::arrangeWindows(QList<QUuid> windowIDs,
                                                            SplitLayout layout, SplitRatio ratio,
                                                            bool raiseAfterwards, double gap) {
    const int required = requiredWindowCount(layout);
    if (windowIDs.size() != required)
        co_return ArrangementReport::refused(RefusalSentence::chooseExactly(required));
    const std::optional<Rect> area = visibleFrameOf(windowIDs.first());
    if (!area)
        co_return ArrangementReport::refused(RefusalSentence::targetDisplayUnavailable);
    const auto frames = LayoutEngine::frames(layout, *area, ratio, gap);
    if (!std::holds_alternative<std::vector<Rect>>(frames))
        co_return ArrangementReport::refused(RefusalSentence::invalidDimensions);
    const std::vector<Rect>& destinations = std::get<std::vector<Rect>>(frames);

    QList<const WindowRecord*> found;
    for (const QUuid& id : std::as_const(windowIDs)) {
        auto record = m_records.constFind(id);
        if (record != m_records.constEnd())
            found.append(&*record);
    }
    if (static_cast<size_t>(found.size()) < destinations.size())
        co_return ArrangementReport::refused(RefusalSentence::selectedWindowsClosed);

    QList<PlacementTarget> targets;
    for (size_t i = 0; i < destinations.size(); ++i) {
        const WindowRecord& record = *found[static_cast<qsizetype>(i)];
        targets.append({record.descriptor.applicationName, record.window, destinations[i]});
    }
    ArrangementReport report = co_await applyFrames(std::move(targets), raiseAfterwards);
    co_return report;
}

QCoro::Task<ArrangementReport> WindowClient::arrangeFullScreen(QUuid windowID, bool raiseAfterwards,
                                                               double gap) {
    const std::optional<Rect> area = visibleFrameOf(windowID);
    if (!area)
        co_return ArrangementReport::refused(RefusalSentence::targetDisplayUnavailable);
    const auto frame = LayoutEngine::fullScreenFrame(*area, gap);
    if (!std::holds_alternative<Rect>(frame))
        co_return ArrangementReport::refused(RefusalSentence::invalidDimensions);
    const WindowRecord& record = m_records[windowID];
    QList<PlacementTarget> targets;
    targets.append({record.descriptor.applicationName, record.window, std::get<Rect>(frame)});
    ArrangementReport report = co_await applyFrames(std::move(targets), raiseAfterwards);
    co_return report;
}

QCoro::Task<ArrangementReport> WindowClient::applyFrames(QList<PlacementTarget> targets,
                                                         bool raiseAfterwards) {
    std::vector<Rect> destinations;
    for (const auto& target : std::as_const(targets))
        destinations.push_back(target.destination);
    const std::vector<FrameAnchor> anchors = anchorsFacingNeighbours(destinations);

    // GCC 12 mishandles temporaries inside a co_await expression: await named futures.
    QFuture<QList<Placed>> framesSet =
        runInPool(m_pool, [setter = m_frameSetter, targets, anchors] {
            // Every frame as it was at the moment of the split, before any window moves.
            QList<FrameRequest> requests;
            QList<Placed> results;
            for (qsizetype i = 0; i < targets.size(); ++i) {
                const PlacementTarget& target = targets[i];
                Placed placed;
                placed.original = setter.readPlacement(target.handle);
                placed.outcome = {target.applicationName, target.handle,
                                  placed.original ? std::optional(placed.original->frame)
                                                  : std::nullopt,
                                  std::nullopt};
                requests.append({target.handle, target.destination,
                                 placed.original ? placed.original->constraints : SizeConstraints{},
                                 anchors[static_cast<size_t>(i)]});
                results.append(std::move(placed));
            }
            const QList<std::optional<QString>> failures = setter.setFrames(requests);
            for (qsizetype i = 0; i < results.size(); ++i)
                results[i].outcome.failure = failures[i];
            return results;
        });
    const QList<Placed> placed = co_await framesSet;

    ArrangementReport report;
    QList<Outcome> outcomes;
    m_undoRecords.clear();
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const Outcome& outcome = placed[i].outcome;
        outcomes.append(outcome);
        if (const auto& original = placed[i].original)
            m_undoRecords.append({outcome.applicationName, outcome.handle, original->frame,
                                  original->state, original->constraints});
        if (outcome.failure)
            report.failures.append(outcome.applicationName + QStringLiteral(": ") +
                                   *outcome.failure);
    }
    report.arrangedCount = static_cast<int>(targets.size() - report.failures.size());

    if (raiseAfterwards) {
        QFuture<QStringList> broughtForward =
            runInPool(m_pool, [bringer = m_foregroundBringer, outcomes] {
                return bringer.bringWindowsForward(outcomes);
            });
        report.warnings = co_await broughtForward;
    }
    co_return report;
}

QCoro::Task<ArrangementReport> WindowClient::restoreLastArrangement() {
    if (m_undoRecords.isEmpty())
        co_return ArrangementReport::refused(RefusalSentence::nothingToUndo);
    const QList<UndoRecord> records = m_undoRecords;
    struct Restored {
        QList<std::optional<QString>> failures;
        QStringList warnings;
    };
    QFuture<Restored> restored =
        runInPool(m_pool, [setter = m_frameSetter, windows = &m_windows, records] {
            QList<FrameRequest> requests;
            for (const UndoRecord& record : records)
                requests.append({record.window, record.frame, record.constraints, {}});
            Restored result{setter.setFrames(requests), {}};
            // A maximized (or full-screen, or shaded, or tiled) window gets
            // that state back once it stands where it was, exactly once. A
            // tiling window manager decides where a window goes back in its
            // layout: say so when that is not where it was.
            for (qsizetype i = 0; i < records.size(); ++i) {
                const UndoRecord& record = records[i];
                if (result.failures[i] || record.state.isPlain())
                    continue;
                const WindowOutcome outcome = windows->restoreState(record.window, record.state);
                if (!record.state.tiled || outcome)
                    continue;
                const auto now =
                    windows->readPlacement(record.window, WindowFrameSetter::readTimeout);
                if (now && now->frame != record.frame)
                    result.warnings.append(
                        record.applicationName +
                        QStringLiteral(": back in the tiling layout, but not in its old place"));
            }
            return result;
        });
    const Restored outcome = co_await restored;
    const QList<std::optional<QString>>& failures = outcome.failures;

    ArrangementReport report;
    report.warnings = outcome.warnings;
    QList<UndoRecord> remaining;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!failures[i])
            continue;
        remaining.append(records[i]);
        report.failures.append(records[i].applicationName + QStringLiteral(": ") + *failures[i]);
    }
    m_undoRecords = remaining;
    report.arrangedCount = static_cast<int>(records.size() - report.failures.size());
    co_return report;
}

} // namespace quadrel
