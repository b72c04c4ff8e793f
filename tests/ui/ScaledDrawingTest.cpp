#include "ViewFixture.h"
#include "ui/LayoutGlyph.h"
#include "ui/Symbols.h"
#include "ui/WindowRow.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

// Drawing at the screen's scale (the process runs at 100 %, 125 %, 150 % and
// 200 %): what is drawn shows every device pixel, never a smaller picture
// scaled up.
namespace quadrel::test {

using namespace ui;

namespace {

qreal screenRatio() {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

/// A checkerboard of black and `colour`, `edge` pixels square.
IconPixels checkerboard(int edge, QRgb colour) {
    IconPixels pixels{edge, edge, {}};
    for (int y = 0; y < edge; ++y)
        for (int x = 0; x < edge; ++x)
            pixels.argb.push_back((x + y) % 2 ? colour : qRgb(0, 0, 0));
    return pixels;
}

/// The opacity of each device column of a picture's middle row.
std::vector<int> alphaAcrossTheMiddle(const QImage& image) {
    std::vector<int> alphas;
    for (int x = 0; x < image.width(); ++x)
        alphas.push_back(qAlpha(image.pixel(x, image.height() / 2)));
    return alphas;
}

/// A vertical line as a symbol draws it: how many device columns are fully
/// inked, and how much ink there is in all (in columns).
std::pair<int, double> lineInk(const QImage& image) {
    int full = 0;
    double ink = 0;
    for (int alpha : alphaAcrossTheMiddle(image)) {
        full += alpha == 255;
        ink += alpha / 255.0;
    }
    return {full, ink};
}

} // namespace

class ScaledDrawing : public ViewFixture {};

TEST_F(ScaledDrawing, WindowIconsShowEveryDevicePixelOfTheSizeOffered) {
    // The editor offers its icon at every size a row's 28 px slot needs.
    auto icon = std::make_shared<ApplicationIcon>();
    const QRgb colour = qRgb(0, 200, 255);
    for (int edge : {28, 35, 42, 56})
        icon->sizes.push_back(checkerboard(edge, colour));
    client.windows[0].icon = icon;
    SplitPickerView& view = showPicker(PickerPresentation::panel);
    auto* row = find<WindowRow>(view, rowName(editor_));
    ASSERT_NE(row, nullptr);
    const QImage image = row->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = screenRatio();
    ASSERT_EQ(image.devicePixelRatio(), ratio);
    const int edge = qRound(28 * ratio);
    // Find the icon's top left device pixel: the first coloured one.
    QPoint origin(-1, -1);
    for (int y = 0; y < image.height() && origin.x() < 0; ++y)
        for (int x = 0; x < image.width() / 3 && origin.x() < 0; ++x)
            if (image.pixel(x, y) == colour)
                origin = QPoint(x - 1, y); // the board starts with black
    ASSERT_GE(origin.x(), 0) << "no icon drawn";
    int wrong = 0;
    for (int y = 0; y < edge; ++y)
        for (int x = 0; x < edge; ++x)
            wrong += image.pixel(origin + QPoint(x, y)) != ((x + y) % 2 ? colour : qRgb(0, 0, 0));
    EXPECT_EQ(wrong, 0) << "of " << edge * edge << " device pixels at " << ratio;
}

TEST_F(ScaledDrawing, SymbolsAreDrawnFromTheirDrawingAtTheDevicePixels) {
    // A 1 px line in a 16 px symbol: as wide as the scale makes it, fully
    // inked wherever it covers a whole device pixel.
    const qreal ratio = screenRatio();
    const QIcon hairline = symbol(QStringLiteral("hairline"), Qt::black);
    ASSERT_FALSE(hairline.isNull());
    const QPixmap pixmap = hairline.pixmap(QSize(16, 16), ratio);
    EXPECT_EQ(pixmap.size(), QSize(16, 16) * ratio);
    // Painted by a style into a widget's device pixels.
    QImage painted(QSize(16, 16) * ratio, QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(ratio);
    painted.fill(Qt::transparent);
    {
        QPainter painter(&painted);
        hairline.paint(&painter, QRect(0, 0, 16, 16));
    }
    for (const auto& [how, image] : {std::pair{"pixmap", pixmap.toImage()}, {"painted", painted}}) {
        const auto [full, ink] = lineInk(image.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(full, int(std::floor(ratio))) << how;
        EXPECT_NEAR(ink, ratio, 0.1) << how;
    }
}

TEST_F(ScaledDrawing, LayoutGlyphsHaveSharpEdgesAtEveryScale) {
    // Two columns 3 px apart: flat inside, clear in the gap, and each of the
    // four edges across the middle blends at most one device pixel.
    const qreal ratio = screenRatio();
    QImage image(QSize(33, 24) * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        LayoutGlyph::paint(painter, QRectF(0, 0, 33, 24), SplitLayout::twoColumns,
                           QApplication::palette());
    }
    const auto alphas = alphaAcrossTheMiddle(image);
    const int first = alphas[std::size_t(7.5 * ratio)];
    const int second = alphas[std::size_t(25.5 * ratio)];
    EXPECT_EQ(first, 255);
    EXPECT_GT(second, 0);
    EXPECT_EQ(alphas[std::size_t(16.5 * ratio)], 0);
    const auto blended = std::count_if(alphas.begin(), alphas.end(), [&](int alpha) {
        return alpha != 0 && alpha != first && alpha != second;
    });
    EXPECT_LE(blended, 4) << "at " << ratio;
}

} // namespace quadrel::test
