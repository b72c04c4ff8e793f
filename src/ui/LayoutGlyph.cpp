/*
 * Computes a layout's miniature as plain rectangles and paints them as rounded tiles. paintEvent()
 * passes the widget's own area to the static paint(), which other painting code can call for any
 * box without making a widget. Both rely on glyphRects() putting the primary window first.
 */
#include "ui/LayoutGlyph.h"

#include "ui/Style.h"

#include <QPainter>
#include <QPainterPath>

namespace quadrel::ui {

namespace {
constexpr qreal glyphGap = 3;
constexpr qreal glyphCornerRadius = 2.5;
} // namespace

QVector<QRectF> glyphRects(SplitLayout layout, qreal width, qreal height) {
    const qreal g = glyphGap;
    switch (layout) {
    case SplitLayout::twoColumns: {
        const qreal w = (width - g) / 2;
        return {{0, 0, w, height}, {w + g, 0, w, height}};
    }
    case SplitLayout::twoRows: {
        const qreal h = (height - g) / 2;
        return {{0, 0, width, h}, {0, h + g, width, h}};
    }
    case SplitLayout::threeColumns: {
        // Both gaps come off before dividing: a width of 36 gives columns of 10 at 0, 13 and 26.
        const qreal w = (width - 2 * g) / 3;
        return {{0, 0, w, height}, {w + g, 0, w, height}, {2 * (w + g), 0, w, height}};
    }
    case SplitLayout::leadingWithStack: {
        const qreal l = (width - g) * 0.6;
        // The stack takes what is left, so the right edge is met: a width of 53 splits into 30, a
        // gap of 3, and 20.
        const qreal r = width - l - g;
        const qreal h = (height - g) / 2;
        return {{0, 0, l, height}, {l + g, 0, r, h}, {l + g, h + g, r, h}};
    }
    }
    return {};
}

LayoutGlyph::LayoutGlyph(SplitLayout layout, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout) {
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName({});
}

void LayoutGlyph::setLayout(SplitLayout layout) {
    if (layout == m_layout)
        return;
    m_layout = layout;
    update();
}

void LayoutGlyph::paint(QPainter& painter, const QRectF& box, SplitLayout layout,
                        const QPalette& palette) {
    // The painter may belong to a caller, so its pen, brush and hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QVector<QRectF> rects = glyphRects(layout, box.width(), box.height());
    for (qsizetype i = 0; i < rects.size(); ++i) {
        painter.setBrush(i == 0 ? accent(palette) : withAlpha(secondary(palette), 0.42));
        painter.drawRoundedRect(rects[i].translated(box.topLeft()), glyphCornerRadius,
                                glyphCornerRadius);
    }
    painter.restore();
}

void LayoutGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_layout, palette());
}

} // namespace quadrel::ui
