/*
 * Drives an AppModel through splits, full screen, quick split, repeat, recipes and undo, with
 * fakes in place of window control and application visibility. Tests set the fakes' windows,
 * reports and refusals, call the model, then read what reached the fakes and what came out: the
 * status sentence, the outcomes, the remembered last split and the history. Closing a gate on the
 * client holds a request halfway, so that a test can act on the model in the meantime. A refused
 * or failed split must leave the remembered split, the history and an earlier undo as they were.
 */
#include "ModelFixture.h"

#include "persistence/RecipeJson.h"
#include "support/LogCapture.h"
#include "window_control/RefusalSentence.h"

#include <functional>

using namespace quadrel;
using namespace quadrel::test;
using Source = ArrangementEvent::Source;

namespace {

class AppModelArranging : public ModelFixture {
protected:
    // Two rows, unlike the two columns a fresh model splits into, and edge to edge with a gap of
    // 20 besides, so a test can tell the recipe's settings from the model's own. Every call makes
    // a new id.
    SplitRecipe recipeFor(QList<SplitRecipe::Slot> slotList, const QString& name = "Work") {
        SplitRecipe recipe;
        recipe.id = QUuid::createUuid();
        recipe.name = name;
        recipe.layout = SplitLayout::twoRows;
        recipe.ratio = SplitRatio::leading;
        recipe.slotList = std::move(slotList);
        recipe.spacing = ArrangementSpacing{true, 20};
        return recipe;
    }
};

} // namespace

TEST_F(AppModelArranging, ASplitNeedsExactlyTheLayoutsWindowCount) {
    AppModel& m = refreshedModel();
    m.setSelectedWindowIDs({editor.id, terminal.id, browser.id});
    m.splitSelectedWindows();
    EXPECT_EQ(status(), "error: Choose exactly 2 windows.");

    // The needed count follows the layout: three columns now ask for three windows, and one is
    // chosen.
    m.setSelectedLayout(SplitLayout::threeColumns);
    m.setSelectedWindowIDs({editor.id});
    m.splitSelectedWindows(Source::suggestion);
    EXPECT_EQ(status(), "error: Choose exactly 3 windows.");
    // Even a split that never began yields an outcome, with the source the caller gave, or manual
    // when it gave none. The reason lacks the "error: " that the status puts before it.
    EXPECT_EQ(outcomes,
              (QList<ArrangementOutcome>{
                  {Result::notStarted, Source::manual, "Choose exactly 2 windows."},
                  {Result::notStarted, Source::suggestion, "Choose exactly 3 windows."}}));
    // The count is checked before any application is shown, so a refusal has nothing to take back.
    EXPECT_TRUE(client.arrangeCalls.isEmpty());
    EXPECT_TRUE(visibility.showCalls.isEmpty());
}

