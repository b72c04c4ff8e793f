/*
 * Checks what happens around an arrangement: bringing the placed windows forward, and undoing the
 * placement. Most tests arrange windows of a fake desktop through the client, change something,
 * and then compare the report with what the desktop recorded. The client keeps undo records
 * between calls. An undo drops the record of a window that is back in place or gone, and keeps
 * that of a window that would not move, so a later undo can try again.
 */
#include "WindowClientFixture.h"

#include "window_control/RefusalSentence.h"
#include "window_control/WindowForegroundBringer.h"

#include <functional>

using namespace quadrel;
using namespace quadrel::test;

namespace {

/// Three windows A, B and C of three applications, discovered and ready.
class ThreeWindows : public WindowClientFixture {
protected:
    void SetUp() override {
        // The tests change windows through these pointers after more have been added, so the fake
        // desktop must keep each window at a fixed address.
        a = &addAppWindow(101, "Alpha", "A", {100, 100, 700, 500});
        b = &addAppWindow(102, "Beta", "B", {200, 150, 640, 480});
        c = &addAppWindow(103, "Gamma", "C", {300, 200, 600, 400});
        // Arrangements take identifiers, and the client hands those out only through a discovery,
        // so one has to run before the tests do.
        const QList<WindowDescriptor> windows = discover();
        ids = {idOf(windows, "A"), idOf(windows, "B"), idOf(windows, "C")};
    }

    FakeWindow* a = nullptr;
    FakeWindow* b = nullptr;
    FakeWindow* c = nullptr;
    QList<QUuid> ids;
};

} // namespace

TEST_F(ThreeWindows, BringsThePlacedWindowsForwardLastToFirst) {
    EXPECT_EQ(arrange(ids, SplitLayout::threeColumns, true), (ArrangementReport{3, {}, {}}));
    // Each window comes up above those before it, so going from last to first leaves the first
    // chosen window in front and active.
    EXPECT_EQ(desktop.raiseOrder, (QList<WindowId>{c->token, b->token, a->token}));
    EXPECT_EQ(desktop.activations, (QList<WindowId>{c->token, b->token, a->token}));
    EXPECT_EQ(desktop.activeWindow, a->token);
}

TEST_F(ThreeWindows, AWindowThatWasNotPlacedIsLeftWhereItIs) {
    b->refusesMove = true;
    const ArrangementReport report = arrange(ids, SplitLayout::threeColumns, true);
    EXPECT_EQ(report.arrangedCount, 2);
    // B gets no warning, since bringing it forward was never tried; warnings are about that step
    // alone.
    EXPECT_EQ(report.warnings, QStringList());
    EXPECT_EQ(desktop.raiseOrder, (QList<WindowId>{c->token, a->token}));
    EXPECT_EQ(b->count(FakeCall::activate), 0);
}

TEST_F(ThreeWindows, AnApplicationThatBecomesActiveTooLateIsReportedButStillRaised) {
    // The wait for an application ends somewhere between these delays: 200 ms is still in time for
    // Gamma, 300 ms is too late for Beta. Being late costs only a warning, and the raise follows
    // anyway.
    desktop.application(102).activationDelay = std::chrono::milliseconds(300);
    desktop.application(103).activationDelay = std::chrono::milliseconds(200);
    const ArrangementReport report = arrange(ids, SplitLayout::threeColumns, true);
    EXPECT_EQ(report.arrangedCount, 3);
    EXPECT_EQ(report.warnings, QStringList({"Beta: the owning application did not become active"}));
    EXPECT_EQ(desktop.raiseOrder, (QList<WindowId>{c->token, b->token, a->token}));
}

// Calling the bringer directly shows the order of its steps: keyboard focus, the owning
// application, then the raise. A failed step does not end the run, so a closed window yields one
// sentence from each of the three.
TEST_F(ThreeWindows, EachStepOfBringingForwardReportsItsOwnSentence) {
    const struct {
        const char* what;
        std::function<void(FakeDesktop&, FakeWindow&, FakeApplication&)> change;
        QStringList warnings;
    } cases[] = {
        {"raise refused",
         [](FakeDesktop&, FakeWindow& w, FakeApplication&) {
             w.fail(FakeCall::raise, WindowFailure::refused);
         },
         {"Beta: the window could not be brought forward"}},
        {"raise unsupported",
         [](FakeDesktop&, FakeWindow& w, FakeApplication&) {
             w.fail(FakeCall::raise, WindowFailure::unsupported);
         },
         {"Beta: the application does not support having its window brought forward"}},
        {"closed window",
         [](FakeDesktop&, FakeWindow& w, FakeApplication&) { w.closed = true; },
         {"Beta: the window closed before it could be given keyboard focus",
          "Beta: the owning application could not be identified",
          "Beta: the window closed before it could be brought forward"}},
        {"activation not answered",
         [](FakeDesktop&, FakeWindow& w, FakeApplication&) {
             w.responseDelay = std::chrono::milliseconds(400);
         },
         {"Beta: the owning application did not become active"}},
        {"activation refused",
         [](FakeDesktop&, FakeWindow&, FakeApplication& app) { app.acceptsActivate = false; },
         {"Beta: the owning application could not be brought forward"}},
        {"window control gone",
         [](FakeDesktop& d, FakeWindow&, FakeApplication&) { d.available = false; },
         {"Beta: the window could not be given keyboard focus (window control is unavailable)",
          "Beta: the window could not be brought forward (window control is unavailable)"}},
    };
    // Here c is a row of the table and hides the fixture's window C. Each row works on a desktop
    // of its own, so one failure cannot affect the next.
    for (const auto& c : cases) {
        FakeDesktop local;
        FakeApplication& app = local.addApplication(102, "Beta");
        FakeWindow& window = local.addWindow(102, "B", {0, 40, 400, 300});
        c.change(local, window, app);
        const WindowForegroundBringer bringer(local);
        EXPECT_EQ(bringer.bringForward({{"Beta", window.token}}), c.warnings) << c.what;
    }
}

