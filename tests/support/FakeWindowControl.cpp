/*
 * Logs the arguments of each discovery or arrangement, waits at the matching gate, then answers
 * from test data. Both kinds of arrangement go through arrange(), which stores how many frames
 * count as saved; restoreLastArrangement() reads that number for its default report and lowers it
 * to what failed.
 */
#include "support/FakeWindowControl.h"
#include "window_control/RefusalSentence.h"

namespace quadrel::test {

bool FakeWindowControl::checkAvailability() {
    ++availabilityChecks;
    // A check can only switch availability on; it leaves an already available fake as it is.
    if (availableOnCheck)
        available = true;
    return available;
}

QCoro::Task<QList<WindowDescriptor>>
FakeWindowControl::discoverWindows(QList<std::int32_t> recentProcessIdentifiers) {
    discoveryCalls.append(recentProcessIdentifiers);
    // Copied before the gate, so changes a test makes to windows while discovery is held don't
    // show in this result.
    const QList<WindowDescriptor> found = windows;
    co_await discoveryGate.wait();
    co_return found;
}

QCoro::Task<ArrangementReport> FakeWindowControl::arrangeWindows(QList<QUuid> windowIDs,
                                                                 SplitLayout layout,
                                                                 SplitRatio ratio,
                                                                 bool raiseAfterwards, double gap) {
    arrangeCalls.append({windowIDs, layout, ratio, raiseAfterwards, gap});
    co_return co_await arrange(static_cast<int>(windowIDs.size()));
}

QCoro::Task<ArrangementReport>
FakeWindowControl::arrangeFullScreen(QUuid windowID, bool raiseAfterwards, double gap) {
    fullScreenCalls.append({windowID, raiseAfterwards, gap});
    co_return co_await arrange(1);
}

QCoro::Task<ArrangementReport> FakeWindowControl::arrange(int requested) {
    co_await arrangeGate.wait();
    // Read after the gate, so a refusal set while the call is held still applies. It returns
    // before a scripted report is taken, which leaves the queue intact.
    if (refusal)
        co_return ArrangementReport::refused(*refusal);
    ArrangementReport report{requested, {}, {}};
    if (!arrangeReports.empty()) {
        report = arrangeReports.front();
        arrangeReports.pop_front();
    }
    // A refusal touches nothing and keeps the frames saved before; otherwise
    // every attempted window's previous frame is saved, moved or not.
    const bool refused = !available || (report.arrangedCount == 0 && report.failures.size() == 1);
    if (!available)
        report = ArrangementReport::refused(QStringLiteral("window control is unavailable"));
    if (refused)
        co_return report;
    // Two arranged and one failure save 3 frames. None arranged with two failures saves 2, but
    // none arranged with a single failure was treated as a refusal above.
    m_savedCount = report.arrangedCount + static_cast<int>(report.failures.size());
    undoRecords = m_savedCount > 0;
    co_return report;
}

QCoro::Task<ArrangementReport> FakeWindowControl::restoreLastArrangement() {
    ++restoreCalls;
    co_await restoreGate.wait();
    ArrangementReport report = undoRecords
                                   ? ArrangementReport{m_savedCount, {}, {}}
                                   : ArrangementReport::refused(RefusalSentence::nothingToUndo);
    if (!restoreReports.empty()) {
        report = restoreReports.front();
        restoreReports.pop_front();
    }
    // Only what failed to go back stays saved.
    const bool nothingSaved = report.failures == QStringList{RefusalSentence::nothingToUndo};
    // The nothing-to-undo sentence is itself one entry in failures and would otherwise count as a
    // saved frame. After a report with one real failure, 1 stays saved and another restore is
    // possible.
    m_savedCount = nothingSaved ? 0 : static_cast<int>(report.failures.size());
    undoRecords = m_savedCount > 0;
    co_return report;
}

} // namespace quadrel::test
