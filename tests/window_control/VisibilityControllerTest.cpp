/*
 * Checks how applications are hidden and shown around an arrangement, and how that is undone. The
 * usual order is showApplications() for the chosen ones, then hideOtherApplications() for the
 * rest, then restoreVisibility(). The controller records only what it changed itself, so undo
 * leaves alone what was hidden before. The tests set up that earlier state directly on the fake
 * desktop, and each result pairs a count of changed applications with sentences about those that
 * refused.
 */
#include "support/FakeDesktop.h"
#include "support/RunTask.h"
#include "window_control/ApplicationVisibilityController.h"

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

/// This program (pid 1) and four applications, each with one listed window.
class Visibility : public ::testing::Test {
protected:
    Visibility() {
        for (auto [pid, name] :
             {std::pair{1, "Quadrel"}, {10, "Alpha"}, {20, "Beta"}, {30, "Gamma"}, {40, "Delta"}}) {
            desktop.addApplication(pid, name);
            desktop.addWindow(pid, name, {0, 40, 400, 300});
        }
        // Process 20 is listed twice on purpose, so a test can see that an application with
        // several listed windows is asked only once. Just the process identifier is filled in next
        // to the window's own.
        for (std::int32_t pid : {1, 10, 20, 20, 30, 40})
            windows.append(WindowDescriptor{QUuid::createUuid(), pid, {}, {}, {}, {}, {}, false});
    }

    bool hidden(std::int32_t pid) { return desktop.isHidden(pid); }
    // Runs the task to its end. A task that doesn't finish gives a count of -1, which no test
    // expects, so it fails the comparison instead of looking like an empty change.
    static VisibilityChange done(QCoro::Task<VisibilityChange> task) {
        return runTask(std::move(task)).value_or(VisibilityChange{-1, {"did not finish"}});
    }
    // Goes past the controller, as if the user had hidden the application, so nothing is recorded
    // for undo.
    void hide(std::int32_t pid) { desktop.setHidden(pid, true); }

    FakeDesktop desktop;
    // Stands below `desktop`, which it is built from. Process 1 is the program itself and must not
    // be hidden.
    ApplicationVisibilityController controller{desktop, 1};
    QList<WindowDescriptor> windows;
};

} // namespace

TEST_F(Visibility, HidingOthersWhenDisabledChangesNothing) {
    hide(10);
    // Leaves one shown application on record. The disabled call that follows must neither hide
    // anything nor lose that record.
    done(controller.showApplications({10}));
    EXPECT_EQ(done(controller.hideOtherApplications({}, windows, false)), VisibilityChange{});
    EXPECT_TRUE(controller.hasChangesToRestore());
    EXPECT_FALSE(hidden(20));
}

TEST_F(Visibility, HidesEachOtherListedApplicationOnceAndRemembersIt) {
    hide(30); // already hidden: not recorded
    // Two applications are left to hide, 20 and 40. This one refuses, so the result is one change
    // and one sentence.
    desktop.application(40).acceptsHide = false;
    desktop.addApplication(50, "Unlisted");
    desktop.addWindow(50, "Unlisted", {0, 40, 400, 300});

    // Only the difference counts, since the desktop may have been read before.
    const int readsBefore = desktop.desktopReads;
    const VisibilityChange change = done(controller.hideOtherApplications({10}, windows, true));
    EXPECT_EQ(change, (VisibilityChange{1, {"Delta could not be hidden"}}));
    // One read and one request, however many applications.
    EXPECT_EQ(desktop.desktopReads - readsBefore, 1);
    EXPECT_EQ(desktop.minimizeCalls, 1);
    EXPECT_EQ(desktop.application(20).hideRequests, 1);
    // Four reasons not to be asked: the program itself, a chosen application, one that is already
    // hidden, and one without a listed window.
    for (std::int32_t pid : {1, 10, 30, 50})
        EXPECT_EQ(desktop.application(pid).hideRequests, 0) << pid;
    ASSERT_EQ(controller.applicationsToUnhide().size(), 1);
    EXPECT_EQ(controller.applicationsToUnhide().first().processIdentifier, 20);

    // Undo shows only what was hidden for the arrangement.
    EXPECT_EQ(done(controller.restoreVisibility()), (VisibilityChange{1, {}}));
    EXPECT_FALSE(hidden(20));
    EXPECT_TRUE(hidden(30));
    EXPECT_FALSE(controller.hasChangesToRestore());
    // The first undo used up the record, so a second one has nothing to do.
    EXPECT_EQ(done(controller.restoreVisibility()), VisibilityChange{});
}

