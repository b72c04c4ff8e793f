#include "shell/WindowPlacement.h"
#include "ShellFakes.h"

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

const QSize panel(420, 560);

} // namespace

TEST(PanelPlacement, CentresOnTheUsableAreaOfTheScreenUnderThePointer) {
    struct Case {
        const char* what;
        std::optional<QPoint> pointer;
        QPoint expected;
    };
    const Case cases[] = {
        // (1920 − 420) / 2, 30 + (1050 − 560) / 2
        {"pointer on the primary", QPoint(100, 100), QPoint(750, 275)},
        // 1920 + (1280 − 420) / 2, (984 − 560) / 2: the secondary, though it is not the main one
        {"pointer on the secondary", QPoint(2500, 500), QPoint(2350, 212)},
        {"pointer on the secondary's first column", QPoint(1920, 0), QPoint(2350, 212)},
        {"pointer below the secondary, outside every screen", QPoint(2500, 1050), QPoint(750, 275)},
        {"pointer unknown", std::nullopt, QPoint(750, 275)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(centredPanelOrigin(twoMonitors(), c.pointer, panel), c.expected) << c.what;
}

TEST(PanelPlacement, LeavesItToTheToolkitWithoutScreens) {
    EXPECT_EQ(centredPanelOrigin({}, QPoint(10, 10), panel), std::nullopt);
}

TEST(TrayPopupPlacement, OpensTowardsTheMiddleOfTheIconsScreenAndStaysInsideIt) {
    const QSize popup(424, 564);
    struct Case {
        const char* what;
        QRect icon;
        QPoint expected;
    };
    const Case cases[] = {
        // Below the panel the icon sits in, pushed left so that its right edge meets the screen's.
        {"top-right tray", QRect(1897, 1, 22, 22), QPoint(1920 - 424, 30)},
        // Above the icon, pushed up and right into the secondary's usable area.
        {"bottom-left tray on the secondary", QRect(1925, 990, 22, 22), QPoint(1920, 984 - 564)},
        {"bottom tray, middle of the primary", QRect(900, 1055, 22, 22),
         QPoint(910 - 212, 1055 - 4 - 564)},
        // A tall, narrow icon at the left edge: a side panel, so the popup goes beside it.
        {"left side panel", QRect(0, 500, 22, 60), QPoint(22 + 4, 529 - 282)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trayPopupOrigin(twoMonitors(), c.icon, popup), c.expected) << c.what;
}
