/*
 * Checks which windows a discovery lists, how it describes and orders them, and how long the
 * identifiers it hands out last. The tests change a fake desktop, discover again and compare the
 * results, or pass earlier identifiers to an arrangement to see whether the client still knows
 * them. The client remembers windows from one discovery to the next, so the order of calls within
 * a test matters. The last test covers a plain function that picks a screen for a window.
 */
#include "WindowClientFixture.h"

#include "window_control/RefusalSentence.h"
#include "window_control/ScreenSnapshot.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <functional>

using namespace quadrel;
using namespace quadrel::test;

namespace {

class Discovery : public WindowClientFixture {};

} // namespace

TEST_F(Discovery, DescribesEachEligibleWindowOfTheOrdinaryApplications) {
    FakeApplication& editor = desktop.addApplication(101, "Editor", "org.example.Editor");
    desktop.addWindow(101, "notes.txt", {10, 50, 800, 600});
    FakeWindow& focused = desktop.addWindow(101, "todo.txt", {900, 50, 700, 500});
    desktop.activeWindow = focused.token;
    editor.icon = std::make_shared<ApplicationIcon>(ApplicationIcon{{{1, 1, {0xff000000u}}}, {}});
    desktop.addApplication(102, "");
    desktop.addWindow(102, "untitled", {0, 40, 400, 300});

    // Never looked at: this program, an application whose windows task bars
    // leave out, one with only a panel, one that quit.
    desktop.addApplication(ownProcess, "Quadrel");
    desktop.addWindow(ownProcess, "Quadrel", {0, 40, 400, 300});
    desktop.addApplication(104, "Tray tool");
    // This is the application's only window, so the whole application is left out. The table
    // further down has a window that skips the task bar but is listed, because its application has
    // another one.
    desktop.addWindow(104, "tool", {0, 40, 400, 300}).skipsTaskbar = true;
    desktop.addApplication(105, "Panel");
    desktop.addWindow(105, "panel", {0, 0, 1920, 32}).kind = WindowKind::desktopPart;
    desktop.addApplication(106, "Gone");
    desktop.addWindow(106, "gone", {0, 40, 400, 300});
    desktop.quit(106);

    const QList<WindowDescriptor> windows = discover({101, 102});
    ASSERT_EQ(titles(windows), QStringList({"todo.txt", "notes.txt", "untitled"}));
    const WindowDescriptor& todo = windows[0];
    EXPECT_EQ(todo.processIdentifier, 101);
    EXPECT_EQ(todo.applicationName, "Editor");
    EXPECT_EQ(todo.applicationId, QString("org.example.Editor"));
    EXPECT_EQ(todo.frame, (Rect{900, 50, 700, 500}));
    EXPECT_TRUE(todo.isFocused);
    EXPECT_FALSE(windows[1].isFocused);
    EXPECT_EQ(todo.icon, editor.icon);
    EXPECT_EQ(windows[1].icon, editor.icon);
    // An application without a name, id or icon still gets a usable description: a general name
    // and a themed icon, while the id stays empty.
    EXPECT_EQ(windows[2].applicationName, "Application");
    EXPECT_EQ(windows[2].applicationId, std::nullopt);
    ASSERT_TRUE(windows[2].icon);
    EXPECT_FALSE(windows[2].icon->themeIconName.isEmpty());
}

TEST_F(Discovery, KeepsIdentifiersOfWindowsSeenAtEveryDiscoveryOnly) {
    addAppWindow(101, "Editor", "notes");
    FakeWindow& shy = addAppWindow(102, "Viewer", "photo");

    const QList<WindowDescriptor> first = discover();
    const QList<WindowDescriptor> second = discover();
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(idOf(second, "notes"), idOf(first, "notes"));
    EXPECT_EQ(idOf(second, "photo"), idOf(first, "photo"));
    EXPECT_NE(idOf(first, "notes"), idOf(first, "photo"));

    // One discovery that leaves a window out is enough to drop its identifier. Photo is listed
    // again afterwards under a new one, while notes, found by all four discoveries, keeps its own.
    shy.minimized = true;
    EXPECT_EQ(titles(discover()), QStringList({"notes"}));
    shy.minimized = false;
    const QList<WindowDescriptor> afterwards = discover();
    EXPECT_EQ(idOf(afterwards, "notes"), idOf(first, "notes"));
    // A null identifier would differ from the first one too, so the comparison below proves
    // something only once this holds.
    ASSERT_FALSE(idOf(afterwards, "photo").isNull());
    EXPECT_NE(idOf(afterwards, "photo"), idOf(first, "photo"));
}

