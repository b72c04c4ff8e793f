// Window control end to end: the window client over the X11 layer, moving
// real clients under openbox.
#include "TestDesktop.h"

#include "platform/OwnProcess.h"
#include "platform/x11/X11Platform.h"
#include "support/RunTask.h"
#include "window_control/ApplicationVisibilityController.h"
#include "window_control/RecentApplicationTracker.h"
#include "window_control/WindowClient.h"

#include <gtest/gtest.h>

#include <QTimer>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

// Gives each test a desktop with openbox and a WindowClient connected to it. Tests start clients,
// take window ids from discoverAll(), act through m_client and check the outcome with frameOf(),
// which reads the window system directly and so does not rest on what the client reports.
class WindowClientOverX11 : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use
        // m_platform and m_client without checking them.
        ASSERT_TRUE(m_desktop.error().isEmpty()) << m_desktop.error().toStdString();
        m_platform = X11Platform::open(m_desktop.display());
        ASSERT_TRUE(m_platform);
        m_client = std::make_unique<WindowClient>(m_platform->windowSystem(), m_platform->screens(),
                                                  ownProcess());
    }

    /// Discovers until every title is listed.
    QList<WindowDescriptor> discoverAll(const QStringList& titles) {
        // A discovery that does not finish counts as an empty list and is tried again. If the
        // titles do not all appear in time, the last listing is returned as it is, so callers
        // check the ids they need with idOf().
        QList<WindowDescriptor> windows;
        eventually([&] {
            windows =
                runTask(m_client->discoverWindows({}), 10s).value_or(QList<WindowDescriptor>{});
            return std::all_of(titles.begin(), titles.end(), [&](const QString& title) {
                return idOf(windows, title).has_value();
            });
        });
        return windows;
    }

    static std::optional<QUuid> idOf(const QList<WindowDescriptor>& windows, const QString& title) {
        for (const WindowDescriptor& window : windows)
            if (window.title == title)
                return window.id;
        return std::nullopt;
    }

    /// The outer frame of the client with this title, read afresh.
    std::optional<Rect> frameOf(const QString& title) {
        // Gives none when the desktop could not be read as well as when no window has the title.
        // With equal titles the first one counts, so the tests give each window its own.
        const auto desktop = m_platform->windowSystem().readDesktop(2s);
        if (desktop)
            for (const WindowInfo& window : desktop->windows)
                if (window.title == title)
                    return window.frame;
        return std::nullopt;
    }

    ArrangementReport arrange(QList<QUuid> ids, SplitLayout layout) {
        // A task that does not finish in time becomes a report of 0 arranged windows and one
        // failure, so the checks on the report fail with a readable text.
        return runTask(m_client->arrangeWindows(std::move(ids), layout, SplitRatio::equal, true, 8),
                       30s)
            .value_or(ArrangementReport{0, {"did not finish"}, {}});
    }

    // The order matters for destruction, which runs backwards: the client goes before the platform
    // whose window system it was given, and the platform before the desktop whose server it is
    // connected to.
    TestDesktop m_desktop;
    std::unique_ptr<X11Platform> m_platform;
    std::unique_ptr<WindowClient> m_client;
};

} // namespace

TEST_F(WindowClientOverX11, ArrangesATerminalWithItsInnerEdgeInPlaceAndUndoes) {
    m_desktop.startTestClient({"class=Notes,title=Notes,pos=300,200,size=600x400"});
    m_desktop.start("xterm", {"-T", "Terminal", "-geometry", "80x24+500+500"});
    const auto windows = discoverAll({"Notes", "Terminal"});
    const auto notes = idOf(windows, "Notes"), terminal = idOf(windows, "Terminal");
    ASSERT_TRUE(notes && terminal);
    const Rect notesBefore = *frameOf("Notes"), terminalBefore = *frameOf("Terminal");

    // The first id gets the left column, the second the right one.
    const ArrangementReport report = arrange({*terminal, *notes}, SplitLayout::twoColumns);
    EXPECT_EQ(report.arrangedCount, 2);
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join("; ").toStdString();
    EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join("; ").toStdString();
    // Left half of the 1920 × 1080 screen with an 8-point gap: the terminal keeps
    // its right (inner) edge at 956 and gives up what its character cells cannot fill
    // on the outer edges; the other window takes its frame exactly.
    const Rect terminalFrame = *frameOf("Terminal");
    EXPECT_EQ(terminalFrame.right(), 956);
    EXPECT_GE(terminalFrame.x, 8);
    EXPECT_LT(terminalFrame.x - 8, 6); // less than one character cell
    EXPECT_EQ(terminalFrame.y, 8);
    // Two columns and three gaps of 8 fill the width: (1920 - 24) / 2 = 948, with the second
    // column starting at 8 + 948 + 8 = 964. The height is 1080 - 16 = 1064.
    EXPECT_EQ(frameOf("Notes"), (Rect{964, 8, 948, 1064}));

    const auto undone = runTask(m_client->restoreLastArrangement(), 30s);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->arrangedCount, 2);
    EXPECT_EQ(frameOf("Notes"), notesBefore);
    EXPECT_EQ(frameOf("Terminal"), terminalBefore);
}

