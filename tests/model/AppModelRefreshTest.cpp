/*
 * Exercises the refreshing and window selection of AppModel against a scripted client: listing
 * windows, merging overlapping requests, resuming waiting coroutines and keeping the selection in
 * step with windows and layout. With the discovery gate open, a refresh has finished by the time
 * refreshWindows() returns, so results can be checked on the next line. Closing the gate holds a
 * pass in mid-discovery; release() lets the waiting pass go on but leaves the gate closed, so a
 * further pass is held in turn. Whatever a test wants to happen during a pass has to stand between
 * close() and release().
 */
#include "ModelFixture.h"

#include "support/RunTask.h"

using namespace quadrel;
using namespace quadrel::test;

namespace {

// GoogleTest builds a new fixture object for each test, so a closed gate or a changed window list
// in one test does not reach the next.
class AppModelRefresh : public ModelFixture {};

/// Waits for the model's refresh and notes what it saw when it went on.
QCoro::Task<> noteAfterRefresh(AppModel& model, QStringList* notes, QString name) {
    // The model may be destroyed during the wait, which leaves the reference dangling. The
    // QPointer turns null when that happens, so it is made before suspending and asked before the
    // model is used again. The name is taken by value so that the coroutine frame holds its own
    // copy, while notes has to outlive the coroutine.
    QPointer<AppModel> guard(&model);
    co_await model.refreshWindowsForAction();
    if (!guard) {
        notes->append(name + QStringLiteral(" gone"));
        co_return;
    }
    notes->append(QStringLiteral("%1 refreshing=%2 windows=%3")
                      .arg(name)
                      .arg(model.isRefreshing())
                      .arg(model.windows().size()));
}

} // namespace

TEST_F(AppModelRefresh, FirstRefreshListsWindowsAndChoosesTheMostRecentApplications) {
    recent.recent = {10, 20, 30};
    AppModel& m = makeModel();
    QList<bool> refreshingSeen;
    // Reading the property inside the handler shows that the new value is already in place when
    // the signal goes out. With m as context object, the connection ends with the model.
    QObject::connect(&m, &AppModel::isRefreshingChanged, &m,
                     [&] { refreshingSeen.append(m.isRefreshing()); });

    m.refreshWindows();

    EXPECT_EQ(client.discoveryCalls, (QList<QList<std::int32_t>>{{10, 20, 30}}));
    EXPECT_TRUE(m.permissionGranted());
    EXPECT_EQ(ids(m.windows()), ids(client.windows));
    // Nothing was chosen before, so the pass fills the two places of the default two-column layout
    // and leaves the other windows unchosen.
    EXPECT_EQ(m.selectedWindowIDs(), (QList<QUuid>{editor.id, terminal.id}));
    EXPECT_EQ(refreshingSeen, (QList<bool>{true, false}));
    EXPECT_EQ(m.statusMessage(), std::nullopt);
}

TEST_F(AppModelRefresh, RequestsDuringAPassGiveExactlyOneMorePassAndDropTheStaleResult) {
    AppModel& m = makeModel();
    client.discoveryGate.close();
    const auto windowChanges = countEmissions(m, &AppModel::windowsChanged);

    m.refreshWindows();
    ASSERT_EQ(client.discoveryGate.waitingCount(), 1);
    // The list changes while the first pass is held, and three requests follow. They fold into a
    // single further pass, giving two discovery calls in total instead of four.
    client.windows = {browser, editor};
    m.refreshWindows();
    m.refreshWindows();
    m.refreshWindows();
    client.discoveryGate.release(); // the first pass ends; its result is stale

    // The first pass has ended without publishing anything, and the loop has gone straight on to a
    // second discovery, which the closed gate holds again.
    EXPECT_TRUE(m.windows().isEmpty());
    EXPECT_TRUE(m.isRefreshing());
    ASSERT_EQ(client.discoveryGate.waitingCount(), 1);
    client.discoveryGate.release();

    EXPECT_EQ(client.discoveryCalls.size(), 2);
    EXPECT_FALSE(m.isRefreshing());
    EXPECT_EQ(ids(m.windows()), (QList<QUuid>{browser.id, editor.id}));
    // One emission for two passes shows that the dropped result never reached the views.
    EXPECT_EQ(*windowChanges, 1);
}