TEST_F(ThreeWindows, ActivatesExactlyTheArrangedWindowsNotTheirApplicationsOthers) {
    // Two windows of one application, and a third of it minimized.
    FakeWindow& second = addAppWindow(101, "Alpha", "A2", {400, 100, 700, 500});
    FakeWindow& minimized = addAppWindow(101, "Alpha", "A3", {500, 100, 700, 500});
    const QList<WindowDescriptor> windows = discover();
    // Minimized only after the discovery, so the client has already listed it; bringing its
    // application's other windows forward must still not restore it.
    minimized.minimized = true;
    ASSERT_EQ(arrange({idOf(windows, "A2"), idOf(windows, "A")}, SplitLayout::twoColumns, true),
              (ArrangementReport{2, {}, {}}));
    // A2 was chosen first, so it is activated last and ends up active.
    EXPECT_EQ(desktop.activations, (QList<WindowId>{a->token, second.token}));
    EXPECT_EQ(desktop.activeWindow, second.token);
    EXPECT_TRUE(minimized.minimized);
}

TEST_F(ThreeWindows, UndoPutsTheWindowsBackAndThenHasNothingToUndo) {
    EXPECT_EQ(undo(), ArrangementReport::refused(RefusalSentence::nothingToUndo));
    ASSERT_EQ(arrange(ids, SplitLayout::threeColumns).arrangedCount, 3);

    b->refusesMove = true;
    const ArrangementReport partial = undo();
    EXPECT_EQ(partial.arrangedCount, 2);
    ASSERT_EQ(partial.failures.size(), 1);
    EXPECT_TRUE(partial.failures.first().startsWith("Beta: the window remained at"));
    EXPECT_EQ(a->frame, (Rect{100, 100, 700, 500}));
    EXPECT_EQ(c->frame, (Rect{300, 200, 600, 400}));
    ASSERT_TRUE(client.hasUndoRecords());
    // Only B's record is left, so the next undo moves B alone and reports 1 instead of 3.
    EXPECT_EQ(client.undoRecords().size(), 1);

    b->refusesMove = false;
    EXPECT_EQ(undo(), (ArrangementReport{1, {}, {}}));
    EXPECT_EQ(b->frame, (Rect{200, 150, 640, 480}));
    EXPECT_FALSE(client.hasUndoRecords());
    EXPECT_EQ(undo(), ArrangementReport::refused(RefusalSentence::nothingToUndo));
    // The arrangement was not asked to bring windows forward, and an undo does not do so either.
    EXPECT_TRUE(desktop.raiseOrder.isEmpty());
}

TEST_F(ThreeWindows, UndoPutsTheWindowsBackTogether) {
    ASSERT_EQ(arrange(ids, SplitLayout::threeColumns).arrangedCount, 3);
    // Drops the batches of the arrangement, so the list compared below holds only those of the
    // undo.
    desktop.placementBatches.clear();
    // B ignores the first placement. The undo sends all three windows in one batch, then a second
    // batch with only the window not yet in place.
    b->placementsBeforeTaking = 1;
    EXPECT_EQ(undo(), (ArrangementReport{3, {}, {}}));
    EXPECT_EQ(desktop.placementBatches,
              (QList<QList<WindowId>>{{a->token, b->token, c->token}, {b->token}}));
    EXPECT_EQ(b->frame, (Rect{200, 150, 640, 480}));
}

