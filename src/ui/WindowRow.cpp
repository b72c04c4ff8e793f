/*
 * Draws one window of the picker as a button and keeps its text, badge and accessible name in step
 * with the data it is given. Both setters compare new values with the stored ones and schedule a
 * repaint only on a visible difference; painting then works purely from the stored members, the
 * hover flag and the widget's state. Up and Down leave the row as a signal carrying a step, since
 * a row does not know its neighbours.
 */
#include "ui/WindowRow.h"

#include "ui/ApplicationIconCache.h"
#include "ui/Style.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace quadrel::ui {

namespace {
constexpr int horizontalMargin = 10;
constexpr int verticalMargin = 7;
constexpr int iconSide = 28;
constexpr int spacing = 11;
constexpr int badgeSize = 22;
constexpr int minimumSpacer = 8;
constexpr qreal cornerRadius = 9;
// Titles longer than this are cut before drawing; the row shows far less.
constexpr qsizetype maximumTitleLength = 512;
} // namespace

// Cutting comes first, so trimming and the character scan handle at most 512 characters however
// long the title is. Replacement is one for one: "a\nb" becomes "a b", which keeps the drawn text
// on one line.
QString displayTitle(const WindowDescriptor& window) {
    QString title = window.title.left(maximumTitleLength).trimmed();
    for (QChar& c : title) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return title.isEmpty() ? window.applicationName : title;
}

WindowRow::WindowRow(const WindowDescriptor& window, std::optional<int> selectionNumber,
                     ApplicationIconCache& icons, QWidget* parent)
    : QAbstractButton(parent)
    , m_window(window)
    , m_displayTitle(displayTitle(window))
    , m_selectionNumber(selectionNumber)
    , m_icons(icons) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Derived from the id once; setWindow does not renew it, so a row has to stay with the same
    // window id for its lifetime.
    setObjectName(QStringLiteral("window-") + window.id.toString(QUuid::WithoutBraces).toUpper());
    updateAccessibility();
}

void WindowRow::setWindow(const WindowDescriptor& window) {
    const QString title = displayTitle(window);
    // Compared before m_window is overwritten below, otherwise the old values would be gone. The
    // title is compared in its displayed form, so a change past the cut does not count.
    const bool changed = window.applicationName != m_window.applicationName ||
                         title != m_displayTitle || window.icon != m_window.icon;
    // Stored even when nothing visible changed, so that undrawn values such as the frame stay
    // current.
    m_window = window;
    if (!changed)
        return;
    m_displayTitle = title;
    updateAccessibility();
    update();
}

void WindowRow::setSelectionNumber(std::optional<int> number) {
    if (number == m_selectionNumber)
        return;
    m_selectionNumber = number;
    updateAccessibility();
    update();
}

void WindowRow::updateAccessibility() {
    setAccessibleName(m_window.applicationName + QStringLiteral(", ") + m_displayTitle);
    setAccessibleDescription(m_selectionNumber ? tr("Slot %1").arg(*m_selectionNumber)
                                               : tr("Not selected"));
}

QSize WindowRow::sizeHint() const {
    const int nameHeight = QFontMetrics(styledFont(TextStyle::itemTitle, QFont::Medium)).height();
    const int titleHeight = QFontMetrics(styledFont(TextStyle::detail)).height();
    // The tallest of icon, badge and text block decides. With font heights 15 and 13 the text
    // needs 15 + 2 + 13 = 30, more than the icon's 28, and the row becomes 14 + 30 = 44 high.
    const int content = std::max({iconSide, badgeSize, nameHeight + 2 + titleHeight});
    return {300, verticalMargin * 2 + content};
}

QSize WindowRow::minimumSizeHint() const {
    // 28 + 22 + 20 + 22 = 92 wide. At that width paintEvent has 60 - 8 - 49 = 3 pixels left for
    // text, so the texts are all but gone while icon and badge still fit.
    return {iconSide + badgeSize + 2 * horizontalMargin + 2 * spacing, sizeHint().height()};
}

void WindowRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    // Inset by one pixel because the focus ring's pen is two wide and centred on this outline;
    // without it the outer half would be clipped.
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);

    // Selection wins over hover, so the two tints never stack. The ring is drawn afterwards and
    // can appear over either.
    if (m_selectionNumber) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(accent(colors), 0.10));
        painter.drawRoundedRect(shape, cornerRadius, cornerRadius);
    } else if (m_hovered && isEnabled()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(secondary(colors), 0.07));
        painter.drawRoundedRect(shape, cornerRadius, cornerRadius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(accent(colors), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shape, cornerRadius, cornerRadius);
    }

    // Icon.
    const int centerY = height() / 2;
    const QPixmap icon = m_icons.pixmap(m_window.icon, iconSide, devicePixelRatioF());
    // The pixmap is requested for the screen's pixel ratio, so centring needs its logical size: 56
    // pixels at ratio 2 count as 28.
    const QSizeF iconDrawn = icon.deviceIndependentSize();
    painter.drawPixmap(QPointF(horizontalMargin + (iconSide - iconDrawn.width()) / 2,
                               centerY - iconDrawn.height() / 2),
                       icon);

    // Badge.
    const QRectF badge(width() - horizontalMargin - badgeSize, centerY - badgeSize / 2.0, badgeSize,
                       badgeSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_selectionNumber ? accent(colors) : withAlpha(secondary(colors), 0.12));
    painter.drawEllipse(badge);
    if (m_selectionNumber) {
        painter.setFont(styledFont(TextStyle::smallDetail, QFont::Bold));
        painter.setPen(onAccent(colors));
        painter.drawText(badge, Qt::AlignCenter, QLocale().toString(*m_selectionNumber));
    }

    // Texts.
    const int textLeft = horizontalMargin + iconSide + spacing;
    // In a row 300 wide the badge starts at 268, which leaves 268 - 8 - 49 = 211. The clamp keeps
    // a very narrow row from passing a negative width to eliding and drawing.
    const int textWidth = std::max(0, static_cast<int>(badge.left()) - minimumSpacer - textLeft);
    const QFont nameFont = styledFont(TextStyle::itemTitle, QFont::Medium);
    const QFont titleFont = styledFont(TextStyle::detail);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics titleMetrics(titleFont);
    const int block = nameMetrics.height() + 2 + titleMetrics.height();
    const int top = centerY - block / 2;
    // An enabled row uses the Active colours even while its top-level window is inactive.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;

    painter.setFont(nameFont);
    painter.setPen(colors.color(group, QPalette::WindowText));
    painter.drawText(QRect(textLeft, top, textWidth, nameMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(m_window.applicationName, Qt::ElideRight, textWidth));
    painter.setFont(titleFont);
    painter.setPen(secondary(colors));
    painter.drawText(
        QRect(textLeft, top + nameMetrics.height() + 2, textWidth, titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(m_displayTitle, Qt::ElideMiddle, textWidth));
}

void WindowRow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        emit moveFocusRequested(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        // Returns before the base class, which has its own arrow key handling and would move the
        // focus as well. Other keys, Space included, still reach it.
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void WindowRow::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WindowRow::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quadrel::ui
