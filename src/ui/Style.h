#pragma once

#include <QColor>
#include <QFont>

class QPalette;
class QWidget;

namespace quadrel::ui {

/// The named text styles, as sizes and weights relative to the application font.
enum class TextStyle {
    title2,
    title3,
    headline,
    subheadline,
    callout,
    body,
    caption,
    caption2,
};

/// The font of a named style, from the application font.
QFont styledFont(TextStyle style, QFont::Weight weight = QFont::Normal);
/// Gives a widget the font of a named style.
void applyFont(QWidget* widget, TextStyle style, QFont::Weight weight = QFont::Normal);

/// Muted text: the palette's placeholder text.
QColor secondary(const QPalette& palette);
/// The accent, the palette's highlight.
QColor accent(const QPalette& palette);
/// Text on the accent.
QColor onAccent(const QPalette& palette);
/// Red for errors, readable on the palette's background, light or dark.
QColor errorRed(const QPalette& palette);
/// Green for good news, readable on the palette's background.
QColor successGreen(const QPalette& palette);
/// Whether the palette has a dark window background.
bool isDark(const QPalette& palette);
/// `color` with the given opacity (0…1).
QColor withAlpha(QColor color, double opacity);

/// Colours a label's text (the secondary colour, red, …) through its palette.
void setTextColor(QWidget* widget, const QColor& color);
/// Draws a widget's text in the secondary colour; follows palette changes.
void makeSecondary(QWidget* widget);

} // namespace quadrel::ui
