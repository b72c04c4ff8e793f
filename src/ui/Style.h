#pragma once

#include <QColor>
#include <QFont>

class QPalette;
class QWidget;

namespace quadrel::ui {

/// The text styles by role, as sizes and weights relative to the application font.
enum class TextStyle {
    /// The title of a dialog (About, Save Split).
    dialogTitle,
    /// The title of a whole view that stands in for the picker's lists.
    viewTitle,
    /// The picker's own title; demi-bold unless asked otherwise.
    panelTitle,
    /// The title of a group of rows.
    groupTitle,
    /// The name on a row (a window's application, a saved split).
    itemTitle,
    body,
    /// Secondary lines: subtitles, notes, status, a row's second line.
    detail,
    /// The smallest text: badges and fine print.
    smallDetail,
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
