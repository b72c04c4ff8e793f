/*
 * Arranges fake windows and checks three things: where they end up, how often they were asked to
 * move, and which frames are saved for undo. TwoWindows adds its windows first and then discovers
 * them, so its ids can go straight into arrange(). A test gives the fake windows limits or
 * failures, runs the arrangement to its end, and compares the whole report as well as the windows.
 * Many expected frames come from LayoutEngine itself, so those tests check how frames are applied
 * and not how they are computed. Time is read from the fake desktop, which lets a test state waits
 * exactly.
 */
#include "WindowClientFixture.h"

#include "split/LayoutEngine.h"
#include "window_control/RefusalSentence.h"
#include "window_control/WindowFrameSetter.h"

#include <functional>

using namespace quadrel;
using namespace quadrel::test;

namespace {

/// Two windows, "left" of Editor and "right" of Viewer, discovered and ready.
struct TwoWindows : WindowClientHarness {
    // Both windows must exist before discover() runs, because the identifiers come from its
    // result. idOf() gives a null identifier for a title it doesn't find, so a wrong title here
    // shows up later as a refused arrangement.
    TwoWindows() {
        left = &addAppWindow(101, "Editor", "left", {100, 100, 700, 500});
        right = &addAppWindow(102, "Viewer", "right", {300, 200, 640, 480});
        windows = discover();
        ids = {idOf(windows, "left"), idOf(windows, "right")};
    }

    /// The frames a two-column split with an 8-point gap gives on the usable area.
    static std::vector<Rect> twoColumnFrames() {
        // The gap is taken off at the outer edges and between the columns: (1920 - 3 × 8) / 2 =
        // 948 wide and 1048 - 2 × 8 = 1032 high. That gives (8, 40) for the left slot and (964,
        // 40) for the right one. The gap matches the default of arrange(), and std::get throws if
        // the engine answers with anything but frames.
        return std::get<std::vector<Rect>>(LayoutEngine::frames(
            SplitLayout::twoColumns, {0, 32, 1920, 1048}, SplitRatio::equal, 8));
    }

    // The windows belong to `desktop`. Tests add more windows and go on using these pointers, so
    // the fake desktop has to keep its windows in place.
    FakeWindow* left = nullptr;
    FakeWindow* right = nullptr;
    QList<WindowDescriptor> windows;
    QList<QUuid> ids;
};

// TwoWindows stays apart from the gtest class so that a test can also build a fresh one for each
// case of a loop.
class FrameApplication : public ::testing::Test, public TwoWindows {};

} // namespace

TEST_F(FrameApplication, PlacesEachWindowInItsSlotAndSavesThePreviousFrames) {
    // arrange() leaves raising off unless told otherwise, which is why the raise order must still
    // be empty at the end.
    const ArrangementReport report = arrange(ids, SplitLayout::twoColumns);
    EXPECT_EQ(report, (ArrangementReport{2, {}, {}}));
    const std::vector<Rect> frames = twoColumnFrames();
    EXPECT_EQ(left->frame, frames[0]);
    EXPECT_EQ(right->frame, frames[1]);
    // The size is asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(client.undoRecords().size(), 2);
    EXPECT_EQ(client.undoRecords()[0].frame, (Rect{100, 100, 700, 500}));
    EXPECT_EQ(client.undoRecords()[1].frame, (Rect{300, 200, 640, 480}));
    EXPECT_TRUE(desktop.raiseOrder.isEmpty());
}

