// The first-launch panel on scaled desktops: Qt's device-independent pixels
// are not the desktop's pixels there.
#include "E2eFixture.h"

#include "platform/x11/X11Platform.h"

#include <cmath>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

struct Scale {
    const char* name;
    /// QT_SCALE_FACTOR, or Xft.dpi when empty.
    const char* scaleFactor;
    const char* xftDpi;
    double ratio;
};

class ScaledDesktop : public E2eTest, public ::testing::WithParamInterface<Scale> {
protected:
    ScaledDesktop()
        : E2eTest(QStringLiteral("2880x1800x24")) {}
};

} // namespace

TEST_P(ScaledDesktop, TheFirstLaunchPanelIsWholeAndCentredOnTheUsableArea) {
    const Scale& scale = GetParam();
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
    EXPECT_NEAR(placed.x + placed.width / 2, usable.x + usable.width / 2, 1);
    EXPECT_NEAR(placed.y + placed.height / 2, usable.y + usable.height / 2, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, ScaledDesktop,
    ::testing::Values(Scale{"Plain", "", "", 1.0}, Scale{"Factor125", "1.25", "", 1.25},
                      Scale{"Factor150", "1.5", "", 1.5}, Scale{"Factor200", "2", "", 2.0},
                      Scale{"XftDpi144", "", "144", 1.5}, Scale{"XftDpi192", "", "192", 2.0}),
    [](const auto& info) { return std::string(info.param.name); });