TEST_F(AppModelArranging, ASuccessfulSplitReportsRemembersAndRecords) {
    recent.recent = {10, 30};
    visibility.hidden = {30};
    AppModel& m = refreshedModel();
    m.setSelectedRatio(SplitRatio::leading);
    m.setGap(12);
    m.setHideOtherApplicationsAfterSplit(true);
    // The order of choosing decides the slots: the browser gets the first and the editor the
    // second, here and in the remembered recipe.
    m.setSelectedWindowIDs({browser.id, editor.id});

    m.splitSelectedWindows();

    EXPECT_EQ(
        client.arrangeCalls,
        (QList<FakeWindowControl::ArrangeCall>{
            {{browser.id, editor.id}, SplitLayout::twoColumns, SplitRatio::leading, true, 12}}));
    // The numbers are the applications of the chosen windows: 30 is the browser, 10 the editor.
    EXPECT_EQ(visibility.showCalls, (QList<QSet<std::int32_t>>{{30, 10}}));
    // Hiding is told which applications to keep, not which to hide, along with the ids of the
    // known windows.
    EXPECT_EQ(visibility.hideCalls,
              (QList<FakeVisibilityController::HideCall>{{{30, 10}, ids(client.windows), true}}));
    EXPECT_EQ(status(), "Arranged 2 windows");
    EXPECT_FALSE(m.isArranging());
    EXPECT_TRUE(m.canUndo());
    EXPECT_EQ(outcomes, QList{arranged(Source::manual)});

    ASSERT_TRUE(m.lastArrangement());
    const SplitRecipe& last = *m.lastArrangement();
    EXPECT_EQ(last.name, "Last Split");
    EXPECT_EQ(last.slotList, (QList<SplitRecipe::Slot>{{"org.example.Browser", "Browser"},
                                                       {"org.example.Editor", "Editor"}}));
    // With edge to edge off, the gap of 12 is both remembered and passed on. With it on, window
    // control gets 0 instead, as the repeat test shows.
    EXPECT_EQ(last.spacing, (ArrangementSpacing{false, 12}));
    // Read through reopened settings, so the split must have been stored and not just kept by the
    // model.
    EXPECT_EQ(decodeRecipe(settingsFile.reopened()->value("lastArrangement").toByteArray()), last);

    ASSERT_EQ(history.events().size(), 1);
    const ArrangementEvent event = history.events().first();
    EXPECT_EQ(event.source, Source::manual);
    EXPECT_EQ(event.performedAt, clock.now);
    // The event and the remembered split must agree on the signature, as both describe the same
    // arrangement.
    EXPECT_EQ(event.signature, last.arrangementSignature({}));
}

TEST_F(AppModelArranging, FollowUpsNameTheWarningsThenWhatCouldNotBeShownOrHidden) {
    AppModel& m = refreshedModel();
    // A report holds the number arranged, then the failures, then the warnings. A warning alone
    // leaves the split a success, so it is still remembered.
    client.arrangeReports = {{2, {}, {"Editor: could not be brought forward"}}};
    m.splitSelectedWindows();
    EXPECT_EQ(status(), "Arranged 2 windows; Editor: could not be brought forward");
    EXPECT_EQ(outcomes, QList{arranged(Source::manual)});
    EXPECT_TRUE(m.lastArrangement());

    // Capturing starts after the first split, so the lines below belong to the second alone.
    LogCapture log(QStringLiteral(QUADREL_APP_ID ".window-arrangement"));
    client.arrangeReports = {{2, {}, {"Editor: could not be brought forward"}}};
    visibility.showFailures = {"Terminal could not be shown"};
    visibility.hideFailures = {"Browser could not be hidden"};
    m.setHideOtherApplicationsAfterSplit(true);
    m.splitSelectedWindows();
    // One warning is spelled out in the status, several are only counted: one from window control,
    // one from showing and one from hiding make three. The log still names each, in that order.
    EXPECT_EQ(status(), "Arranged 2 windows; 3 follow-up actions need attention");
    EXPECT_EQ(log.lines(),
              (QStringList{"error: Arrangement warning: Editor: could not be brought forward",
                           "error: Arrangement warning: Terminal could not be shown",
                           "error: Arrangement warning: Browser could not be hidden",
                           "info: Arranged 2 windows"}));
}