TEST_F(Discovery, WithoutWindowControlForgetsWindowsButKeepsTheUndoRecords) {
    addAppWindow(101, "Editor", "notes");
    addAppWindow(102, "Viewer", "photo");
    const QList<WindowDescriptor> before = discover();
    const QList<QUuid> ids{idOf(before, "notes"), idOf(before, "photo")};
    ASSERT_EQ(arrange(ids, SplitLayout::twoColumns).failures, QStringList());
    ASSERT_TRUE(client.hasUndoRecords());

    // Losing window control clears the known windows, so notes gets a new identifier once control
    // is back. The undo records survive, as they do not depend on the list of the last discovery.
    desktop.available = false;
    EXPECT_TRUE(discover().isEmpty());
    EXPECT_TRUE(client.hasUndoRecords());
    EXPECT_EQ(arrange(ids, SplitLayout::twoColumns),
              ArrangementReport::refused(RefusalSentence::targetDisplayUnavailable));

    desktop.available = true;
    EXPECT_NE(idOf(discover(), "notes"), ids[0]);
}

TEST_F(Discovery, ADesktopThatCannotBeReadListsNothingAndKeepsTheIdentifiers) {
    addAppWindow(101, "Editor", "notes");
    const QUuid notes = idOf(discover(), "notes");
    // A failed read says nothing about which windows exist, so unlike lost window control it must
    // not cost them their identifiers.
    desktop.desktopReadFailure = WindowFailure::timedOut;
    EXPECT_TRUE(discover().isEmpty());
    desktop.desktopReadFailure.reset();
    EXPECT_EQ(idOf(discover(), "notes"), notes);
}

TEST_F(Discovery, ListsOnlyNormalMovableResizableVisibleWindowsOfThisWorkspace) {
    const struct {
        const char* what;
        std::function<void(FakeWindow&)> change;
        bool listed;
    } cases[] = {
        {"normal window", [](FakeWindow&) {}, true},
        {"dialog", [](FakeWindow& w) { w.kind = WindowKind::dialog; }, false},
        {"utility window", [](FakeWindow& w) { w.kind = WindowKind::utility; }, false},
        {"part of the desktop", [](FakeWindow& w) { w.kind = WindowKind::desktopPart; }, false},
        {"minimized", [](FakeWindow& w) { w.minimized = true; }, false},
        {"on another workspace", [](FakeWindow& w) { w.onCurrentWorkspace = false; }, false},
        {"fixed position", [](FakeWindow& w) { w.canMove = false; }, false},
        {"fixed size", [](FakeWindow& w) { w.canResize = false; }, false},
        {"minimum equals maximum",
         [](FakeWindow& w) { w.minimumSize = w.maximumSize = QSizeF(400, 300); }, false},
        {"skips the task bar (its application has another window)",
         [](FakeWindow& w) { w.skipsTaskbar = true; }, true},
        // Compared with the whole screen (0, 0, 1920, 1080), within 2 points.
        {"screen-sized",
         [](FakeWindow& w) {
             w.frame = {0, 0, 1920, 1080};
         },
         false},
        {"2 points off",
         [](FakeWindow& w) {
             // All four values are off by exactly 2, which still counts as screen-sized: the limit
             // is inclusive.
             w.frame = {2, -2, 1918, 1082};
         },
         false},
        {"3 points right",
         [](FakeWindow& w) {
             // One value past the limit is enough: x is off by 3 while the others match.
             w.frame = {3, 0, 1920, 1080};
         },
         true},
        {"3 points shorter",
         [](FakeWindow& w) {
             w.frame = {0, 0, 1920, 1077};
         },
         true},
        {"fills the usable area",
         [](FakeWindow& w) {
             // The top is 32 lower and the height 32 less than the screen's, so a window that
             // fills the area beside a panel stays listed.
             w.frame = {0, 32, 1920, 1048};
         },
         true},
    };
    // Each case has its own desktop and client, so no window or identifier carries over. The
    // reference window must be listed in every case, which shows that a missing window was left
    // out for its own change and not because the discovery found nothing.
    for (const auto& c : cases) {
        FakeDesktop local;
        WindowClient localClient(local, local.screens, ownProcess);
        local.addApplication(101, "Editor");
        c.change(local.addWindow(101, "window", {100, 100, 800, 600}));
        local.addWindow(101, "reference", {200, 200, 800, 600});
        const auto windows = runTask(localClient.discoverWindows({}));
        ASSERT_TRUE(windows) << c.what;
        EXPECT_EQ(titles(*windows).contains("window"), c.listed) << c.what;
        EXPECT_TRUE(titles(*windows).contains("reference")) << c.what;
    }
}

