#include "model/ModelFixture.h"
#include "shell/PickerPanel.h"
#include "ui/CommandActions.h"
#include "ui/SplitPickerView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTransform>

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

// The panel drawn at the screen's scale (the process runs at 100 %, 125 %,
// 150 % and 200 %), opaque and cut by its mask as without a compositor.
class ScaledPanel : public ModelFixture {
protected:
    AppModel& model = makeModel();
    ui::CommandActions commands;
    PickerPanel panel;

    QImage drawn() {
        panel.setTranslucent(false);
        panel.setContent(new SplitPickerView(model, PickerPresentation::panel, commands, {}));
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
        QApplication::processEvents();
        return panel.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

} // namespace

TEST_F(ScaledPanel, CornersAreCutAndEveryDevicePixelWithinIsCoveredToTheEdge) {
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QImage image = drawn();
    const QSize device = QSize(PickerPanel::width, PickerPanel::height) * ratio;
    ASSERT_EQ(image.size(), device);
    // The mask as the window system gets it, in device pixels.
    const QRegion shape = QTransform::fromScale(ratio, ratio).map(panel.mask());
    const auto shown = [&](QPoint p) { return shape.contains(p) ? qAlpha(image.pixel(p)) : 0; };
    const int right = device.width() - 1, bottom = device.height() - 1;
    // Each corner pixel is cut away; the pixel inward of the curve is there.
    const int inward = qRound(PickerPanel::cornerRadius * ratio / 2);
    for (auto [corner, inside] :
         {std::pair{QPoint(0, 0), QPoint(inward, inward)},
          {QPoint(right, 0), QPoint(right - inward, inward)},
          {QPoint(0, bottom), QPoint(inward, bottom - inward)},
          {QPoint(right, bottom), QPoint(right - inward, bottom - inward)}}) {
        EXPECT_EQ(shown(corner), 0) << corner.x() << "," << corner.y();
        EXPECT_EQ(shown(inside), 255) << inside.x() << "," << inside.y();
    }
    // No see-through row or column: across the middle, edge to edge.
    int seams = 0;
    for (int x = 0; x <= right; ++x)
        seams += shown(QPoint(x, device.height() / 2)) != 255;
    for (int y = 0; y <= bottom; ++y)
        seams += shown(QPoint(device.width() / 2, y)) != 255;
    EXPECT_EQ(seams, 0) << "at " << ratio;
    // Without a compositor a partly transparent pixel shows dark: none within the mask.
    int partly = 0;
    for (const QRect& band : shape)
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                partly += qAlpha(image.pixel(x, y)) != 255;
    EXPECT_EQ(partly, 0) << "at " << ratio;
}