TEST_F(ThreeWindows, AWindowClosedSinceTheArrangementIsReportedOnceAndForgotten) {
    ASSERT_EQ(arrange({ids[0], ids[1]}, SplitLayout::twoColumns).arrangedCount, 2);
    // The client gets no signal about the closing here, so the undo itself has to find out.
    desktop.closeWindow(b->token);
    const ArrangementReport report = undo();
    EXPECT_EQ(report, (ArrangementReport{1, {"Beta: the window is no longer available"}, {}}));
    // A closed window can never be put back, so its record goes even though it is reported as a
    // failure.
    EXPECT_FALSE(client.hasUndoRecords());
    EXPECT_EQ(undo(), ArrangementReport::refused(RefusalSentence::nothingToUndo));
}

TEST_F(ThreeWindows, UndoLeavesAWindowThatTookTheIdOfOneArrangedAlone) {
    ASSERT_EQ(arrange({ids[0], ids[1]}, SplitLayout::twoColumns).arrangedCount, 2);
    const Rect arrangedAt = b->frame;
    // Beta quits; a window of another application gets the id its window had.
    desktop.addApplication(104, "Delta", "org.example.Delta");
    FakeWindow& stranger = desktop.reuseWindowId(b->token, 104, "D");
    EXPECT_EQ(undo(), (ArrangementReport{1, {"Beta: the window is no longer available"}, {}}));
    // The new window has the id of Beta's and stands where that one was arranged, so neither tells
    // them apart. The undo has to notice that the application is another one, and must not send
    // the stranger a placement at all.
    EXPECT_EQ(stranger.frame, arrangedAt);
    EXPECT_EQ(stranger.count(FakeCall::place), 0);
    EXPECT_EQ(a->frame, (Rect{100, 100, 700, 500}));
    EXPECT_FALSE(client.hasUndoRecords());
}

TEST_F(ThreeWindows, ClosedWindowsLeaveTheUndoRecordsAndTheList) {
    ASSERT_EQ(arrange({ids[0], ids[1]}, SplitLayout::twoColumns).arrangedCount, 2);
    desktop.closeWindow(b->token);
    // With this signal the client drops the window at once, so the later undo returns A alone and
    // has no failure to report.
    emit desktop.windowsClosed({b->token});
    ASSERT_EQ(client.undoRecords().size(), 1);
    EXPECT_EQ(client.undoRecords().front().window, a->token);
    // One forgotten window refuses the whole arrangement, although C is still open.
    EXPECT_EQ(arrange({ids[2], ids[1]}, SplitLayout::twoColumns),
              ArrangementReport::refused(RefusalSentence::selectedWindowsClosed));
    EXPECT_EQ(undo(), (ArrangementReport{1, {}, {}}));
}

TEST_F(ThreeWindows, UndoGivesBackTheStatesEachWindowHadOnceItStandsThereAgain) {
    const WindowState maximized{true, true, false, false};
    // A maximized terminal: its maximized frame is off its resize steps.
    a->frame = {0, 32, 1920, 1048};
    a->state = maximized;
    // Widths go in steps of 9 from 10 and heights in steps of 17 from 4, so 1918 by 1041 would fit
    // but 1920 by 1048 does not. The undo must still accept the window as back in place.
    a->sizeIncrement = QSizeF(9, 17);
    a->baseSize = QSizeF(10, 4);
    const QList<WindowDescriptor> windows = discover();
    ASSERT_EQ(
        arrange({idOf(windows, "B"), idOf(windows, "C")}, SplitLayout::twoColumns).arrangedCount,
        2);
    // The user maximizes A and arranges it with B; the undo record is what it was then.
    ASSERT_EQ(arrange({ids[0], ids[1]}, SplitLayout::twoColumns).arrangedCount, 2);
    EXPECT_TRUE(a->state.isPlain());
    // The records are those of A and B: the latest arrangement replaces the earlier one of B and C
    // instead of adding to it.
    ASSERT_EQ(client.undoRecords().size(), 2);
    EXPECT_EQ(client.undoRecords()[0].state, maximized);

    EXPECT_EQ(undo(), (ArrangementReport{2, {}, {}}));
    EXPECT_EQ(a->restoredStates, QList<WindowState>{maximized});
    // B was in a plain state when it was arranged, so there is nothing to give back and no request
    // is made.
    EXPECT_TRUE(b->restoredStates.isEmpty());
    // Given back once: a second undo has nothing left to do.
    EXPECT_EQ(undo(), ArrangementReport::refused(RefusalSentence::nothingToUndo));
    EXPECT_EQ(a->restoredStates.size(), 1);
}

TEST_F(ThreeWindows, AWindowThatCannotBePutBackDoesNotGetItsStateBack) {
    a->state = {false, false, true, false};
    ASSERT_EQ(arrange({ids[0], ids[1]}, SplitLayout::twoColumns).arrangedCount, 2);
    a->refusesMove = true;
    EXPECT_EQ(undo().arrangedCount, 1);
    // The state goes with the old frame, so A, which is still at its arranged place, does not get
    // it; only B counts as put back.
    EXPECT_TRUE(a->restoredStates.isEmpty());
}