TEST_F(WindowClientOverX11, FullScreenUsesTheMonitorThatShowsMostOfTheWindow) {
    VirtualMonitors split(m_desktop.display(), {{"LEFT", {0, 0, 960, 1080}, true},
                                                {"RIGHT", {960, 0, 960, 1080}, false}});
    ASSERT_TRUE(split.isReady());
    // 300 of its points lie on the left monitor, about 500 on the right one.
    m_desktop.startTestClient({"title=Straddling,pos=660,100,size=800x500"});
    const auto windows = discoverAll({"Straddling"});
    ASSERT_TRUE(idOf(windows, "Straddling"));
    const auto report =
        runTask(m_client->arrangeFullScreen(*idOf(windows, "Straddling"), false, 8), 30s);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->failures.isEmpty()) << report->failures.join("; ").toStdString();
    // The right monitor less a gap of 8 on each side: 960 + 8 = 968, 960 - 16 = 944 and 1080 - 16
    // = 1064.
    EXPECT_EQ(frameOf("Straddling"), (Rect{968, 8, 944, 1064}));
}

TEST_F(WindowClientOverX11, WindowThatClosedSinceDiscoveryFailsAloneAndTheOtherKeepsItsUndoRecord) {
    m_desktop.startTestClient({"class=Stays,title=Stays"});
    const pid_t leaving = m_desktop.startTestClient({"class=Leaves,title=Leaves"});
    const auto windows = discoverAll({"Stays", "Leaves"});
    ASSERT_TRUE(idOf(windows, "Stays") && idOf(windows, "Leaves"));
    m_desktop.stop(leaving);
    // The listing taken before is now out of date on purpose. Waiting for the window to vanish
    // makes sure that arranging meets a closed window, not one that is about to close.
    ASSERT_TRUE(eventually([&] { return !frameOf("Leaves"); }));
    const ArrangementReport report =
        arrange({*idOf(windows, "Stays"), *idOf(windows, "Leaves")}, SplitLayout::twoRows);
    EXPECT_EQ(report.arrangedCount, 1);
    EXPECT_EQ(report.failures, QStringList{"Leaves: the window is no longer available"});
    ASSERT_TRUE(m_client->hasUndoRecords());
    EXPECT_EQ(m_client->undoRecords().size(), 1);
}

TEST_F(WindowClientOverX11, MaximizedWindowIsArrangedAndUndoneToMaximized) {
    // With a panel, a maximized window fills the usable area, not the screen, and is listed.
    m_desktop.startTestClient({"class=Big,title=Big", "class=Small,title=Small",
                               "class=Panel,title=Panel,type=dock,pos=0,1050,size=1920x30,"
                               "strut=0,0,0,30"});
    auto windows = discoverAll({"Big", "Small"});
    ASSERT_TRUE(idOf(windows, "Big"));
    const XcbConnection& c = *m_platform->connection();
    const auto snapshot = m_platform->windowSystem().readDesktop(2s);
    ASSERT_TRUE(snapshot);
    // The state message needs the X11 window, while a WindowDescriptor carries a QUuid, so the
    // window is looked up by title in the platform's own snapshot.
    const auto found = std::find_if(snapshot->windows.begin(), snapshot->windows.end(),
                                    [&](const WindowInfo& w) { return w.title == "Big"; });
    ASSERT_NE(found, snapshot->windows.end());
    const WindowId big = found->id;
    // Asks the window manager to add both maximized states: 1 means add, and 2 names the sender as
    // a pager or similar tool acting for the user.
    c.sendRootMessage(xcb_window_t(big), c.atom(X11Atom::_NET_WM_STATE),
                      {1, c.atom(X11Atom::_NET_WM_STATE_MAXIMIZED_VERT),
                       c.atom(X11Atom::_NET_WM_STATE_MAXIMIZED_HORZ), 2, 0});
    // The window manager acts on the message later, so the frame is polled. The dock's strut
    // reserves 30 at the bottom, which leaves 1080 - 30 = 1050.
    ASSERT_TRUE(eventually([&] { return frameOf("Big") == Rect{0, 0, 1920, 1050}; }));
    const Rect maximized = *frameOf("Big");
    windows = discoverAll({"Big", "Small"});

    const ArrangementReport report =
        arrange({*idOf(windows, "Big"), *idOf(windows, "Small")}, SplitLayout::twoColumns);
    EXPECT_EQ(report.arrangedCount, 2) << report.failures.join("; ").toStdString();
    // The usable height of 1050 less two gaps of 8 is 1034.
    EXPECT_EQ(frameOf("Big"), (Rect{8, 8, 948, 1034}));

    const auto undone = runTask(m_client->restoreLastArrangement(), 30s);
    ASSERT_TRUE(undone);
    EXPECT_TRUE(undone->failures.isEmpty()) << undone->failures.join("; ").toStdString();
    // The frame alone would also match a plain window of that size, so the maximized state is
    // checked with it.
    EXPECT_TRUE(eventually([&] {
        const auto state = m_platform->windowSystem().readPlacement(big, 1s);
        return state && state->state.maximizedHorizontally && state->frame == maximized;
    }));
}