TEST_F(FrameApplication, RefusesRequestsItCannotStartAndTouchesNothing) {
    // One arrangement has to succeed first. Without it there would be no undo records, and a
    // refusal that wiped them would go unnoticed.
    ASSERT_EQ(arrange(ids, SplitLayout::twoColumns).arrangedCount, 2);
    const QList<UndoRecord> savedBefore = client.undoRecords();
    const Rect leftBefore = left->frame;
    FakeWindow& third = addAppWindow(103, "Player", "third");
    const QUuid thirdId = idOf(discover(), "third");

    // The place of an unknown window matters: as the first one it is reported as a missing
    // display, as a later one as a closed window.
    const struct {
        const char* what;
        QList<QUuid> ids;
        SplitLayout layout;
        // Runs after the screens are put back, so each case spoils only its own setup.
        std::function<void()> change;
        QString sentence;
    } cases[] = {
        {"three for two columns",
         {ids[0], ids[1], thirdId},
         SplitLayout::twoColumns,
         [] {},
         "Choose exactly 2 windows"},
        {"two for three columns", ids, SplitLayout::threeColumns, [] {},
         "Choose exactly 3 windows"},
        {"unknown first window",
         {QUuid::createUuid(), ids[1]},
         SplitLayout::twoColumns,
         [] {},
         "The target display is unavailable"},
        {"no screen", ids, SplitLayout::twoColumns, [&] { desktop.screens.list.clear(); },
         "The target display is unavailable"},
        {"flat usable area", ids, SplitLayout::twoColumns,
         [&] {
             // The screen itself is sound, but its usable area has height 0, so no slot could have
             // a size.
             desktop.screens.list = {{{0, 0, 1920, 1080}, {0, 32, 1920, 0}}};
         },
         "The display has invalid dimensions"},
        {"unknown later window",
         {ids[0], QUuid::createUuid()},
         SplitLayout::twoColumns,
         [] {},
         "One or more selected windows closed"},
    };
    // Some cases empty or replace the list of screens. This copy is what each round starts from,
    // or the failure of one case would leak into the next.
    const QList<ScreenGeometry> screens = desktop.screens.list;
    for (const auto& c : cases) {
        desktop.screens.list = screens;
        c.change();
        // Told before anything starts, so that nothing else starts either.
        EXPECT_EQ(client.refusalOf(c.ids, c.layout, SplitRatio::equal, 8), c.sentence) << c.what;
        // The real attempt has to give the same sentence as the question asked beforehand, with
        // nothing arranged.
        EXPECT_EQ(arrange(c.ids, c.layout), ArrangementReport::refused(c.sentence)) << c.what;
        EXPECT_EQ(client.undoRecords(), savedBefore) << c.what;
        EXPECT_EQ(left->frame, leftBefore) << c.what;
        // The count covers all rounds so far, so it also catches a window that was moved for a
        // request with too many windows.
        EXPECT_EQ(third.count(FakeCall::place), 0) << c.what;
    }
}

TEST_F(FrameApplication, AWindowThatTakesItsFrameAtOnceCostsOnePlacementAndNoWaiting) {
    const WindowFrameSetter setter(desktop);
    // Drops whatever was recorded while the window was added and discovered, so the list below
    // holds the calls of setFrame() alone.
    left->calls.clear();
    const auto before = desktop.now();
    // No value means that no failure is reported.
    EXPECT_EQ(setter.setFrame(left->token, {8, 40, 948, 1032}, left->constraints()), std::nullopt);
    EXPECT_EQ(left->calls, (QList<FakeCall>{FakeCall::place}));
    // The clock belongs to the fake desktop, so equal times prove that nothing waited.
    EXPECT_EQ(desktop.now(), before);
}

TEST_F(FrameApplication, AFailedPlacementDoesNotMatterOnceTheWindowStandsAtItsFrame) {
    // Only the first placement fails. The second one takes effect, and the earlier error must then
    // not appear in the report.
    left->fail(FakeCall::place, WindowFailure::timedOut, 1);
    right->placementsBeforeTaking = 1; // reaches its frame only after the first wait
    EXPECT_EQ(arrange(ids, SplitLayout::twoColumns), (ArrangementReport{2, {}, {}}));
    EXPECT_EQ(left->frame, twoColumnFrames()[0]);
    EXPECT_EQ(right->frame, twoColumnFrames()[1]);
    // Each window needs a second request, for different reasons: the left one was turned down
    // once, the right one was slow.
    EXPECT_EQ(left->count(FakeCall::place), 2);
    EXPECT_EQ(right->count(FakeCall::place), 2);
}

TEST_F(FrameApplication, AWindowThatStaysShortFailsAfterTwelveAttemptsSayingWhere) {
    const struct {
        const char* what;
        // Fails one placement only. The report must still give that reason, followed by where the
        // window stayed, although the later attempts had no error.
        std::optional<WindowFailure> placementFailure;
        QString failure;
    } cases[] = {
        {"no write error", std::nullopt,
         QString::fromUtf8("Editor: the window remained at (8, 40), 868×1032; "
                           "requested (8, 40), 948×1032")},
        {"refused once", WindowFailure::refused,
         QString::fromUtf8("Editor: the window does not support resizing; the window remained "
                           "at (8, 40), 868×1032; requested (8, 40), 948×1032")},
    };
    for (const auto& c : cases) {
        // A new desktop for each case, so placements, waits and undo records start from nothing.
        TwoWindows h;
        // The slot is 948 wide, so a window limited to 868 stays 80 points short however often it
        // is asked. The height limit of 5000 plays no part.
        h.left->maximumSize = QSizeF(868, 5000);
        h.left->reportsConstraints = false; // a limit the platform does not tell of
        if (c.placementFailure)
            h.left->fail(FakeCall::place, *c.placementFailure, 1);

        const ArrangementReport report = h.arrange(h.ids, SplitLayout::twoColumns);
        // The other window still counts as arranged; one failure doesn't stop the rest.
        EXPECT_EQ(report, (ArrangementReport{1, {c.failure}, {}})) << c.what;
        EXPECT_EQ(h.left->count(FakeCall::place), 12) << c.what;
        // Each placement waits for the window to get there, 12 × 0.1 s in all.
        EXPECT_EQ(h.left->waits,
                  QList<std::chrono::milliseconds>(12, WindowFrameSetter::attemptWait))
            << c.what;
        // The half-moved window can still be put back.
        ASSERT_EQ(h.client.undoRecords().size(), 2) << c.what;
        // The saved frame is the one from before the first attempt, not one of the places in
        // between.
        EXPECT_EQ(h.client.undoRecords()[0].frame, (Rect{100, 100, 700, 500})) << c.what;
    }
}