TEST_F(Visibility, UndoShowsExactlyTheWindowsItMinimizedNotThoseTheUserDid) {
    // Beta now has two windows, and this one is minimized before the controller acts. Undo must
    // therefore remember windows and not just the application.
    FakeWindow& minimizedByUser = desktop.addWindow(20, "Beta's other", {0, 40, 400, 300});
    minimizedByUser.minimized = true;
    // With 10, 30 and 40 chosen and 1 being the program itself, only 20 is hidden.
    done(controller.hideOtherApplications({10, 30, 40}, windows, true));
    EXPECT_TRUE(hidden(20));

    EXPECT_EQ(done(controller.restoreVisibility()), (VisibilityChange{1, {}}));
    EXPECT_FALSE(desktop.window(desktop.application(20).windowTokens.first()).minimized);
    EXPECT_TRUE(minimizedByUser.minimized);
}

TEST_F(Visibility, ShowsHiddenChosenApplicationsAndHidesThemAgainOnUndo) {
    for (std::int32_t pid : {10, 20, 30})
        hide(pid);
    desktop.application(30).acceptsUnhide = false;

    // Of the five, 10 and 20 are shown, 30 refuses, 40 was visible already and 99 doesn't exist.
    // The last two count neither as a change nor as a failure.
    const VisibilityChange shown = done(controller.showApplications({30, 10, 20, 40, 99}));
    EXPECT_EQ(shown, (VisibilityChange{2, {"Gamma could not be shown"}}));
    EXPECT_EQ(desktop.application(40).unhideRequests, 0); // was not hidden
    ASSERT_EQ(controller.applicationsToRehide().size(), 2);
    EXPECT_EQ(controller.applicationsToRehide()[0].processIdentifier, 10);
    EXPECT_EQ(controller.applicationsToRehide()[1].processIdentifier, 20);

    // A refusal stays recorded for the next try; an application that quit is dropped.
    desktop.application(10).acceptsHide = false;
    // An application that quit can't be hidden again, and this is no failure: only Alpha is named
    // below.
    desktop.quit(20);
    EXPECT_EQ(done(controller.restoreVisibility()),
              (VisibilityChange{0, {"Alpha could not be hidden"}}));
    ASSERT_EQ(controller.applicationsToRehide().size(), 1);
    desktop.application(10).acceptsHide = true;
    // The second try succeeds because the refused entry was kept, and it then leaves the record.
    EXPECT_EQ(done(controller.restoreVisibility()), (VisibilityChange{1, {}}));
    EXPECT_TRUE(hidden(10));
    EXPECT_FALSE(controller.hasChangesToRestore());
}

TEST_F(Visibility, ANewArrangementForgetsTheHidesOfTheLastOne) {
    // Starts the first arrangement with nothing to show; the call after it hides 30 and 40.
    done(controller.showApplications({}));
    done(controller.hideOtherApplications({10, 20}, windows, true));
    EXPECT_TRUE(hidden(30));

    // Between the arrangements the user hides 10, so the second one has something to show.
    hide(10);
    done(controller.showApplications({10}));
    done(controller.hideOtherApplications({10, 30}, windows, true));
    // Two changes: 10 is hidden again and 20 is shown again. 40 was already hidden when the second
    // arrangement began, so it isn't recorded and stays as it is.
    EXPECT_EQ(done(controller.restoreVisibility()), (VisibilityChange{2, {}}));
    EXPECT_TRUE(hidden(10));  // shown for the second arrangement, hidden again
    EXPECT_FALSE(hidden(20)); // hidden by the second, shown again
    EXPECT_TRUE(hidden(30));  // hidden by the first only: left alone
    EXPECT_TRUE(hidden(40));
}

TEST_F(Visibility, AbandoningHidesWhatWasShownAndForgetsTheHidden) {
    hide(10);
    done(controller.showApplications({10}));
    done(controller.hideOtherApplications({10}, windows, true));
    // Unlike restoreVisibility(), this reverses only the showing. 10 is hidden again, while 20
    // stays hidden and is no longer on record.
    EXPECT_EQ(done(controller.abandonShownApplications()), (VisibilityChange{1, {}}));
    EXPECT_TRUE(hidden(10));
    EXPECT_TRUE(hidden(20));
    EXPECT_FALSE(controller.hasChangesToRestore());
}

TEST_F(Visibility, NamesAnApplicationByItsNameElseItsIdentifier) {
    // The application has an empty name and refuses to be hidden, which brings its identifier into
    // the sentence. Process 70 below has neither and gets the general wording.
    desktop.addApplication(60, "", QStringLiteral("org.example.Sixty")).acceptsHide = false;
    desktop.addWindow(60, "sixty", {0, 40, 400, 300});
    desktop.addApplication(70, "").acceptsHide = false;
    desktop.addWindow(70, "seventy", {0, 40, 400, 300});
    windows.append(WindowDescriptor{QUuid::createUuid(), 60, {}, {}, {}, {}, {}, false});
    windows.append(WindowDescriptor{QUuid::createUuid(), 70, {}, {}, {}, {}, {}, false});
    // The four usual applications are all chosen, so only the two without a name are tried and can
    // fail.
    EXPECT_EQ(done(controller.hideOtherApplications({10, 20, 30, 40}, windows, true)).failures,
              QStringList(
                  {"org.example.Sixty could not be hidden", "An application could not be hidden"}));
}
