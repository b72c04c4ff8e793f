// The real quadrel program on desktops of its own.
#include "E2eFixture.h"

#include "platform/x11/X11Platform.h"
#include "shell/InstanceSocketPlace.h"
#include "shell/SingleInstance.h"

#include <QSettings>

#include <cmath>

#include <signal.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

bool processRuns(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

/// The process that owns a window, from its _NET_WM_PID.
qint64 ownerOf(const DesktopProbe& probe, xcb_window_t window) {
    const XcbConnection& c = probe.connection();
    auto property = c.reply<xcb_get_property_reply_t>(
        requestProperty(c, window, c.atom(X11Atom::_NET_WM_PID), 1),
        std::chrono::steady_clock::now() + 2s);
    if (!property || propertyValues(property.reply.get()).empty())
        return 0;
    return propertyValues(property.reply.get())[0];
}

/// Hands "open the picker" to the socket where the program says an instance
/// started as `quadrel` is listening.
SingleInstance::Delivery openPickerAtItsSocket(const TestDesktop& desktop,
                                               const QuadrelSession& quadrel) {
    const InstanceSocketPlace place = instanceSocketPlace(desktop.display(), quadrel.environment());
    return SingleInstance::send(place.path, ShellAction::openPicker);
}

} // namespace

TEST_F(E2eTest, FirstLaunchShowsThePanelOnceLaterStartsReopenItAndQuitEndsCleanly) {
    QuadrelSession quadrel(desktop);
    ASSERT_TRUE(quadrel.start());
    const std::optional<xcb_window_t> panel = waitForPanel(15s);
    ASSERT_TRUE(panel) << quadrel.log().toStdString();
    // It has the keyboard at once, and Quadrel's icon sits in the tray.
    EXPECT_TRUE(eventually([&] { return probe->activeWindow() == *panel; }));
    EXPECT_TRUE(eventually([&] { return probe->trayIconGeometry("quadrel").has_value(); }));
    EXPECT_TRUE(QSettings(quadrel.configFile(), QSettings::IniFormat)
                    .value("hasShownInitialPicker")
                    .toBool());

    ASSERT_TRUE(quitFromTrayMenu());
    EXPECT_EQ(quadrel.waitForExit(), 0) << quadrel.log().toStdString();

    // A later launch shows nothing by itself…
    ASSERT_TRUE(quadrel.start());
    ASSERT_TRUE(eventually([&] { return probe->trayIconGeometry("quadrel").has_value(); }, 15s));
    // Its menu opens only once the start has finished, when a panel shown by
    // itself would exist already.
    const std::optional<xcb_window_t> menu = openTrayMenu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(panelWindowExists());
    pressInMenu(*menu, {"Escape"});
    ASSERT_TRUE(eventually([&] { return !probe->viewableMenu("quadrel"); }));
    // …and starting Quadrel again shows the running one's panel and ends.
    EXPECT_EQ(quadrel.run({}), 0);
    const std::optional<xcb_window_t> reopened = waitForPanel(5s);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(ownerOf(*probe, *reopened), quadrel.processId());
    EXPECT_TRUE(eventually([&] { return probe->activeWindow() == *reopened; }));

    // Escape hides it; focusing another application does too.
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(eventually([&] { return !this->panel(); }));
    // What hands it an action finds it where the program says it listens.
    ASSERT_EQ(openPickerAtItsSocket(desktop, quadrel), SingleInstance::Delivery::done);
    const std::optional<xcb_window_t> handedOver = waitForPanel(5s);
    ASSERT_TRUE(handedOver);
    ASSERT_TRUE(eventually([&] { return probe->activeWindow() == *handedOver; }));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(eventually([&] { return !this->panel(); }));
    EXPECT_EQ(quadrel.run({"--open-picker"}), 0);
    const std::optional<xcb_window_t> shown = waitForPanel(5s);
    ASSERT_TRUE(shown);
    // The panel has the keyboard before the user turns to another application.
    ASSERT_TRUE(eventually([&] { return probe->activeWindow() == *shown; }));
    const QList<xcb_window_t> terminals = probe->clientsOf("xterm");
    ASSERT_FALSE(terminals.isEmpty());
    ASSERT_TRUE(xdotool({"windowactivate", QString::number(terminals.front())}));
    EXPECT_TRUE(eventually([&] { return !this->panel(); }));

    ASSERT_TRUE(quitFromTrayMenu());
    EXPECT_EQ(quadrel.waitForExit(), 0);
}

TEST_F(E2eTest, ALongRuntimeFolderStillKeepsOneQuadrelOnTheDisplay) {
    QuadrelSession quadrel(desktop);
    quadrel.useRuntimeFolderOfLength(120);
    ASSERT_TRUE(quadrel.start());
    const std::optional<xcb_window_t> panel = waitForPanel(15s);
    ASSERT_TRUE(panel) << quadrel.log().toStdString();
    // A key goes where the focus is: to the panel once the window manager gave it.
    ASSERT_TRUE(eventually([&] { return probe->activeWindow() == *panel; }));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(eventually([&] { return !this->panel(); }));

    // Later starts reach the running one, and end.
    EXPECT_EQ(quadrel.run({}), 0);
    const std::optional<xcb_window_t> reopened = waitForPanel(5s);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(ownerOf(*probe, *reopened), quadrel.processId());
    for (int start = 0; start < 3; ++start)
        EXPECT_EQ(quadrel.run({"--open-picker"}), 0);
    EXPECT_EQ(openPickerAtItsSocket(desktop, quadrel), SingleInstance::Delivery::done);
    ASSERT_TRUE(quitFromTrayMenu());
    EXPECT_EQ(quadrel.waitForExit(), 0) << quadrel.log().toStdString();
}

TEST_F(E2eTest, AnActionWithoutARunningInstanceStartsOneAndThePanelFollowsThePointer) {
    VirtualMonitors monitors(desktop.display(), {{"LEFT", {0, 0, 960, 1080}, true},
                                                 {"RIGHT", {960, 0, 960, 1080}, false}});
    ASSERT_TRUE(monitors.isReady());
    const auto platform = X11Platform::open(desktop.display());
    QList<X11Monitor> screens;
    ASSERT_TRUE(eventually([&] { return (screens = platform->screens().monitors()).size() == 2; }));
    ASSERT_TRUE(xdotool({"mousemove", "1500", "700"}));

    QuadrelSession quadrel(desktop);
    EXPECT_EQ(quadrel.run({"--open-picker"}), 0);
    const std::optional<xcb_window_t> panel = waitForPanel(15s);
    ASSERT_TRUE(panel);
    const Rect usable = screens[1].usableArea;
    const Rect placed = probe->rootGeometry(*panel);
    EXPECT_EQ(placed.x, std::floor(usable.x + usable.width / 2 - 210));
    EXPECT_EQ(placed.y, std::floor(usable.y + usable.height / 2 - 280));

    // The pointer moves to the other monitor: the next showing follows it.
    ASSERT_TRUE(xdotool({"mousemove", "300", "300"}));
    EXPECT_EQ(quadrel.run({"--open-picker"}), 0);
    const Rect left = screens[0].usableArea;
    EXPECT_TRUE(eventually([&] {
        return probe->rootGeometry(*panel).x == std::floor(left.x + left.width / 2 - 210);
    }));

    // The instance it started is a process of its own; Quit ends it.
    const qint64 instance = ownerOf(*probe, *panel);
    EXPECT_TRUE(processRuns(instance));
    ASSERT_TRUE(quitFromTrayMenu());
    EXPECT_TRUE(eventually([&] { return !processRuns(instance); }, 10s));
}