TEST_F(FrameApplication, AWindowThatClosesMidwayIsNoLongerAvailable) {
    // The window goes away after its first placement, when its old frame has already been saved.
    // That is why two undo records remain below.
    left->closesAfterPlacements = 1;
    const ArrangementReport report = arrange(ids, SplitLayout::twoColumns);
    EXPECT_EQ(report, (ArrangementReport{1, {"Editor: the window is no longer available"}, {}}));
    EXPECT_EQ(client.undoRecords().size(), 2);
}

TEST_F(FrameApplication, OneOfThreeWindowsNotPlacedLeavesTwoArranged) {
    // This window keeps the default frame of addAppWindow(), which is where the (100, 100) in the
    // expected sentence comes from.
    addAppWindow(103, "Player", "third").refusesMove = true;
    // The list made by the fixture doesn't hold the third window, so discovery has to run again.
    const QList<WindowDescriptor> all = discover();
    const ArrangementReport report = arrange(
        {idOf(all, "left"), idOf(all, "right"), idOf(all, "third")}, SplitLayout::threeColumns);
    EXPECT_EQ(report.arrangedCount, 2);
    ASSERT_EQ(report.failures.size(), 1);
    // Only the start is compared, which leaves the size and the requested frame in the sentence
    // open.
    EXPECT_TRUE(report.failures.first().startsWith("Player: the window remained at (100, 100)"))
        << report.failures.first().toStdString();
}

TEST_F(FrameApplication, PlacesTheWindowsTogetherAndAsksAgainOnlyForThoseThatMissed) {
    FakeWindow& third = addAppWindow(103, "Player", "third", {500, 300, 600, 400});
    const QList<WindowDescriptor> all = discover();
    // Both slow windows reach their frames on the third request; the third
    // window closes at its first.
    left->placementsBeforeTaking = 2;
    // Two requests pass without effect and the third one is taken, so each slow window needs three
    // batches.
    right->placementsBeforeTaking = 2;
    third.closesAfterPlacements = 1;
    // Earlier batches would shift the comparison below, so recording starts here.
    desktop.placementBatches.clear();
    const auto before = desktop.now();

    const ArrangementReport report = arrange(
        {idOf(all, "left"), idOf(all, "right"), idOf(all, "third")}, SplitLayout::threeColumns);

    EXPECT_EQ(report, (ArrangementReport{2, {"Player: the window is no longer available"}, {}}));
    using Batch = QList<WindowId>;
    // Each inner list is one request to the desktop. One batch for several windows shows that they
    // are placed together and not one after the other.
    QList<Batch> expected{{left->token, right->token, third.token},
                          {left->token, right->token, third.token},
                          {left->token, right->token, third.token}};
    // The closed window is still asked for until the attempts run out. With twelve attempts that
    // makes nine more batches with it alone, and they must add nothing to the two waits checked
    // below.
    for (int attempt = 3; attempt < WindowFrameSetter::maximumAttempts; ++attempt)
        expected.append(Batch{third.token});
    EXPECT_EQ(desktop.placementBatches, expected);
    // The slow windows waited side by side: two waits in all, not two each.
    EXPECT_EQ(desktop.now() - before, 2 * WindowFrameSetter::attemptWait);
    // Every frame was read before any window moved.
    ASSERT_EQ(client.undoRecords().size(), 3);
    // The saved frames follow the order in which the windows were passed, and each is the frame
    // the window was created with.
    EXPECT_EQ(client.undoRecords()[0].frame, (Rect{100, 100, 700, 500}));
    EXPECT_EQ(client.undoRecords()[1].frame, (Rect{300, 200, 640, 480}));
    EXPECT_EQ(client.undoRecords()[2].frame, (Rect{500, 300, 600, 400}));
}

