/*
 * Derives the interface's fonts from the application font and its colours from a given palette.
 * Fonts go through scaleOf for their relative size, while the error and success colours go through
 * isDark to pick a shade. Nothing is cached: a font or colour is a snapshot, so callers that store
 * one must ask again after a change.
 */
#include "ui/Style.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace quadrel::ui {

namespace {

double scaleOf(TextStyle style) {
    switch (style) {
    case TextStyle::dialogTitle:
        return 1.32;
    case TextStyle::viewTitle:
        return 1.16;
    case TextStyle::panelTitle:
    case TextStyle::body:
        return 1.0;
    case TextStyle::itemTitle:
        return 0.93;
    case TextStyle::groupTitle:
        return 0.88;
    case TextStyle::detail:
        return 0.82;
    case TextStyle::smallDetail:
        return 0.78;
    }
    return 1.0;
}

} // namespace

QFont styledFont(TextStyle style, QFont::Weight weight) {
    QFont result = QApplication::font();
    // pointSizeF is -1 for a font sized in pixels, so 10 points stands in as the base.
    const double base = result.pointSizeF() > 0 ? result.pointSizeF() : 10.0;
    // Keeps small text at 7 points or more: an 8-point base times 0.78 gives 6.24 and is raised to
    // 7, while a 10-point base gives 7.8 and stays.
    result.setPointSizeF(std::max(7.0, base * scaleOf(style)));
    // Normal is also the default argument, so a panel title can't be given normal weight through
    // this function.
    if (style == TextStyle::panelTitle && weight == QFont::Normal)
        weight = QFont::DemiBold;
    result.setWeight(weight);
    return result;
}

void applyFont(QWidget* widget, TextStyle style, QFont::Weight weight) {
    widget->setFont(styledFont(style, weight));
}

bool isDark(const QPalette& palette) {
    // Lightness runs from 0 to 255, so this splits the range in half.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor secondary(const QPalette& palette) {
    // Opaque, so that callers can apply their own opacity.
    const QColor text = palette.color(QPalette::PlaceholderText);
    const QColor window = palette.color(QPalette::Window);
    // Mixes text over window by the text's alpha: black at 0.5 on white becomes an opaque mid
    // grey.
    const float a = text.alphaF();
    return QColor::fromRgbF(text.redF() * a + window.redF() * (1 - a),
                            text.greenF() * a + window.greenF() * (1 - a),
                            text.blueF() * a + window.blueF() * (1 - a));
}

QColor accent(const QPalette& palette) {
    return palette.color(QPalette::Highlight);
}

QColor onAccent(const QPalette& palette) {
    return palette.color(QPalette::HighlightedText);
}

QColor errorRed(const QPalette& palette) {
    return isDark(palette) ? QColor(0xff, 0x6b, 0x60) : QColor(0xc0, 0x1c, 0x1c);
}

QColor successGreen(const QPalette& palette) {
    return isDark(palette) ? QColor(0x5f, 0xd3, 0x6b) : QColor(0x1b, 0x7f, 0x2e);
}

QColor withAlpha(QColor color, double opacity) {
    // Multiplies the alpha the colour already has: 0.5 with an opacity of 0.5 gives 0.25.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // Labels draw with WindowText and text-entry widgets with Text, so both are set. The colour is
    // fixed from then on, unlike the role chosen in makeSecondary.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

void makeSecondary(QWidget* widget) {
    widget->setForegroundRole(QPalette::PlaceholderText);
}

} // namespace quadrel::ui
