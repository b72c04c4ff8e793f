/*
 * Paints a filled button whose label gives way to a spinner while it is busy, and provides the
 * spinner drawing for other widgets. SpinnerClock holds the busy flag and the angle, and its
 * callback requests a repaint in which paintEvent reads both. The text stays set while busy, so
 * sizeHint does not change and the button keeps its size.
 */
#include "ui/ProminentButton.h"

#include "ui/SpinnerClock.h"

#include "ui/Style.h"

#include <QPainter>

namespace quadrel::ui {

void paintSpinner(QPainter& painter, const QRectF& box, int angle, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is an eighth of the box but at least 1.5: a 14 wide box gives 1.75, an 8 wide box
    // gives 1.5.
    const qreal pen = std::max(1.5, box.width() / 8);
    painter.setPen(QPen(withAlpha(color, 0.25), pen));
    painter.setBrush(Qt::NoBrush);
    // Strokes are centred on the path, so half the pen width is taken off each side to keep the
    // ring inside the box.
    const QRectF circle = box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter.drawEllipse(circle);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counterclockwise. The negated start makes a
    // growing angle turn clockwise: angle 30 starts at -480 and spans 1600, which is 100 degrees.
    painter.drawArc(circle, -angle * 16, 100 * 16);
    painter.restore();
}

ProminentButton::ProminentButton(const QString& text, Size size, QWidget* parent)
    : QPushButton(text, parent)
    , m_size(size)
    , m_spinner(new SpinnerClock(this, [this] { update(); })) {
    setCursor(Qt::PointingHandCursor);
    if (size == Size::small)
        setFont(styledFont(TextStyle::detail, QFont::DemiBold));
    else
        setFont(styledFont(TextStyle::body, QFont::DemiBold));
}

bool ProminentButton::isBusy() const {
    return m_spinner->isBusy();
}

void ProminentButton::setBusy(bool busy) {
    // Returning early leaves a running spinner alone when the same state is set again.
    if (busy == m_spinner->isBusy())
        return;
    m_spinner->setBusy(busy);
    update();
}

void ProminentButton::setMinimumLabelWidth(int width) {
    m_minimumLabelWidth = width;
    updateGeometry();
}

QSize ProminentButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int padding = m_size == Size::small ? 10 : (m_size == Size::large ? 22 : 14);
    const int vertical = m_size == Size::small ? 3 : (m_size == Size::large ? 8 : 5);
    // The minimum applies to the label without its padding. For a regular button with a minimum of
    // 48 and a text 30 wide, the width is 48 + 2 * 14 = 76.
    const int label = std::max(m_minimumLabelWidth, metrics.horizontalAdvance(text()));
    return {label + 2 * padding, metrics.height() + 2 * vertical};
}

QSize ProminentButton::minimumSizeHint() const {
    return sizeHint();
}

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(shape.height() / 2, 7.0);
    QColor fill = accent(colors);
    // Disabled is tested before pressed and apart from busy, so a button that is both busy and
    // disabled shows the grey fill with a spinner in the secondary colour.
    if (!isEnabled())
        fill = withAlpha(secondary(colors), 0.22);
    else if (isDown())
        fill = fill.darker(115);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(withAlpha(colors.color(QPalette::WindowText), 0.55), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shape.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    }
    const QColor textColor = isEnabled() ? onAccent(colors) : secondary(colors);
    if (m_spinner->isBusy()) {
        // Leaves 4 pixels above and below, up to a side of 16: a height of 20 gives 12, a height
        // of 30 gives 16.
        const qreal side = std::min<qreal>(height() - 8, 16);
        paintSpinner(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                     m_spinner->angle(), textColor);
        return;
    }
    painter.setPen(textColor);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quadrel::ui
