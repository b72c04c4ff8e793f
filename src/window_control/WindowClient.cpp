/*
 * Resolves window ids and a layout into placements, carries them out and can put the windows back.
 * A request is first checked against m_records, which discovery fills, so ids work only after a
 * discovery has listed them. applyFrames() then hands the slow window-system calls to the
 * one-thread pool, and the coroutine resumes to store undo records and build the report. A later
 * arrangement replaces those records, an undo narrows them to what can be retried, and closing
 * windows removes theirs.
 */
#include "window_control/WindowClient.h"

#include "split/LayoutEngine.h"
#include "window_control/BackgroundWork.h"
#include "window_control/RefusalSentence.h"
#include "window_control/ScreenSnapshot.h"
#include "window_control/WindowFailureSentences.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPointer>

namespace quadrel {

namespace {

using Outcome = WindowFrameOutcome<WindowId>;

/// What came of placing one window, with what undo needs of it.
struct Placed {
    Outcome outcome;
    std::optional<WindowPlacement> original;
};

/// What came of putting one window back.
struct Restored {
    std::optional<QString> failure;
    /// The window is gone, or its id names another application's window now.
    bool isGone = false;
    /// Put back, but not quite as it was (a tiling layout chose its place).
    std::optional<QString> warning;
};

/// Puts back the windows of the records that still belong to the
/// applications recorded, together; runs off the main thread.
QList<Restored> restoreFrames(const WindowFrameSetter& setter, WindowSystem& windows,
                              const QList<UndoRecord>& records) {
    QList<Restored> results(records.size());
    const WindowResult<DesktopState> desktop = windows.readDesktop(WindowClient::discoveryTimeout);
    QList<FrameRequest> requests;
    // Maps a position in requests back to its record, since skipped records make the two lists
    // differ. With three records of which the second is closed, requested is [0, 2], so placed[1]
    // belongs to records[2].
    QList<qsizetype> requested;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const UndoRecord& record = records[i];
        // Without a desktop reading no owner can be checked, so nothing is moved. Each record gets
        // the failure but not isGone, which keeps it for another undo.
        if (!desktop) {
            results[i].failure = describeFrameWriteFailure(*desktop.failure());
            continue;
        }
        const WindowInfo* now = desktop.value().window(record.window);
        // An id alone does not prove it is the same window, so the owner must match too. Otherwise
        // undo could move a window of another application that now has the id.
        if (!now || WindowOwner::of(*now) != record.owner) {
            results[i] = {describeFrameWriteFailure(WindowFailure::closed), true, {}};
            continue;
        }
        requests.append({record.window, record.frame, record.constraints, {}});
        requested.append(i);
    }
    const QList<std::optional<QString>> placed = setter.setFrames(requests);
    for (qsizetype r = 0; r < requested.size(); ++r) {
        const UndoRecord& record = records[requested[r]];
        Restored& result = results[requested[r]];
        result.failure = placed[r];
        // A maximized (or full-screen, or shaded, or tiled) window gets that
        // state back once it stands where it was, exactly once. A tiling
        // window manager decides where a window goes back in its layout: say
        // so when that is not where it was.
        if (placed[r] || record.state.isPlain())
            continue;
        const WindowOutcome outcome = windows.restoreState(record.window, record.state);
        // A set outcome is a failure. The position is therefore compared only for a tiled window
        // whose state was restored; if the reading below fails, no warning is given.
        if (!record.state.tiled || outcome)
            continue;
        const auto now = windows.readPlacement(record.window, WindowFrameSetter::readTimeout);
        if (now && now->frame != record.frame)
            result.warning = QCoreApplication::translate(
                                 "quadrel::WindowClient",
                                 "%1: back in the tiling layout, but not in its old place")
                                 .arg(record.applicationName);
    }
    return results;
}

} // namespace

WindowClient::WindowClient(WindowSystem& windows, Screens& screens, std::int32_t ownProcess)
    : m_windows(windows)
    , m_screens(screens)
    , m_ownProcess(ownProcess)
    , m_frameSetter(windows)
    , m_foregroundBringer(windows) {
    // With one thread, tasks run one after another: an undo started during an arrangement waits
    // for its window requests instead of interleaving with them.
    m_pool.setMaxThreadCount(1);
    // m_connections is the context object, so a signal emitted on another thread would be queued
    // to this object's thread rather than change the records from there.
    QObject::connect(&windows, &WindowSystem::windowsClosed, &m_connections,
                     [this](const QList<WindowId>& closed) { forgetClosedWindows(closed); });
}