// Applications in the recency list come first, in its order, and the others follow; within each
// the focused window leads. Without recency, file 10, the blank title sorted as Gamma, and zeta
// lead as the focused windows, followed by alpha, Delta, File 9 and Hotel, with case ignored.
TEST_F(Discovery, OrdersByRecencyThenFocusThenNaturalTitle) {
    // An application's focused window is the active one, else its topmost.
    desktop.addApplication(10, "Alpha");
    // Being topmost makes this Alpha's focused window, which puts it ahead of File 9. By title
    // alone it would come second, since natural order compares 9 and 10 as numbers.
    desktop.addWindow(10, "file 10", {100, 100, 800, 600});
    desktop.addWindow(10, "File 9", {100, 100, 800, 600});
    desktop.addApplication(20, "Beta");
    desktop.addWindow(20, "alpha", {100, 100, 800, 600});
    desktop.activeWindow = desktop.addWindow(20, "zeta", {100, 100, 800, 600}).token;
    desktop.addApplication(30, "Gamma");
    desktop.addWindow(30, "  \n", {100, 100, 800, 600});
    desktop.addWindow(30, "Delta", {100, 100, 800, 600});
    desktop.addWindow(30, "Hotel", {100, 100, 800, 600});

    // A blank title sorts under its application's name but keeps its title.
    EXPECT_EQ(titles(discover({20, 10})),
              QStringList({"zeta", "alpha", "file 10", "File 9", "  \n", "Delta", "Hotel"}));
    // Without recency: focused windows first, then every window by name.
    EXPECT_EQ(titles(discover()),
              QStringList({"file 10", "  \n", "zeta", "alpha", "Delta", "File 9", "Hotel"}));
}

TEST_F(Discovery, LogsItsDurationWithTheCountsOfApplicationsAndWindows) {
    addAppWindow(101, "Editor", "notes");
    addAppWindow(101, "Editor", "todo");
    addAppWindow(102, "Viewer", "photo");
    addAppWindow(103, "Empty", "hidden").minimized = true;

    // A Qt message handler is a plain function pointer, so the lambda cannot capture a local list.
    // The static one outlives the test and is cleared in case the test runs again.
    static QStringList messages;
    messages.clear();
    QLoggingCategory::setFilterRules("io.github.quadrel.Quadrel.performance.debug=true");
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtDebugMsg &&
                QByteArray(context.category) == "io.github.quadrel.Quadrel.performance")
                messages.append(message);
        });
    discover();
    // The handler and the filter rules apply to the whole process, so both are put back before a
    // failing assertion can leave the test early.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(QRegularExpression("^Window discovery took \\d+ ms; scanned 3 apps; found 3 "
                                   "windows$")
                    .match(messages.first())
                    .hasMatch())
        << messages.first().toStdString();
}

TEST(ScreenOfAWindow, IsTheScreenShowingMostOfItWithTiesToTheFirst) {
    const QList<ScreenSnapshot> screens{{{0, 0, 1000, 800}, {0, 30, 1000, 770}},
                                        {{1000, 0, 1000, 800}, {1000, 0, 1000, 760}}};
    const Rect left = screens[0].visibleFrame;
    const Rect right = screens[1].visibleFrame;
    // The window spans x 900 to 1200, with 100 points on the left screen and 200 on the right.
    // From 800 it is 200 against 100, and from 850 a tie of 150 each, which the first screen wins.
    EXPECT_EQ(visibleFrameForWindow({900, 100, 300, 300}, screens), right);
    EXPECT_EQ(visibleFrameForWindow({800, 100, 300, 300}, screens), left);
    EXPECT_EQ(visibleFrameForWindow({850, 100, 300, 300}, screens), left);
    // Touching no screen is a tie at zero, so the first screen is taken; only an empty list gives
    // no result.
    EXPECT_EQ(visibleFrameForWindow({5000, 5000, 300, 300}, screens), left);
    EXPECT_EQ(visibleFrameForWindow({0, 0, 10, 10}, {}), std::nullopt);
}