TEST_F(AppModelArranging, AFailedSplitHidesAgainWhatItShowedAndRemembersNothing) {
    visibility.hidden = {20};
    AppModel& m = refreshedModel();
    m.setHideOtherApplicationsAfterSplit(true);
    // A first split that succeeds gives the failures below something to spoil: a remembered split
    // and a recorded event.
    m.splitSelectedWindows();
    const std::optional<SplitRecipe> before = m.lastArrangement();
    const int eventsBefore = static_cast<int>(history.events().size());

    const struct {
        const char* name;
        ArrangementReport report;
        QString reason;
    } cases[] = {
        {"one of two failed",
         {1, {"Terminal: the window is no longer available"}, {}},
         "Arranged 1; 1 could not be moved"},
        {"display gone", ArrangementReport::refused("The target display is unavailable"),
         "The target display is unavailable"},
    };
    for (const auto& c : cases) {
        // The terminal is hidden anew for each case, so that the split has to show it first and
        // the failure has to hide it again.
        visibility.hidden = {20};
        client.arrangeReports = {c.report};
        m.setSelectedWindowIDs({terminal.id, browser.id});
        m.splitSelectedWindows();

        EXPECT_EQ(status(), "error: " + c.reason) << c.name;
        EXPECT_EQ(visibility.hidden, (QSet<std::int32_t>{20})) << c.name;
        // The distance from the start of the array is the case's index, so one abandoned change is
        // expected after the first case and two after the second. This needs c to be a reference;
        // a copy would have an address elsewhere.
        EXPECT_EQ(visibility.abandonCalls, &c - cases + 1) << c.name;
        EXPECT_EQ(visibility.hideCalls.size(), 1) << c.name; // only the first success's
        EXPECT_EQ(outcomes.last(), (ArrangementOutcome{Result::failed, Source::manual, c.reason}))
            << c.name;
        // A split that moved one of its two windows counts as failed here too, and replaces
        // nothing that was remembered.
        EXPECT_EQ(m.lastArrangement(), before) << c.name;
        EXPECT_EQ(history.events().size(), eventsBefore) << c.name;
    }
    // The refusal left the frames saved by the partial split before it.
    EXPECT_TRUE(m.canUndo());
    client.arrangeReports = {{1, {"Terminal: the window is no longer available"}, {}}};
    m.splitSelectedWindows();
    EXPECT_TRUE(m.canUndo());
}

TEST_F(AppModelArranging, AWindowWithoutIdentifierIsArrangedButNotRemembered) {
    // The legacy window has no application identifier, which a recipe's slots need to find their
    // windows again. The split itself succeeds and is reported, but there is nothing to repeat or
    // record.
    client.windows = {legacy, editor};
    AppModel& m = refreshedModel();
    m.splitSelectedWindows();
    EXPECT_EQ(status(), "Arranged 2 windows");
    EXPECT_EQ(outcomes, QList{arranged(Source::manual)});
    EXPECT_FALSE(m.lastArrangement());
    EXPECT_TRUE(history.events().isEmpty());
}

TEST_F(AppModelArranging, InputsAreCapturedWhenTheSplitIsAccepted) {
    AppModel& m = refreshedModel();
    // The closed gate keeps the split waiting for its answer, so everything up to the opening
    // happens in the middle of it.
    client.arrangeGate.close();
    m.splitSelectedWindows();
    EXPECT_TRUE(m.isArranging());
    EXPECT_FALSE(m.canSplitSelection());
    EXPECT_FALSE(m.canRepeatLastSplit());

    // Changes made now concern the next split. The running one must finish, and be remembered,
    // with what it was given.
    m.setSelectedWindowIDs({browser.id, terminal2.id});
    m.setSelectedLayout(SplitLayout::twoRows);
    m.undoLastArrangement(); // ignored while arranging
    m.quickSplit();          // ignored too
    client.arrangeGate.open();

    EXPECT_EQ(client.restoreCalls, 0);
    // The one call is the first split's: the quick split was dropped, not queued until the gate
    // opened.
    EXPECT_EQ(client.arrangeCalls.size(), 1);
    ASSERT_TRUE(m.lastArrangement());
    // Two columns with the editor first, although the model by now has two rows and the browser
    // chosen.
    EXPECT_EQ(m.lastArrangement()->layout, SplitLayout::twoColumns);
    EXPECT_EQ(m.lastArrangement()->slotList.first().applicationId, "org.example.Editor");
}

