// The first-launch panel on scaled desktops: Qt's device-independent pixels
// are not the desktop's pixels there.
#include "E2eFixture.h"

#include "platform/x11/X11Platform.h"
#include "split/LayoutEngine.h"

#include <algorithm>
#include <cmath>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

// One row of a parameterized test. Nothing derives ratio from the two settings, so the three must
// be kept in step by hand: an Xft.dpi of 144 against the usual 96 gives 1.5. The tests dereference
// the strings to see whether they are empty, so use "" for an unused setting and not a null
// pointer.
struct Scale {
    // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, and no duplicates within a suite.
    const char* name;
    /// QT_SCALE_FACTOR, or Xft.dpi when empty.
    const char* scaleFactor;
    const char* xftDpi;
    // Desktop pixels for each device-independent pixel; the expected window sizes are multiplied
    // by it.
    double ratio;
};

class ScaledDesktop : public E2eTest, public ::testing::WithParamInterface<Scale> {
protected:
    // Large enough for the biggest case: at ratio 2 the panel measures 840×1120 and the popup
    // 848×1128.
    ScaledDesktop()
        : E2eTest(QStringLiteral("2880x1800x24")) {}
};

} // namespace

// Checks the panel first and then the popup, because the popup can only be opened from the tray
// once the panel has been closed. All comparisons are in desktop pixels.
TEST_P(ScaledDesktop, ThePanelIsWholeAndCentredAndTheTrayPopupSitsUnderItsIcon) {
    const Scale& scale = GetParam();
    // The resource has to be in the X server's database before Quadrel starts, so that its toolkit
    // finds it there. Rows with an empty xftDpi leave the database alone.
    if (*scale.xftDpi) {
        ASSERT_EQ(
            desktop.run(
                "sh", {"-c", QStringLiteral("echo 'Xft.dpi: %1' | xrdb -merge").arg(scale.xftDpi)}),
            0);
    }
    const auto platform = X11Platform::open(desktop.display());
    QList<X11Monitor> monitors;
    ASSERT_TRUE(
        eventually([&] { return (monitors = platform->screens().monitors()).size() == 1; }));
    // The tray's strip at the top is off the usable area once trayer has reserved it.
    ASSERT_TRUE(eventually(
        [&] { return (monitors = platform->screens().monitors()).front().usableArea.y > 0; }));
    const Rect usable = monitors.front().usableArea;
    ASSERT_TRUE(xdotool({"mousemove", "1400", "900"}));

    QuadrelSession quadrel(desktop);
    if (*scale.scaleFactor)
        quadrel.setEnvironment("QT_SCALE_FACTOR", scale.scaleFactor);
    ASSERT_TRUE(quadrel.start());
    // The window is looked up by its exact size, so finding it already proves the scale: at 1.25
    // it must be 525×700, at 1.5 it must be 630×840. A wrongly scaled panel shows up as a timeout
    // here.
    const QSize size(int(std::lround(420 * scale.ratio)), int(std::lround(560 * scale.ratio)));
    std::optional<xcb_window_t> panel;
    ASSERT_TRUE(eventually(
        [&] { return (panel = probe->viewableClient("quadrel", size)).has_value(); }, 15s))
        << "no panel of " << size.width() << "×" << size.height() << "\n"
        << quadrel.log().toStdString();
    const Rect placed = probe->rootGeometry(*panel);
    EXPECT_GE(placed.x, usable.x);
    EXPECT_GE(placed.y, usable.y);
    EXPECT_LE(placed.x + placed.width, usable.x + usable.width);
    EXPECT_LE(placed.y + placed.height, usable.y + usable.height);
    // One pixel of slack, since the leftover space may not halve evenly: a panel 525 wide in an
    // area 2880 wide would start at 1177.5, and a window sits on whole pixels.
    EXPECT_NEAR(placed.x + placed.width / 2, usable.x + usable.width / 2, 1);
    EXPECT_NEAR(placed.y + placed.height / 2, usable.y + usable.height / 2, 1);

    // The tray's popup: just below the icon, inside the usable area. Escape
    // closes the panel once it has the keyboard, as a person sees it has.
    ASSERT_TRUE(eventually([&] { return probe->activeWindow() == *panel; }));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(eventually([&] { return !probe->viewableClient("quadrel", size); }));
    std::optional<Rect> icon;
    ASSERT_TRUE(
        eventually([&] { return (icon = probe->trayIconGeometry("quadrel")).has_value(); }));
    // Aims at the icon's middle, cut to whole pixels.
    ASSERT_TRUE(xdotool({"mousemove", QString::number(int(icon->x + icon->width / 2)),
                         QString::number(int(icon->y + icon->height / 2)), "click", "1"}));
    // The picker in a one-pixel frame.
    const QSize popupSize(int(std::lround(424 * scale.ratio)), int(std::lround(564 * scale.ratio)));
    // The popup is 4 device-independent pixels wider and higher than the panel, so its size alone
    // tells the two apart: 530×705 against 525×700 at 1.25.
    std::optional<xcb_window_t> popup;
    ASSERT_TRUE(eventually(
        [&] { return (popup = probe->viewableClient("quadrel", popupSize)).has_value(); }, 10s));
    // The gap under the icon is compared with a tolerance of one device-independent pixel rounded
    // up, which is 2 desktop pixels at 1.25 and at 1.5.
    const Rect opened = probe->rootGeometry(*popup);
    EXPECT_GE(opened.x, usable.x);
    EXPECT_GE(opened.y, usable.y);
    EXPECT_LE(opened.x + opened.width, usable.x + usable.width);
    EXPECT_LE(opened.y + opened.height, usable.y + usable.height);
    // The toolkit tells of the icon in whole device-independent pixels: as
    // close as one of those.
    EXPECT_NEAR(opened.y, icon->y + icon->height + 4, std::ceil(scale.ratio));
    EXPECT_LE(opened.x, icon->x);
}

