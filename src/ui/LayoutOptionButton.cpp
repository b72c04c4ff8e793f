/*
 * Draws one selectable layout as a glyph above its short name. Selection is the button's own
 * checked state, so setSelected and a click both end in setChecked, and paintEvent reads isChecked
 * to pick the tint and font weight. sizeHint and paintEvent share the size constants above them,
 * so a change to the vertical arrangement has to be made in both.
 */
#include "ui/LayoutOptionButton.h"

#include "ui/LayoutGlyph.h"
#include "ui/LayoutLabels.h"
#include "ui/Style.h"

#include <QPainter>

namespace quadrel::ui {

namespace {
constexpr QSize glyphSize(46, 32);
constexpr int verticalMargin = 10;
constexpr int spacing = 7;
constexpr qreal cornerRadius = 13;
} // namespace

LayoutOptionButton::LayoutOptionButton(SplitLayout layout, QWidget* parent)
    : QAbstractButton(parent)
    , m_layout(layout) {
    setCheckable(true);
    // The buttons do not uncheck each other. LayoutPicker keeps the choice exclusive by calling
    // setSelected on each of its buttons.
    setAutoExclusive(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setText(layoutShortName(layout));
    setAccessibleName(layoutTitle(layout));
    setToolTip(layoutTitle(layout));
    setObjectName(QStringLiteral("layout-") + storedText(layout));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click always selects; it never unchecks.
    connect(this, &QAbstractButton::clicked, this, [this] { setChecked(true); });
}

void LayoutOptionButton::setSelected(bool selected) {
    if (selected != isChecked())
        setChecked(selected);
}

QSize LayoutOptionButton::sizeHint() const {
    // Measured in the heavier weight of the selected state, so that selecting a button does not
    // make its name outgrow the width reserved for it.
    const QFontMetrics metrics(styledFont(TextStyle::detail, QFont::DemiBold));
    // The width is at least 46 + 12 = 58. The height is 10 + 32 + 7 + 10 plus the font height, so
    // a 16 pixel font gives 75.
    return {std::max(glyphSize.width() + 12, metrics.horizontalAdvance(text()) + 12),
            verticalMargin * 2 + glyphSize.height() + spacing + metrics.height()};
}

QSize LayoutOptionButton::minimumSizeHint() const {
    return sizeHint();
}

void LayoutOptionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const bool selected = isChecked();
    // A one pixel pen is centred on its path, so the half pixel inset keeps the outline within the
    // widget and on whole pixels.
    const QRectF surface = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    painter.setPen(
        QPen(selected ? withAlpha(accent(colors), 0.5) : withAlpha(secondary(colors), 0.16), 1));
    painter.setBrush(selected ? withAlpha(accent(colors), 0.18)
                              : withAlpha(secondary(colors), underMouse() ? 0.16 : 0.10));
    painter.drawRoundedRect(surface, cornerRadius, cornerRadius);
    if (hasFocus()) {
        painter.setPen(QPen(accent(colors), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    }

    const QFont label = styledFont(TextStyle::detail, selected ? QFont::DemiBold : QFont::Normal);
    const QFontMetrics metrics(label);
    const int contentHeight = glyphSize.height() + spacing + metrics.height();
    // Glyph, gap and name are centred as one block, so spare height is split above and below when
    // a layout makes the button taller than its hint.
    const int top = (height() - contentHeight) / 2;
    const QRectF glyph((width() - glyphSize.width()) / 2.0, top, glyphSize.width(),
                       glyphSize.height());
    LayoutGlyph::paint(painter, glyph, m_layout, colors);

    painter.setFont(label);
    painter.setPen(
        colors.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect textRect(0, top + glyphSize.height() + spacing, width(), metrics.height());
    painter.drawText(textRect, Qt::AlignCenter,
                     metrics.elidedText(text(), Qt::ElideRight, width() - 4));
}

} // namespace quadrel::ui