WindowClient::~WindowClient() {
    // Pool tasks use the window system through pointers, so they must finish before the client is
    // gone. Members are destroyed after this body, m_connections first, which clears the QPointer
    // guards held by waiting coroutines.
    m_pool.waitForDone();
}

bool WindowClient::isAvailable() const {
    return m_windows.isAvailable();
}

bool WindowClient::checkAvailability() {
    return m_windows.checkAvailability();
}

// Uses the frame stored by the last discovery against the screens as they are now; the window
// itself is not asked. An id without a record gives no frame.
std::optional<Rect> WindowClient::visibleFrameOf(const QUuid& windowID) const {
    auto record = m_records.constFind(windowID);
    if (record == m_records.constEnd())
        return std::nullopt;
    return visibleFrameForWindow(record->descriptor.frame, captureScreens(m_screens));
}

// Checks count, display, dimensions and windows in that order, and the first failure supplies the
// sentence. It works from stored records and sends no request to a window, so refusalOf() and the
// arranging methods share it.
std::variant<QString, QList<PlacementTarget>>
WindowClient::targetsFor(const QList<QUuid>& windowIDs, std::optional<SplitLayout> layout,
                         SplitRatio ratio, double gap) const {
    const int required = layout ? requiredWindowCount(*layout) : 1;
    if (windowIDs.size() != required)
        return layout ? RefusalSentence::chooseExactly(required)
                      : QString(RefusalSentence::targetDisplayUnavailable);
    // The first window picks the display for all of them. An unknown first id is therefore refused
    // here as a missing display, while an unknown later id is refused below as a closed window.
    const std::optional<Rect> area = visibleFrameOf(windowIDs.first());
    if (!area)
        return QString(RefusalSentence::targetDisplayUnavailable);
    std::vector<Rect> destinations;
    if (layout) {
        auto frames = LayoutEngine::frames(*layout, *area, ratio, gap);
        if (!std::holds_alternative<std::vector<Rect>>(frames))
            return QString(RefusalSentence::invalidDimensions);
        destinations = std::get<std::vector<Rect>>(std::move(frames));
    } else {
        const auto frame = LayoutEngine::fullScreenFrame(*area, gap);
        if (!std::holds_alternative<Rect>(frame))
            return QString(RefusalSentence::invalidDimensions);
        destinations.push_back(std::get<Rect>(frame));
    }
    QList<PlacementTarget> targets;
    for (const QUuid& id : windowIDs) {
        auto record = m_records.constFind(id);
        // Unknown ids are skipped, and the size test keeps the index below within destinations.
        // With two destinations and one unknown id, targets ends at 1, less than 2, so the whole
        // list is refused and no window gets a neighbour's frame.
        if (record == m_records.constEnd() || targets.size() == qsizetype(destinations.size()))
            continue;
        targets.append({record->descriptor.applicationName, record->window,
                        destinations[size_t(targets.size())], record->owner});
    }
    if (targets.size() < qsizetype(destinations.size()))
        return QString(RefusalSentence::selectedWindowsClosed);
    return targets;
}

// A dry run of the checks the arranging methods make, with the targets thrown away. Windows can
// still close or refuse their frame afterwards, which only the report of the arrangement shows.
std::optional<QString> WindowClient::refusalOf(const QList<QUuid>& windowIDs,
                                               std::optional<SplitLayout> layout, SplitRatio ratio,
                                               double gap) const {
    const auto targets = targetsFor(windowIDs, layout, ratio, gap);
    if (const QString* sentence = std::get_if<QString>(&targets))
        return *sentence;
    return std::nullopt;
}

QCoro::Task<ArrangementReport> WindowClient::arrangeWindows(QList<QUuid> windowIDs,
                                                            SplitLayout layout, SplitRatio ratio,
                                                            bool raiseAfterwards, double gap) {
    auto targets = targetsFor(windowIDs, layout, ratio, gap);
    if (const QString* sentence = std::get_if<QString>(&targets))
        co_return ArrangementReport::refused(*sentence);
    QList<PlacementTarget> chosen = std::get<QList<PlacementTarget>>(std::move(targets));
    ArrangementReport report = co_await applyFrames(std::move(chosen), raiseAfterwards);
    co_return report;
}

