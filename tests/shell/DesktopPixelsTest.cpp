/*
 * Checks the conversion between the desktop's pixels and the toolkit's device-independent ones
 * when monitors have different scales. The first test converts points, a rectangle and sizes
 * directly. The second lets the panel coordinator use the same two monitors and checks where the
 * panel lands in toolkit coordinates.
 */
#include "shell/DesktopPixels.h"
#include "ShellFakes.h"
#include "model/ModelFixture.h"
#include "shell/PickerPanel.h"
#include "shell/PickerPanelCoordinator.h"

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

/// A 1920×1080 monitor at 100 % and, to its right, a 2880×1800 one at 200 %
/// (1440×900 device-independent pixels from the same corner).
DesktopPixels mixedScales() {
    return DesktopPixels({{QRect(0, 0, 1920, 1080), 1.0}, {QRect(1920, 0, 2880, 1800), 2.0}});
}

} // namespace

TEST(DesktopPixels, EachScreenKeepsItsCornerAndScalesWhatLiesBeyond) {
    const DesktopPixels pixels = mixedScales();
    struct Case {
        QPoint desktop;
        QPoint toolkit;
        qreal ratio;
    };
    // The third point lies 1020 right of and 340 below the second screen's corner; halved, that is
    // 510 and 170, giving (2430, 170). The last lies on no screen and comes back unchanged at
    // ratio 1.
    for (const Case& c : {Case{{100, 200}, {100, 200}, 1.0}, Case{{1920, 0}, {1920, 0}, 2.0},
                          Case{{2940, 340}, {2430, 170}, 2.0}, Case{{-50, -50}, {-50, -50}, 1.0}}) {
        EXPECT_EQ(pixels.toToolkit(c.desktop), c.toolkit) << c.desktop.x() << "," << c.desktop.y();
        EXPECT_EQ(pixels.ratioAt(c.desktop), c.ratio);
    }
    // A tray icon the toolkit places on the scaled screen, in the desktop's pixels.
    EXPECT_EQ(pixels.toDesktop(QRect(3340, 2, 22, 22)), QRect(4760, 4, 44, 44));
    EXPECT_EQ(pixels.toDesktop(QSize(420, 560), QPoint(3000, 500)), QSize(840, 1120));
    // Without screens nothing is scaled.
    EXPECT_EQ(DesktopPixels().toToolkit(QPoint(7, 9)), QPoint(7, 9));
    EXPECT_EQ(DesktopPixels({{QRect(0, 0, 1920, 1080), 1.25}}).toToolkit(QPoint(750, 250)),
              QPoint(600, 200));
}

class ScaledPanelTest : public ModelFixture {
protected:
    FakePanelWindowing windowing;
    FakeScreens screens;
    PickerPanelCoordinator coordinator{windowing, screens, [](AppModel&) { return new QWidget; },
                                       &mixedScales};
    AppModel& model = makeModel();
};

TEST_F(ScaledPanelTest, CentresOnTheScreenUnderThePointerAtThatScreensScale) {
    screens.list = {{Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1080}},
                    {Rect{1920, 0, 2880, 1800}, Rect{1920, 0, 2880, 1800}}};
    windowing.pointer = QPoint(3000, 900);
    coordinator.show(model);
    // 840 × 1120 desktop pixels centred on the 200 % monitor.
    EXPECT_EQ(coordinator.panel()->pos(), QPoint(2430, 170));
    // On the 100 % monitor the panel keeps its 420 × 560: (1920 - 420) / 2 = 750 and (1080 - 560)
    // / 2 = 260.
    windowing.pointer = QPoint(10, 10);
    coordinator.show(model);
    EXPECT_EQ(coordinator.panel()->pos(), QPoint(750, 260));
}