TEST_F(AppModelRefresh, WaitersGoOnOnceEachInOrderAfterTheLoopHasEnded) {
    AppModel& m = makeModel();
    client.discoveryGate.close();
    QStringList notes;

    // A QCoro task runs as soon as it is called, up to its first suspension, so the pass is
    // already under way when the second waiter arrives.
    auto first = noteAfterRefresh(m, &notes, "first");
    auto second = noteAfterRefresh(m, &notes, "second"); // arrives during the pass
    client.discoveryGate.release();
    // The first waiter is held back too, although the pass it started is over: resumed between the
    // passes, it would note refreshing=1.
    EXPECT_TRUE(notes.isEmpty()); // the second waits for a complete further pass
    client.discoveryGate.release();

    EXPECT_EQ(notes,
              (QStringList{"first refreshing=0 windows=4", "second refreshing=0 windows=4"}));
    EXPECT_EQ(client.discoveryCalls.size(), 2);

    // A waiter on an idle model is resumed by the pass it starts.
    client.discoveryGate.open();
    auto third = noteAfterRefresh(m, &notes, "third");
    EXPECT_EQ(notes.size(), 3);
    EXPECT_EQ(client.discoveryCalls.size(), 3);
}

TEST_F(AppModelRefresh, AVanishedChosenWindowLeavesTheSelectionWithoutTopUp) {
    AppModel& m = refreshedModel();
    m.setSelectedWindowIDs({terminal.id, browser.id});
    client.windows = {editor, terminal, terminal2};

    m.refreshWindows();

    // One of the two places is now free and editor is available, yet the pass that notices the
    // loss just removes the id and reports it.
    EXPECT_EQ(m.selectedWindowIDs(), QList<QUuid>{terminal.id});
    EXPECT_EQ(status(), "error: A selected window is no longer available.");

    // The next pass, with nothing vanished, tops the selection up again, unless
    // the single window is kept for full screen.
    m.setFullScreenForSingleWindow(false);
    m.refreshWindows();
    // terminal keeps its place in front and the free second place goes to editor, not to
    // terminal2.
    EXPECT_EQ(m.selectedWindowIDs(), (QList<QUuid>{terminal.id, editor.id}));
}

TEST_F(AppModelRefresh, WindowsLetGoWhileAPassIsUnderWayAreNotChosenAgainByIt) {
    AppModel& m = refreshedModel();
    ASSERT_EQ(m.selectedWindowIDs(), (QList<QUuid>{editor.id, terminal.id}));
    client.discoveryGate.close();

    // The picker refreshes as it appears, the user lets both go meanwhile,
    // and the picker becoming active asks for one more pass.
    m.refreshWindows();
    // From {editor, terminal}, the two toggles empty the selection while the pass is still held at
    // the gate.
    m.toggleSelection(editor.id);
    m.toggleSelection(terminal.id);
    m.refreshWindows();
    // The first release ends the pass begun before the toggles, the second ends the one requested
    // after them. Neither may fill the selection, even though the second request is newer than the
    // user's change.
    client.discoveryGate.release();
    client.discoveryGate.release();

    EXPECT_FALSE(m.isRefreshing());
    EXPECT_EQ(m.selectedWindowIDs(), QList<QUuid>());
    // A pass asked for afterwards tops up as ever.
    client.discoveryGate.open();
    m.refreshWindows();
    EXPECT_EQ(m.selectedWindowIDs(), (QList<QUuid>{editor.id, terminal.id}));
}