TEST_F(AppModelArranging, FullScreenTakesOneWindowAndIsNeitherRememberedNorRecorded) {
    AppModel& m = refreshedModel();
    // Full screen takes one window whatever the layout; two are refused rather than the first
    // being taken.
    m.setSelectedWindowIDs({editor.id, browser.id});
    m.fillScreen();
    EXPECT_EQ(status(), "error: Choose exactly one window.");

    m.setSelectedWindowIDs({browser.id});
    m.setEdgeToEdgeWindows(true);
    m.setBringArrangedWindowsForward(false);
    m.fillScreen();

    // The call carries the window, whether to bring it forward, and the gap, here 0 for edge to
    // edge.
    EXPECT_EQ(client.fullScreenCalls,
              (QList<FakeWindowControl::FullScreenCall>{{browser.id, false, 0}}));
    EXPECT_EQ(visibility.showCalls, (QList<QSet<std::int32_t>>{{30}}));
    EXPECT_EQ(status(), "Arranged 1 window");
    EXPECT_EQ(outcomes, (QList<ArrangementOutcome>{
                            {Result::notStarted, Source::manual, "Choose exactly one window."},
                            arranged(Source::manual)}));
    EXPECT_FALSE(m.lastArrangement());
    EXPECT_TRUE(history.events().isEmpty());
    // A single choice survives for full screen.
    EXPECT_EQ(m.selectedWindowIDs(), QList<QUuid>{browser.id});
}

TEST_F(AppModelArranging, QuickSplitTakesTheTwoMostRecentApplications) {
    // The first two windows belong to one application, so the quick split must pass over terminal2
    // and pair the terminal with the browser.
    client.windows = {terminal, terminal2, browser};
    AppModel& m = makeModel();
    m.setSelectedLayout(SplitLayout::threeColumns);
    // The model was made without a refresh, so the quick split has to look for windows itself, and
    // the closed gate holds it there.
    client.discoveryGate.close();

    m.quickSplit();
    m.quickSplit(); // pressed again while the first is getting ready
    EXPECT_TRUE(m.isPreparing());
    client.discoveryGate.open();

    EXPECT_FALSE(m.isPreparing());
    // One discovery and one arrangement show that the second press started nothing of its own.
    EXPECT_EQ(client.discoveryCalls.size(), 1);
    ASSERT_EQ(client.arrangeCalls.size(), 1);
    EXPECT_EQ(client.arrangeCalls.first().windowIDs, (QList<QUuid>{terminal.id, browser.id}));
    EXPECT_EQ(client.arrangeCalls.first().layout, SplitLayout::twoColumns);
    // The quick split changes the model's layout as well, from the three columns chosen before to
    // two.
    EXPECT_EQ(m.selectedLayout(), SplitLayout::twoColumns);
    EXPECT_EQ(history.events().first().source, Source::quickSplit);
    EXPECT_EQ(outcomes, QList{arranged(Source::quickSplit)});
}

TEST_F(AppModelArranging, QuickSplitWithOneWindowSaysWhyItCannotStart) {
    client.windows = {editor};
    AppModel& m = makeModel();
    m.quickSplit();
    EXPECT_EQ(status(), "error: Open two resizable application windows first.");
    EXPECT_EQ(outcomes,
              (QList<ArrangementOutcome>{{Result::notStarted, Source::quickSplit,
                                          "Open two resizable application windows first."}}));
    EXPECT_TRUE(client.arrangeCalls.isEmpty());
    // Preparing must end on a refusal too; a press made while it lasts is ignored, so later ones
    // would do nothing.
    EXPECT_FALSE(m.isPreparing());
}

TEST_F(AppModelArranging, RepeatReplaysTheLastSplitWithItsSpacing) {
    AppModel& m = makeModel();
    m.repeatLastSplit();
    EXPECT_EQ(status(), "error: There is no previous split to repeat.");
    EXPECT_EQ(outcomes.last(), (ArrangementOutcome{Result::notStarted, Source::repeatLast,
                                                   "There is no previous split to repeat."}));

    // The split is put in the settings before the next model is made, so what that model repeats
    // comes from storage and not from a split of its own.
    settingsFile.settings().setValue("lastArrangement",
                                     encodeRecipe(recipeFor({{"org.example.Browser", "Browser"},
                                                             {"org.example.Terminal", "Terminal"}},
                                                            "Last Split")));
    AppModel& next = makeModel();
    next.repeatLastSplit();

    ASSERT_EQ(client.arrangeCalls.size(), 1);
    // The gap passed on is 0 because the recipe is edge to edge, yet the model still takes over
    // the recipe's 20 for when that is turned off.
    EXPECT_EQ(client.arrangeCalls.first(),
              (FakeWindowControl::ArrangeCall{
                  {browser.id, terminal.id}, SplitLayout::twoRows, SplitRatio::leading, true, 0}));
    EXPECT_TRUE(next.edgeToEdgeWindows());
    EXPECT_EQ(next.gap(), 20);
    EXPECT_EQ(history.events().first().source, Source::repeatLast);

    // The browser is gone. A repeat needs every slot filled and does not go ahead with the
    // terminal alone.
    client.windows = {editor, terminal};
    next.repeatLastSplit();
    EXPECT_EQ(status(), "error: Open every application in “Last Split” first.");
    EXPECT_EQ(outcomes.last().result, Result::notStarted);
    EXPECT_EQ(client.arrangeCalls.size(), 1);

    // The browser is still missing as well, so the sentence shows that unavailable window control
    // is told ahead of missing applications.
    client.available = false;
    next.repeatLastSplit();
    EXPECT_EQ(status(), "error: Window control is unavailable.");
    EXPECT_EQ(outcomes.last(), (ArrangementOutcome{Result::notStarted, Source::repeatLast,
                                                   "Window control is unavailable."}));
    EXPECT_EQ(client.arrangeCalls.size(), 1);
}

