/*
 * Checks the fakes for application visibility and window control, which the model tests rely on.
 * The first test follows the set of hidden processes through showing, hiding, restoring and
 * abandoning. The second holds an arrangement at a gate, plays a scripted report and then uses up
 * the undo record.
 */
#include "support/FakeVisibilityController.h"
#include "support/FakeWindowControl.h"
#include "support/RunTask.h"
#include "window_control/RefusalSentence.h"

#include <gtest/gtest.h>

// The stand-ins behave as the model's service contracts promise, so that the
// model's tests say something about the real services too.

using namespace quadrel;
using namespace quadrel::test;

namespace {

// A task that does not finish becomes a change count of -1 with a message, so it fails a
// comparison instead of passing as an empty result.
VisibilityChange done(QCoro::Task<VisibilityChange> task) {
    return runTask(std::move(task)).value_or(VisibilityChange{-1, {"did not finish"}});
}

WindowDescriptor windowOf(std::int32_t pid) {
    WindowDescriptor window;
    window.id = QUuid::createUuid();
    window.processIdentifier = pid;
    return window;
}

} // namespace

// Process 1 is shown, leaving {2}. Hiding the others with `false` does nothing; with `true` it
// hides 3 and 4, hence a count of 2. Restoring undoes both steps and returns to {1, 2}.
TEST(ServiceFakes, VisibilityRecordIsReversedByRestoreAndForgottenByAbandon) {
    FakeVisibilityController visibility;
    visibility.hidden = {1, 2};
    const QList<WindowDescriptor> windows{windowOf(1), windowOf(3), windowOf(4)};

    done(visibility.showApplications({1}));
    EXPECT_EQ(done(visibility.hideOtherApplications({1}, windows, false)), VisibilityChange{});
    EXPECT_EQ(visibility.hidden, (QSet<std::int32_t>{2}));
    EXPECT_EQ(done(visibility.hideOtherApplications({1}, windows, true)).changedCount, 2);
    EXPECT_EQ(visibility.hidden, (QSet<std::int32_t>{2, 3, 4}));

    done(visibility.restoreVisibility());
    EXPECT_EQ(visibility.hidden, (QSet<std::int32_t>{1, 2}));
    EXPECT_FALSE(visibility.hasChangesToRestore());

    done(visibility.showApplications({2}));
    // Showing 2 left {1}; abandoning hides 2 again and clears the record.
    done(visibility.abandonShownApplications());
    EXPECT_EQ(visibility.hidden, (QSet<std::int32_t>{1, 2}));
    EXPECT_FALSE(visibility.hasChangesToRestore());
}

TEST(ServiceFakes, WindowControlHoldsAtItsGateAndPlaysScriptedReports) {
    FakeWindowControl client;
    client.arrangeReports = {ArrangementReport::refused("The target display is unavailable")};
    client.arrangeGate.close();
    auto refused = client.arrangeWindows({QUuid::createUuid()}, SplitLayout::twoColumns,
                                         SplitRatio::equal, false, 8);
    // The closed gate keeps the call pending, so it must be opened before runTask() can finish it.
    EXPECT_FALSE(refused.isReady());
    client.arrangeGate.open();
    EXPECT_EQ(runTask(std::move(refused)),
              ArrangementReport::refused("The target display is unavailable"));
    EXPECT_FALSE(client.hasUndoRecords());

    // The scripted report was used up by the first call, so this one reports as many windows as it
    // was given.
    const auto moved =
        runTask(client.arrangeWindows({QUuid::createUuid(), QUuid::createUuid()},
                                      SplitLayout::twoColumns, SplitRatio::equal, false, 8));
    EXPECT_EQ(moved, (ArrangementReport{2, {}, {}}));
    EXPECT_TRUE(client.hasUndoRecords());
    EXPECT_EQ(runTask(client.restoreLastArrangement()), (ArrangementReport{2, {}, {}}));
    // The first restore consumed the undo record, so a second one is refused.
    EXPECT_EQ(runTask(client.restoreLastArrangement()),
              ArrangementReport::refused(RefusalSentence::nothingToUndo));
}