QCoro::Task<ArrangementReport> WindowClient::arrangeFullScreen(QUuid windowID, bool raiseAfterwards,
                                                               double gap) {
    // Without a layout targetsFor() does not read the ratio, so the value given here has no
    // effect.
    auto targets = targetsFor({windowID}, std::nullopt, SplitRatio::equal, gap);
    if (const QString* sentence = std::get_if<QString>(&targets))
        co_return ArrangementReport::refused(*sentence);
    QList<PlacementTarget> chosen = std::get<QList<PlacementTarget>>(std::move(targets));
    ArrangementReport report = co_await applyFrames(std::move(chosen), raiseAfterwards);
    co_return report;
}

QCoro::Task<ArrangementReport> WindowClient::applyFrames(QList<PlacementTarget> targets,
                                                         bool raiseAfterwards) {
    std::vector<Rect> destinations;
    for (const auto& target : std::as_const(targets))
        destinations.push_back(target.destination);
    // Entry i belongs to target i; the task below relies on the two lists having the same order.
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
                // A window whose placement cannot be read is still moved, but with default
                // constraints and without an undo record, as there is no frame to return it to.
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
    // Taken before the wait, because the client may be destroyed during it. Once the guard is
    // null, m_undoRecords and the other members must not be touched, so an empty report is
    // returned.
    const QPointer<QObject> alive(&m_connections);
    const QList<Placed> placed = co_await framesSet;
    if (!alive)
        co_return {};

    ArrangementReport report;
    QList<Outcome> outcomes;
    // Cleared only now, so an arrangement refused earlier leaves the previous undo in place.
    // Windows that failed get a record as well, since an attempt may have moved them short of
    // their target.
    m_undoRecords.clear();
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const Outcome& outcome = placed[i].outcome;
        outcomes.append(outcome);
        if (const auto& original = placed[i].original)
            m_undoRecords.append({outcome.applicationName, outcome.handle, targets[i].owner,
                                  original->frame, original->state, original->constraints});
        if (outcome.failure)
            report.failures.append(outcome.applicationName + QStringLiteral(": ") +
                                   *outcome.failure);
    }
    report.arrangedCount = static_cast<int>(targets.size() - report.failures.size());

    // Runs after placement because the bringer skips outcomes with a failure. Only locals are used
    // once this wait ends.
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
    // The task and the index pairing below need a fixed list; forgetClosedWindows() may shrink
    // m_undoRecords during the wait.
    const QList<UndoRecord> records = m_undoRecords;
    QFuture<QList<Restored>> restored =
        runInPool(m_pool, [setter = m_frameSetter, windows = &m_windows, records] {
            return restoreFrames(setter, *windows, records);
        });
    const QPointer<QObject> alive(&m_connections);
    const QList<Restored> results = co_await restored;
    if (!alive)
        co_return {};

    ArrangementReport report;
    for (const Restored& result : results)
        if (result.warning)
            report.warnings.append(*result.warning);
    QList<UndoRecord> remaining;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!results[i].failure)
            continue;
        // A window that is gone, or whose id another window has taken since,
        // is reported once and not tried again.
        if (!results[i].isGone)
            remaining.append(records[i]);
        report.failures.append(records[i].applicationName + QStringLiteral(": ") +
                               *results[i].failure);
    }
    m_undoRecords = remaining;
    // Warnings do not lower the count: of three records with one failure and one warning, two
    // count as restored.
    report.arrangedCount = static_cast<int>(records.size() - report.failures.size());
    co_return report;
}

// Also drops the window from m_records, so arranging its id is refused from then on, without
// waiting for the next discovery.
void WindowClient::forgetClosedWindows(const QList<WindowId>& windows) {
    m_undoRecords.removeIf(
        [&](const UndoRecord& record) { return windows.contains(record.window); });
    for (auto it = m_records.begin(); it != m_records.end();) {
        // erase() returns the following entry, so the iterator is advanced only when nothing was
        // removed.
        if (windows.contains(it->window))
            it = m_records.erase(it);
        else
            ++it;
    }
}

} // namespace quadrel
