/*
 * Moves known windows into a layout, optionally brings them forward, and can put them back. Both
 * arrange methods check the request against the records of the last discovery, turn it into
 * targets and hand these to applyFrames, which does the slow accessibility calls on the pool and
 * resumes to build the report and the undo records. restoreLastArrangement works from those undo
 * records alone. Refused requests return before any window is touched.
 */
#include "window_control/AccessibilityWindowClient.h"

#include "split/LayoutEngine.h"
#include "window_control/BackgroundWork.h"
#include "window_control/ScreenSnapshot.h"

#include <QCoroFuture>
#include <QThread>

namespace quadrel {

namespace {

/// Enough threads that one application that does not answer holds up only its own scan.
constexpr int scanThreads = 8;

using Outcome = WindowFrameOutcome<AXElementHandle>;

} // namespace

AccessibilityWindowClient::AccessibilityWindowClient(Accessibility& accessibility,
                                                     ApplicationWorkspace& workspace,
                                                     ScreenProviding& screens, Sleep sleep)
    : m_accessibility(accessibility)
    , m_workspace(workspace)
    , m_screens(screens)
    , m_frameSetter(accessibility)
    , m_foregroundBringer(accessibility, std::move(sleep)) {
    m_pool.setMaxThreadCount(scanThreads);
}

// Queued and running jobs use services this object only refers to, so destruction blocks until the
// pool has finished them.
AccessibilityWindowClient::~AccessibilityWindowClient() {
    m_pool.waitForDone();
}

void AccessibilityWindowClient::blockingSleep(std::chrono::milliseconds duration) {
    QThread::msleep(static_cast<unsigned long>(duration.count()));
}

bool AccessibilityWindowClient::isTrusted() const {
    return m_accessibility.isProcessTrusted();
}

bool AccessibilityWindowClient::promptForAccess() {
    return m_accessibility.requestTrust();
}

void AccessibilityWindowClient::openAccessibilitySettings() {
    m_workspace.openWindowControlHelp();
}

// Combines the frame stored at the last discovery with the screens as they are now. An id that
// discovery did not record gives nullopt.
std::optional<Rect> AccessibilityWindowClient::visibleFrameOf(const QUuid& windowID) const {
    auto record = m_records.constFind(windowID);
    if (record == m_records.constEnd())
        return std::nullopt;
    return visibleFrameForWindow(record->descriptor.frame, captureScreens(m_screens));
}

// There is no suspension between looking up the records and building the targets, so the record
// pointers stay valid. The targets hold shared element handles, so a later discovery may replace
// the records while the frames are being set.
QCoro::Task<ArrangementReport>
AccessibilityWindowClient::arrangeWindows(QList<QUuid> windowIDs, SplitLayout layout,
                                          SplitRatio ratio, bool raiseAfterwards, double gap) {
    const int required = requiredWindowCount(layout);
    if (windowIDs.size() != required)
        co_return ArrangementReport::refused(RefusalSentence::chooseExactly(required));
    // The first window chooses the display for the whole layout; the others are moved to it.
    // Taking the first id relies on the size check above and on a layout needing at least one
    // window.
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
    // With three ids of which one is no longer recorded, 2 < 3 refuses the whole request rather
    // than leaving a gap. Past this point nothing was skipped, so found[i] belongs to windowIDs[i]
    // and to destinations[i].
    if (static_cast<size_t>(found.size()) < destinations.size())
        co_return ArrangementReport::refused(RefusalSentence::selectedWindowsClosed);

    QList<WindowFrameTarget<AXElementHandle>> targets;
    for (size_t i = 0; i < destinations.size(); ++i) {
        const WindowRecord& record = *found[static_cast<qsizetype>(i)];
        targets.append({record.descriptor.applicationName, record.element, destinations[i]});
    }
    ArrangementReport report = co_await applyFrames(std::move(targets), raiseAfterwards);
    co_return report;
}

QCoro::Task<ArrangementReport>
AccessibilityWindowClient::arrangeFullScreen(QUuid windowID, bool raiseAfterwards, double gap) {
    const std::optional<Rect> area = visibleFrameOf(windowID);
    if (!area)
        co_return ArrangementReport::refused(RefusalSentence::targetDisplayUnavailable);
    const auto frame = LayoutEngine::fullScreenFrame(*area, gap);
    if (!std::holds_alternative<Rect>(frame))
        co_return ArrangementReport::refused(RefusalSentence::invalidDimensions);
    // The subscript would insert an empty record for an unknown id; visibleFrameOf has already
    // shown that this one exists.
    const WindowRecord& record = m_records[windowID];
    QList<WindowFrameTarget<AXElementHandle>> targets;
    targets.append({record.descriptor.applicationName, record.element, std::get<Rect>(frame)});
    ArrangementReport report = co_await applyFrames(std::move(targets), raiseAfterwards);
    co_return report;
}

// Runs in two background steps, placing and then raising, with the report and undo records filled
// in between. The window order of the targets carries through: anchors and outcomes are matched to
// them by index.
QCoro::Task<ArrangementReport>
AccessibilityWindowClient::applyFrames(QList<WindowFrameTarget<AXElementHandle>> targets,
                                       bool raiseAfterwards) {
    std::vector<Rect> destinations;
    for (const auto& target : std::as_const(targets))
        destinations.push_back(target.destination);
    const std::vector<FrameAnchor> anchors = anchorsFacingNeighbours(destinations);

    // GCC 12 mishandles temporaries inside a co_await expression: await named futures.
    QFuture<QList<Outcome>> framesSet =
        runInPool(m_pool, [setter = m_frameSetter, targets, anchors] {
            QList<Outcome> results;
            for (qsizetype i = 0; i < targets.size(); ++i) {
                const auto& target = targets[i];
                // Must be read before setFrame changes the window, because this is the frame an
                // undo goes back to.
                const std::optional<Rect> original = setter.readFrame(target.handle);
                results.append({target.applicationName, target.handle, original,
                                setter.setFrame(target.handle, target.destination,
                                                anchors[static_cast<size_t>(i)])});
            }
            return results;
        });
    const QList<Outcome> outcomes = co_await framesSet;

    ArrangementReport report;
    // The previous undo records survive until the new frames have been attempted. A window whose
    // old frame could not be read gets no record and cannot be undone; one whose move failed still
    // gets a record if its old frame was read.
    m_undoRecords.clear();
    for (const Outcome& outcome : outcomes) {
        if (outcome.originalFrame)
            m_undoRecords.append({outcome.applicationName, outcome.handle, *outcome.originalFrame});
        if (outcome.failure)
            report.failures.append(outcome.applicationName + QStringLiteral(": ") +
                                   *outcome.failure);
    }
    // Each failed target adds one failure line, so three targets with one failure count as two
    // arranged.
    report.arrangedCount = static_cast<int>(targets.size() - report.failures.size());

    if (raiseAfterwards) {
        // Indexed by process identifier before the job starts, so the worker gets a finished
        // lookup table and does not query the workspace for the list.
        WindowForegroundBringer::Applications applications;
        for (const RunningApplication& application : m_workspace.runningApplications())
            applications.insert(application->processIdentifier(), application);
        QFuture<QStringList> broughtForward =
            runInPool(m_pool, [bringer = m_foregroundBringer, outcomes, applications] {
                return bringer.bringWindowsForward(outcomes, applications);
            });
        report.warnings = co_await broughtForward;
    }
    co_return report;
}

// Undo can be repeated for what failed. If one of four windows refuses its old frame, the report
// counts three restored and only that record remains for the next call; once none remain, the call
// is refused.
QCoro::Task<ArrangementReport> AccessibilityWindowClient::restoreLastArrangement() {
    if (m_undoRecords.isEmpty())
        co_return ArrangementReport::refused(RefusalSentence::nothingToUndo);
    const QList<UndoRecord> records = m_undoRecords;
    QFuture<QList<std::optional<QString>>> restored =
        runInPool(m_pool, [setter = m_frameSetter, records] {
            QList<std::optional<QString>> results;
            // Exactly one result per record, in the same order; the loop after the wait pairs them
            // by index.
            for (const UndoRecord& record : records)
                results.append(setter.setFrame(record.element, record.frame));
            return results;
        });
    const QList<std::optional<QString>> failures = co_await restored;

    ArrangementReport report;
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
