/*
 * Checks how usableAreas() turns monitors, struts and published work areas into the rectangle left
 * for windows on each monitor, and how decodeRectangles() reads raw 32-bit values.
 */
#include "platform/x11/UsableAreas.h"

#include <gtest/gtest.h>

using namespace quadrel;

namespace {

const Rect root{0, 0, 3840, 1080};
const Rect left{0, 0, 1920, 1080};
const Rect right{1920, 0, 1920, 1080};

Strut bottomPanel(std::uint32_t height, std::uint32_t startX, std::uint32_t endX) {
    Strut strut;
    strut.bottom = height;
    strut.bottomStartX = startX;
    strut.bottomEndX = endX;
    return strut;
}

} // namespace

TEST(UsableAreas, SingleMonitorUsesTheWorkArea) {
    WorkAreaSources sources;
    sources.root = left;
    sources.workArea = Rect{0, 30, 1920, 1050};
    EXPECT_EQ(usableAreas({left}, sources), QList<Rect>{(Rect{0, 30, 1920, 1050})});
    // Nothing published: the whole monitor.
    EXPECT_EQ(usableAreas({left}, WorkAreaSources{{}, {}, {}, left}), QList<Rect>{left});
}

TEST(UsableAreas, SeveralMonitorsSubtractOnlyTheStrutsThatReachThem) {
    WorkAreaSources sources;
    sources.root = root;
    // A panel along the bottom of the left monitor only.
    sources.struts = {bottomPanel(40, 0, 1919)};
    // The panel's end column 1919 is the last one of the left monitor, so the right monitor keeps
    // its full height.
    EXPECT_EQ(usableAreas({left, right}, sources), (QList<Rect>{Rect{0, 0, 1920, 1040}, right}));
    // The shared work area still limits both.
    sources.workArea = Rect{0, 20, 3840, 1060};
    // The left area runs from 20 to the panel's top at 1040, so it is 1020 high; the right one
    // runs from 20 to 1080, so 1060.
    EXPECT_EQ(usableAreas({left, right}, sources),
              (QList<Rect>{Rect{0, 20, 1920, 1020}, Rect{1920, 20, 1920, 1060}}));
}

TEST(UsableAreas, PerMonitorWorkAreasWinAndAreMatchedByPlace) {
    WorkAreaSources sources;
    sources.root = root;
    // This would cut both monitors off at 1000 if it were used beside the per-monitor list.
    sources.workArea = Rect{0, 0, 3840, 1000};
    // Listed in a different order than the monitors.
    sources.perMonitorWorkAreas = QList<Rect>{Rect{1920, 32, 1920, 1048}, Rect{0, 0, 1920, 1080}};
    EXPECT_EQ(usableAreas({left, right}, sources), (QList<Rect>{left, Rect{1920, 32, 1920, 1048}}));
}

TEST(UsableAreas, RectangleListsAreBounded) {
    std::vector<std::uint32_t> values(4 * 1000 + 3, 1);
    // The 4003 values hold 1000 whole rectangles, of which 64 are kept.
    EXPECT_EQ(decodeRectangles(values).size(), 64);
    // Coordinates are read as signed 32-bit numbers: 0xffffff00 is -256.
    EXPECT_EQ(decodeRectangles(std::vector<std::uint32_t>{0xffffff00, 5, 10, 10}).front().x, -256);
}