TEST_F(FrameApplication, WindowsThatResizeInStepsKeepTheirInnerEdgesWhereTheLayoutPutThem) {
    // The frames a window without size steps would take; both the expected positions and the plain
    // window are measured against them.
    const std::vector<Rect> frames = twoColumnFrames();
    const struct {
        const char* what;
        bool terminalOnTheLeft;
        // Width: (948 - 10) / 9 gives 104 whole steps, and 104 × 9 + 10 = 946. Height: (1032 - 4)
        // / 17 gives 60 steps, and 60 × 17 + 4 = 1024. On the left the right edge stays at 956, so
        // x becomes 10 instead of 8; on the right x stays at 964.
        Rect expected; // 946×1024 in steps of 9×17 from a base of 10×4
    } cases[] = {
        {"terminal on the left keeps its right edge",
         true,
         {frames[0].right() - 946, 40, 946, 1024}},
        {"terminal on the right keeps its left edge", false, {frames[1].x, 40, 946, 1024}},
    };
    for (const auto& c : cases) {
        TwoWindows h;
        // The same two windows swap roles, so both sides of the inner gap are tested.
        FakeWindow& terminal = c.terminalOnTheLeft ? *h.left : *h.right;
        FakeWindow& plain = c.terminalOnTheLeft ? *h.right : *h.left;
        terminal.sizeIncrement = QSizeF(9, 17);
        terminal.baseSize = QSizeF(10, 4);

        EXPECT_EQ(h.arrange(h.ids, SplitLayout::twoColumns), (ArrangementReport{2, {}, {}}))
            << c.what;
        // The report counts the terminal as arranged although it is smaller than its slot: the
        // nearest size it can take is good enough.
        EXPECT_EQ(terminal.frame, c.expected) << c.what;
        // The neighbour keeps its exact slot and doesn't grow into the space the terminal leaves.
        EXPECT_EQ(plain.frame, frames[c.terminalOnTheLeft ? 1 : 0]) << c.what;
    }
}

TEST_F(FrameApplication, AWindowWithALargerMinimumTakesItsMinimum) {
    // The slot is 948 wide, less than the minimum of 1000. The window keeps the left edge of its
    // slot at 964 and so ends at 1964, past the screen's 1920, and this counts as success. The
    // minimum height of 400 lies below the slot's 1032 and changes nothing.
    right->minimumSize = QSizeF(1000, 400);
    EXPECT_EQ(arrange(ids, SplitLayout::twoColumns), (ArrangementReport{2, {}, {}}));
    EXPECT_EQ(right->frame, (Rect{twoColumnFrames()[1].x, 40, 1000, 1032}));
}

TEST_F(FrameApplication, FullScreenFillsTheUsableAreaInsideTheGap) {
    auto report = runTask(client.arrangeFullScreen(ids[1], false, 8));
    // The result is empty when the task doesn't finish, so it must be checked before it is read.
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, (ArrangementReport{1, {}, {}}));
    // The gap comes off at all four sides: 1920 - 16 = 1904 and 1048 - 16 = 1032, starting at (8,
    // 32 + 8).
    EXPECT_EQ(right->frame, (Rect{8, 40, 1904, 1032}));
    EXPECT_EQ(client.undoRecords().size(), 1);
    // No layout stands for full screen here. The question and the arrangement must agree both for
    // a known window and for an unknown one.
    EXPECT_EQ(client.refusalOf({ids[1]}, std::nullopt, SplitRatio::equal, 8), std::nullopt);
    EXPECT_EQ(client.refusalOf({QUuid::createUuid()}, std::nullopt, SplitRatio::equal, 8),
              RefusalSentence::targetDisplayUnavailable);
    EXPECT_EQ(runTask(client.arrangeFullScreen(QUuid::createUuid(), false, 8)),
              ArrangementReport::refused(RefusalSentence::targetDisplayUnavailable));
}

// The flags tell which edge stays put when a window can't fill its slot. The first is set for a
// window whose only side neighbour is on its right, the second for one with a neighbour below it,
// so the large window gives {true, false} and the upper one of the stack {false, true}.
TEST(AnchorsFacingNeighbours, KeepTheEdgesThatFaceOtherWindows) {
    const auto frames = std::get<std::vector<Rect>>(LayoutEngine::frames(
        SplitLayout::leadingWithStack, {0, 0, 1000, 800}, SplitRatio::equal, 0));
    EXPECT_EQ(anchorsFacingNeighbours(frames),
              (std::vector<FrameAnchor>{{true, false}, {false, true}, {false, false}}));
    const auto columns = std::get<std::vector<Rect>>(
        LayoutEngine::frames(SplitLayout::threeColumns, {0, 0, 900, 800}, SplitRatio::equal, 0));
    // The middle column has neighbours on both sides and can keep only one edge, so it falls back
    // to the left one, like the last column.
    EXPECT_EQ(anchorsFacingNeighbours(columns),
              (std::vector<FrameAnchor>{{true, false}, {false, false}, {false, false}}));
    // A single frame faces nobody and gets the default anchor.
    EXPECT_EQ(anchorsFacingNeighbours({{0, 0, 10, 10}}), (std::vector<FrameAnchor>{{}}));
}