TEST_F(AppModelArranging, ARefusedSplitKeepsTheEarlierUndoWhole) {
    AppModel& m = refreshedModel();
    m.setHideOtherApplicationsAfterSplit(true);
    m.splitSelectedWindows(); // editor and terminal; the browser is hidden
    ASSERT_EQ(visibility.hidden, (QSet<std::int32_t>{30}));

    // The cases run one after another on the same model, each putting the client back as it was,
    // so the undo at the end has outlasted all of them.
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"window control gone",
         [&] {
             client.available = false;
             m.splitSelectedWindows();
             client.available = true;
         }},
        {"a chosen window closed",
         [&] {
             // The model's list is renewed without the terminal, and the client has it back before
             // the split is asked for. The model hears of that only from the refresh afterwards.
             client.arrangeReports = {
                 ArrangementReport::refused(RefusalSentence::selectedWindowsClosed)};
             client.windows = {editor, terminal2, browser};
             m.refreshWindows();
             client.windows = {editor, terminal, terminal2, browser};
             m.setSelectedWindowIDs({editor.id, terminal.id});
             m.splitSelectedWindows();
             m.refreshWindows();
         }},
        // Refusals only window control can tell.
        {"no display to arrange on",
         [&] {
             // Unlike a report, which answers one split, this refusal stands until it is reset.
             client.refusal = RefusalSentence::targetDisplayUnavailable;
             m.splitSelectedWindows();
             client.refusal.reset();
         }},
        {"a display too small for the layout",
         [&] {
             client.refusal = RefusalSentence::invalidDimensions;
             m.setSelectedWindowIDs({editor.id});
             m.fillScreen();
             client.refusal.reset();
         }},
    };
    for (const auto& c : cases) {
        c.arrange();
        // One show call in all, the first split's, means that no refused attempt brought an
        // application forward.
        EXPECT_TRUE(m.canUndo()) << c.name;
        EXPECT_EQ(visibility.showCalls.size(), 1) << c.name;
    }
    // Both windows go back and the browser shows again, so the undo kept its frames and its
    // visibility together.
    m.undoLastArrangement();
    EXPECT_EQ(status(), "Restored 2 windows");
    EXPECT_TRUE(visibility.hidden.isEmpty());
}