// The plain row sets neither value, so Quadrel runs with the scale it finds by itself. The others
// reach their ratio through one setting at a time, which covers both ways with the same
// expectations.
INSTANTIATE_TEST_SUITE_P(
    Scales, ScaledDesktop,
    ::testing::Values(Scale{"Plain", "", "", 1.0}, Scale{"Factor125", "1.25", "", 1.25},
                      Scale{"Factor150", "1.5", "", 1.5}, Scale{"Factor200", "2", "", 2.0},
                      Scale{"XftDpi144", "", "144", 1.5}, Scale{"XftDpi192", "", "192", 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A suite of its own, because an instantiation applies to every TEST_P of its fixture: sharing
// ScaledDesktop would run both tests with both lists of scales.
class ScaledSplit : public ScaledDesktop {};

} // namespace

// The target frames are computed without the scale, so each row must reach the very same
// rectangles.
TEST_P(ScaledSplit, TwoWindowsReachTheSameDesktopFramesAtEveryScale) {
    // Two windows that take any size.
    desktop.stop(xterm);
    desktop.stop(xclock);
    desktop.startTestClient({"class=Editor,title=Notes,size=500x400,pos=200,200"});
    desktop.startTestClient({"class=Viewer,title=Photos,size=600x300,pos=900,600"});
    QList<xcb_window_t> clients;
    ASSERT_TRUE(eventually(
        [&] {
            // Waits for the old windows to go as well as for the new ones to appear; a terminal or
            // clock still open could be taken into the split.
            clients = probe->clientsOf("editor") + probe->clientsOf("viewer");
            return clients.size() == 2 && probe->clientsOf("xclock").isEmpty() &&
                   probe->clientsOf("xterm").isEmpty();
        },
        10s));
    const auto platform = X11Platform::open(desktop.display());
    const QList<X11Monitor> monitors = platform->screens().monitors();
    ASSERT_EQ(monitors.size(), 1);
    // In the desktop's pixels, whatever the scale Quadrel draws at.
    const auto expected =
        LayoutEngine::frames(SplitLayout::twoColumns, monitors[0].usableArea, SplitRatio::equal, 8);
    // frames() returns a variant, and std::get would throw if it held the other alternative.
    // target refers into expected, which has to outlive it.
    ASSERT_TRUE(std::holds_alternative<std::vector<Rect>>(expected));
    const std::vector<Rect>& target = std::get<std::vector<Rect>>(expected);

    // Only scaleFactor is applied in this test, which is why its plain row says "1" instead of
    // leaving the string empty.
    const Scale& scale = GetParam();
    QuadrelSession quadrel(desktop);
    quadrel.setEnvironment("QT_SCALE_FACTOR", scale.scaleFactor);
    ASSERT_TRUE(quadrel.start());
    const QSize size(int(std::lround(420 * scale.ratio)), int(std::lround(560 * scale.ratio)));
    std::optional<xcb_window_t> panel;
    ASSERT_TRUE(eventually(
        [&] { return (panel = probe->viewableClient("quadrel", size)).has_value(); }, 15s))
        << quadrel.log().toStdString();
    // The two most recent applications, split by the running Quadrel.
    ASSERT_TRUE(eventually([&] { return probe->title(*panel).startsWith("2 windows"); }, 10s))
        << probe->title(*panel).toStdString();
    EXPECT_EQ(quadrel.run({"--quick-split"}), 0);
    // Declared outside the polling so that a failure can print the last frames read; value() gives
    // a default Rect where the list is too short.
    QList<Rect> frames;
    EXPECT_TRUE(eventually(
        [&] {
            // Each poll starts afresh: leftover entries would make the list longer than the
            // target, and it could never match again.
            frames.clear();
            for (xcb_window_t client : clients)
                frames.append(decoratedFrame(probe->connection(), client));
            // Either window may take either column, so the order is ignored, but the rectangles
            // must match exactly.
            return std::is_permutation(frames.begin(), frames.end(), target.begin(), target.end());
        },
        10s))
        << toString(frames.value(0)).toStdString() << " " << toString(frames.value(1)).toStdString()
        << "\n"
        << quadrel.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledSplit,
                         ::testing::Values(Scale{"Plain", "1", "", 1.0},
                                           Scale{"Factor150", "1.5", "", 1.5},
                                           Scale{"Factor200", "2", "", 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

class MixedScales : public E2eTest {
protected:
    // Room for the two monitors side by side: 1920 + 2880 = 4800.
    MixedScales()
        : E2eTest(QStringLiteral("4800x1800x24")) {}
};

} // namespace

TEST_F(MixedScales, ThePanelFollowsThePointersMonitorAtThatMonitorsScale) {
    VirtualMonitors monitors(desktop.display(), {{"LEFT", {0, 0, 1920, 1080}, true},
                                                 {"RIGHT", {1920, 0, 2880, 1800}, false}});
    ASSERT_TRUE(monitors.isReady());
    const auto platform = X11Platform::open(desktop.display());
    QList<X11Monitor> screens;
    // Index 0 is taken to be LEFT and index 1 RIGHT from here on. The wait lasts until RIGHT's
    // usable area starts below the top edge, so the centre expected later no longer moves.
    ASSERT_TRUE(eventually([&] {
        screens = platform->screens().monitors();
        return screens.size() == 2 && screens[1].usableArea.y > 0;
    }));
    // Returns a bool instead of asserting, so that it can also be polled while the panel is still
    // moving.
    const auto centredOn = [&](const Rect& area, const Rect& placed) {
        return std::abs(placed.x + placed.width / 2 - (area.x + area.width / 2)) <= 1 &&
               std::abs(placed.y + placed.height / 2 - (area.y + area.height / 2)) <= 1;
    };

    QuadrelSession quadrel(desktop);
    // Qt matches these factors to screens by name, so the names must be those given to the virtual
    // monitors above.
    quadrel.setEnvironment("QT_SCREEN_SCALE_FACTORS", "LEFT=1;RIGHT=2");
    // 3500 lies within RIGHT, which spans 1920 to 4799. The pointer has to be there before the
    // start, as the panel opens without further input.
    ASSERT_TRUE(xdotool({"mousemove", "3500", "900"}));
    ASSERT_TRUE(quadrel.start()); // the first launch opens the panel
    std::optional<xcb_window_t> panel;
    ASSERT_TRUE(eventually(
        [&] { return (panel = probe->viewableClient("quadrel", QSize(840, 1120))).has_value(); },
        15s))
        << quadrel.log().toStdString();
    EXPECT_TRUE(centredOn(screens[1].usableArea, probe->rootGeometry(*panel)));

    ASSERT_TRUE(xdotool({"mousemove", "300", "300"}));
    EXPECT_EQ(quadrel.run({"--open-picker"}), 0);
    ASSERT_TRUE(eventually(
        [&] { return (panel = probe->viewableClient("quadrel", QSize(420, 560))).has_value(); },
        10s));
    // Polled because the panel may have its new size before it has reached its new place.
    EXPECT_TRUE(
        eventually([&] { return centredOn(screens[0].usableArea, probe->rootGeometry(*panel)); }));
}