TEST_F(AppModelRefresh, LayoutChangesTrimAndTopUpTheSelection) {
    const struct {
        const char* name;
        // Decides whether a partial choice is left alone. Going to three columns, {browser,
        // terminal} stays as it is with true and gains editor with false. An empty choice is
        // filled even with true.
        bool fullScreenForSingleWindow;
        QList<QUuid> chosenBefore;
        SplitLayout from;
        SplitLayout to;
        QList<QUuid> chosenAfter;
    } cases[] = {
        {"three to two keeps the first two",
         true,
         {browser.id, terminal.id, editor.id},
         SplitLayout::threeColumns,
         SplitLayout::twoColumns,
         {browser.id, terminal.id}},
        {"two to three keeps a partial choice for full screen",
         true,
         {browser.id, terminal.id},
         SplitLayout::twoColumns,
         SplitLayout::threeColumns,
         {browser.id, terminal.id}},
        {"two to three adds a default window",
         false,
         {browser.id, terminal.id},
         SplitLayout::twoColumns,
         SplitLayout::threeColumns,
         {browser.id, terminal.id, editor.id}},
        {"a single window stays for full screen",
         true,
         {terminal2.id},
         SplitLayout::twoColumns,
         SplitLayout::twoRows,
         {terminal2.id}},
        {"a single window is topped up otherwise",
         false,
         {terminal2.id},
         SplitLayout::twoColumns,
         SplitLayout::twoRows,
         {terminal2.id, editor.id}},
        {"nothing chosen fills with other applications first",
         true,
         {},
         SplitLayout::twoColumns,
         SplitLayout::leadingWithStack,
         {editor.id, terminal.id, browser.id}},
    };
    for (const auto& c : cases) {
        AppModel& m = refreshedModel();
        // The option and the starting layout come before the choice, because assigning a layout
        // trims or tops up what is chosen. That way the change to c.to is the step that produces
        // the checked result.
        m.setFullScreenForSingleWindow(c.fullScreenForSingleWindow);
        m.setSelectedLayout(c.from);
        m.setSelectedWindowIDs(c.chosenBefore);
        m.setSelectedLayout(c.to);
        EXPECT_EQ(m.selectedWindowIDs(), c.chosenAfter) << c.name;
    }
}

TEST_F(AppModelRefresh, DefaultWindowsTakeOnePerApplicationBeforeSecondWindows) {
    client.windows = {terminal, terminal2, editor};
    AppModel& m = refreshedModel();
    // The first round takes terminal, skips terminal2 as a second window of the same application,
    // and takes editor. Only a third place brings terminal2 in.
    EXPECT_EQ(m.defaultWindowIDs(2), (QList<QUuid>{terminal.id, editor.id}));
    EXPECT_EQ(m.defaultWindowIDs(3), (QList<QUuid>{terminal.id, editor.id, terminal2.id}));
    // Asking for more windows than exist gives a shorter list, without repeats or padding.
    EXPECT_EQ(m.defaultWindowIDs(5).size(), 3);
}

TEST_F(AppModelRefresh, TogglingAddsRemovesAndReplacesTheLastChoice) {
    AppModel& m = refreshedModel();
    m.setSelectedLayout(SplitLayout::threeColumns);
    m.setSelectedWindowIDs({editor.id, terminal.id, browser.id});

    // The three places are taken, so the new id replaces the last one, browser, and the first two
    // stay.
    m.toggleSelection(terminal2.id);
    EXPECT_EQ(m.selectedWindowIDs(), (QList<QUuid>{editor.id, terminal.id, terminal2.id}));
    m.toggleSelection(editor.id);
    EXPECT_EQ(m.selectedWindowIDs(), (QList<QUuid>{terminal.id, terminal2.id}));
    // A window that is chosen again goes to the end; editor does not get its former first place
    // back.
    m.toggleSelection(editor.id);
    EXPECT_EQ(m.selectedWindowIDs(), (QList<QUuid>{terminal.id, terminal2.id, editor.id}));
}