TEST_F(WindowClientOverX11, TwoActivationsInQuickSuccessionAreTheTwoMostRecentApplications) {
    // Each window gets a process of its own, since the tracker lists processes and not windows.
    const pid_t older = m_desktop.startTestClient({"class=Older,title=Older"});
    const pid_t first = m_desktop.startTestClient({"class=First,title=First"});
    const pid_t second = m_desktop.startTestClient({"class=Second,title=Second"});
    discoverAll({"Older", "First", "Second"});
    WindowSystem& windows = m_platform->windowSystem();
    auto windowOf = [&](const QString& title) {
        const auto desktop = windows.readDesktop(2s);
        for (const WindowInfo& window : desktop ? desktop->windows : QList<WindowInfo>{})
            if (window.title == title)
                return window.id;
        return WindowId{};
    };
    const WindowId olderWindow = windowOf("Older"), firstWindow = windowOf("First"),
                   secondWindow = windowOf("Second");
    ASSERT_TRUE(olderWindow && firstWindow && secondWindow);
    RecentApplicationTracker tracker(windows, ownProcess());
    ASSERT_EQ(windows.activate(olderWindow, 2s), std::nullopt);
    // Starting from a known front entry fixes the third place of the list checked below.
    ASSERT_TRUE(waitUntil([&] { return tracker.processIdentifiers().value(0) == older; }, 5s));

    // Both before this thread hears of either.
    ASSERT_EQ(windows.activate(firstWindow, 2s), std::nullopt);
    ASSERT_EQ(windows.activate(secondWindow, 2s), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return tracker.processIdentifiers().value(0) == second; }, 5s));
    // An activation that was overtaken before it was noticed still has to count: looking just at
    // the window active by then would give second, older.
    EXPECT_EQ(tracker.processIdentifiers().mid(0, 3), (QList<std::int32_t>{second, first, older}));

    // A quick split takes the first two applications listed.
    const auto ordered = runTask(m_client->discoverWindows(tracker.processIdentifiers()), 10s);
    ASSERT_TRUE(ordered && ordered->size() >= 2);
    EXPECT_EQ(ordered->at(0).title.toStdString(), "Second");
    EXPECT_EQ(ordered->at(1).title.toStdString(), "First");
}

TEST_F(WindowClientOverX11, WaitsOnAHeldServerLeaveThisThreadFree) {
    m_desktop.startTestClient({"class=Kept,title=Kept,pos=100,100,size=400x300"});
    m_desktop.startTestClient({"class=Other,title=Other,pos=600,100,size=400x300"});
    const auto windows = discoverAll({"Kept", "Other"});
    const auto kept = idOf(windows, "Kept"), other = idOf(windows, "Other");
    ASSERT_TRUE(kept && other);
    // Leaves an undo record, so that restoreLastArrangement() below has something to restore.
    ASSERT_EQ(arrange({*kept, *other}, SplitLayout::twoColumns).arrangedCount, 2);
    ApplicationVisibilityController visibility(m_platform->windowSystem(), ownProcess());

    // Another program holds the server for a while.
    const auto grabber = holdServer(m_desktop.display());
    ASSERT_TRUE(grabber);
    QList<std::chrono::steady_clock::time_point> ticks;
    QTimer frame;
    QObject::connect(&frame, &QTimer::timeout,
                     [&] { ticks.append(std::chrono::steady_clock::now()); });
    frame.start(100ms);
    // A wait in starting them counts too.
    ticks.append(std::chrono::steady_clock::now());
    // Hiding the others, undo and the picker's discovery, each started while
    // the one before still waits.
    auto hidden =
        visibility.hideOtherApplications({windows.first().processIdentifier}, windows, true);
    // None of the three tasks goes to runTask() yet: it would wait for an answer that cannot come
    // while the server is held.
    auto undone = m_client->restoreLastArrangement();
    auto listed = m_client->discoverWindows({});
    ticks.append(std::chrono::steady_clock::now());
    // The condition never holds, so the server stays held for the full 1.5 seconds while the timer
    // should go on ticking.
    waitUntil([] { return false; }, 1500ms);
    xcb_ungrab_server(grabber->get());
    // xcb_ungrab_server only queues the request; without the flush the server would stay held
    // while the tasks below wait for it.
    xcb_flush(grabber->get());
    EXPECT_TRUE(runTask(std::move(hidden), 10s));
    EXPECT_TRUE(runTask(std::move(undone), 10s));
    EXPECT_TRUE(runTask(std::move(listed), 10s));

    ASSERT_GE(ticks.size(), 2);
    std::chrono::steady_clock::duration longest{};
    // A blocked thread handles no timer ticks, so a wait shows as a gap: ticks at 0, 100 and 1300
    // ms give a longest gap of 1200.
    for (qsizetype i = 1; i < ticks.size(); ++i)
        longest = std::max(longest, ticks[i] - ticks[i - 1]);
    // A wait on this thread would hold it for a second or more.
    EXPECT_LT(longest, 400ms);
}