TEST_F(AppModelArranging, RecipeSlotsTakeOneDistinctWindowEach) {
    AppModel& m = refreshedModel();
    const SplitRecipe::Slot term{"org.example.Terminal", "Terminal"};
    const SplitRecipe::Slot edit{"org.example.Editor", "Editor"};
    const SplitRecipe::Slot none{"org.example.Missing", "Missing"};
    // Matching is all or nothing. Two terminal slots take the two terminal windows in turn, but a
    // third slot, or one whose application is missing, empties the whole result.
    const struct {
        const char* name;
        QList<SplitRecipe::Slot> slotList;
        QList<QUuid> windows;
    } cases[] = {
        {"two of one application", {term, term}, {terminal.id, terminal2.id}},
        {"slot order", {term, edit}, {terminal.id, editor.id}},
        {"three of one application", {term, term, term}, {}},
        {"missing application", {edit, none}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m.windowsMatching(recipeFor(c.slotList)), c.windows) << c.name;
}

TEST_F(AppModelArranging, ApplyingARecipeSplitsItsWindowsWithItsSettings) {
    AppModel& m = makeModel();
    // Both slots name the same application, so its two windows must be told apart when they are
    // filled.
    const SplitRecipe recipe =
        recipeFor({{"org.example.Terminal", "Terminal"}, {"org.example.Terminal", "Terminal"}});
    m.applyArrangement(recipe, Source::savedRecipe);

    ASSERT_EQ(client.arrangeCalls.size(), 1);
    EXPECT_EQ(client.arrangeCalls.first().windowIDs, (QList<QUuid>{terminal.id, terminal2.id}));
    EXPECT_EQ(m.selectedLayout(), SplitLayout::twoRows);
    EXPECT_EQ(m.selectedRatio(), SplitRatio::leading);
    EXPECT_EQ(outcomes, QList{arranged(Source::savedRecipe)});
    EXPECT_EQ(history.events().first().source, Source::savedRecipe);
    // What is remembered goes by the name "Last Split", not by the recipe's own "Work".
    EXPECT_EQ(m.lastArrangement()->name, "Last Split");
}

TEST_F(AppModelArranging, UndoReportsWhatWentBackAndReversesVisibility) {
    visibility.hidden = {20};
    AppModel& m = refreshedModel();
    m.setHideOtherApplicationsAfterSplit(true);
    m.splitSelectedWindows(); // shows the terminal, hides the browser
    ASSERT_EQ(visibility.hidden, (QSet<std::int32_t>{30}));
    const QList<ArrangementOutcome> before = outcomes;

    // One window goes back and one fails, which leaves the failed one for another undo.
    client.restoreReports = {{1, {"Terminal: the window is no longer available"}, {}}};
    m.undoLastArrangement();
    EXPECT_EQ(status(), "error: Restored 1; 1 could not be restored");
    EXPECT_TRUE(m.canUndo());
    // Visibility is reversed in full by the first undo, although one window did not go back: the
    // terminal is hidden again and the browser shown.
    EXPECT_EQ(visibility.hidden, (QSet<std::int32_t>{20}));

    m.undoLastArrangement();
    EXPECT_EQ(status(), "Restored 1 window");
    EXPECT_FALSE(m.canUndo());

    m.undoLastArrangement();
    EXPECT_EQ(status(), "error: Nothing to undo");
    // Each of the three undos asks for visibility to be restored, even the last, which had no
    // frames left.
    EXPECT_EQ(visibility.restoreCalls, 3);
    EXPECT_EQ(outcomes, before); // undo is no arranging action
    EXPECT_EQ(history.events().size(), 1);
}

TEST_F(AppModelArranging, UndoWithNothingSavedStillShowsHiddenApplicationsAgain) {
    AppModel& m = refreshedModel();
    m.setHideOtherApplicationsAfterSplit(true);
    m.splitSelectedWindows();
    client.undoRecords = false; // the frames are gone, the hidden browser is not
    ASSERT_TRUE(visibility.hidden.contains(30));

    m.undoLastArrangement();
    EXPECT_EQ(status(), "error: Nothing to undo");
    // The browser is shown although the status reports an error: missing frames must not keep an
    // application hidden.
    EXPECT_FALSE(visibility.hidden.contains(30));
    EXPECT_FALSE(m.canUndo());
}

TEST_F(AppModelArranging, AModelGoneDuringAnArrangementIsLeftAlone) {
    AppModel& m = refreshedModel();
    client.arrangeGate.close();
    m.splitSelectedWindows();
    // The model goes while its split is still waiting, and m refers to nothing from here on. The
    // answer that the open gate lets through must not reach the outcomes or the history.
    model.reset();
    client.arrangeGate.open();
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_TRUE(history.events().isEmpty());
}