TEST_F(AppModelRefresh, LosingWindowControlEmptiesTheListsSilently) {
    AppModel& m = refreshedModel();
    client.available = false;
    m.windowControlAvailabilityChanged();
    EXPECT_FALSE(m.permissionGranted());
    EXPECT_TRUE(m.windows().isEmpty());
    EXPECT_TRUE(m.selectedWindowIDs().isEmpty());
    EXPECT_EQ(m.statusMessage(), std::nullopt);
    // The one call stems from refreshedModel(). The notice itself starts no discovery while
    // control is missing.
    EXPECT_EQ(client.discoveryCalls.size(), 1);
}

TEST_F(AppModelRefresh, ADesktopWithoutWindowControlSaysWhyInItsOwnSentence) {
    client.available = false;
    client.unavailable = "Quadrel cannot arrange windows in this Wayland session of GNOME: it "
                         "needs a compositor that lets it place windows, such as sway (SWAYSOCK), "
                         "or an X11 session.";
    AppModel& m = makeModel();
    m.refreshWindows();
    EXPECT_FALSE(m.permissionGranted());
    // The client's sentence is passed on word for word and marked as an error, whereas the notice
    // of lost control in the test before leaves no message.
    EXPECT_EQ(m.statusMessage(), client.unavailable);
    EXPECT_TRUE(m.statusIsError());
}

TEST_F(AppModelRefresh, CheckingAgainWhileAvailableRefreshesAtOnce) {
    AppModel& m = makeModel();
    m.checkWindowControlAgain();
    EXPECT_EQ(client.availabilityChecks, 1);
    EXPECT_TRUE(m.permissionGranted());
    EXPECT_EQ(client.discoveryCalls.size(), 1);
    // No success sentence appears here, because no earlier refresh had found control missing.
    EXPECT_EQ(m.statusMessage(), std::nullopt);
}

TEST_F(AppModelRefresh, CheckingAgainInVainNamesTheProgramAndLooksNoFurther) {
    client.available = false;
    AppModel& m = makeModel();
    m.checkWindowControlAgain();
    EXPECT_EQ(status(), "error: Window control is still unavailable. Open Quadrel's help, then "
                        "check again.");
    // The check ends before discovery, so a failed attempt never asks for a window list.
    EXPECT_TRUE(client.discoveryCalls.isEmpty());
}

TEST_F(AppModelRefresh, WindowControlThatArrivesRefreshesAndSaysSoOnce) {
    client.available = false;
    AppModel& m = makeModel();
    // This refresh finds control missing, which is what makes the later notice count as an
    // arrival.
    m.refreshWindows();
    m.saveRecipe(" "); // leaves an error sentence behind
    client.available = true;
    m.windowControlAvailabilityChanged();
    EXPECT_EQ(ids(m.windows()), ids(client.windows));
    EXPECT_EQ(status(), "Window control available.");

    // While it stays, a notice refreshes without a word.
    m.saveRecipe(" ");
    m.windowControlAvailabilityChanged();
    // The error from saveRecipe is still there, so the refresh neither cleared the status nor
    // announced window control a second time.
    EXPECT_TRUE(m.statusIsError());
}

TEST_F(AppModelRefresh, AModelGoneDuringDiscoveryIsLeftAlone) {
    AppModel& m = makeModel();
    client.discoveryGate.close();
    QStringList notes;
    auto waiting = noteAfterRefresh(m, &notes, "waiter");
    // Destroys the model while its pass is held, so the release below resumes a discovery whose
    // model no longer exists.
    model.reset();
    client.discoveryGate.release();
    // The waiter is let go once the model is gone, without touching it.
    EXPECT_TRUE(waitUntil([&] { return waiting.isReady(); }));
    EXPECT_EQ(notes, QStringList{"waiter gone"});
}
