/*
 * Draws a fallback icon at several pixel sizes from one design and passes it to the icon theme
 * lookup, which returns it only when the theme has no icon of that name.
 */
#include "shell/AppIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace quadrel {

namespace {

QPixmap drawnIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read while drawing, so an icon already made keeps its colour when the palette changes later.
    const QColor ink = QGuiApplication::palette().color(QPalette::Highlight);
    // The design sits on a grid of 16 by 16 units. At size 32 a unit is 2 pixels, so the outline
    // starts at (3, 5) and measures 26 by 22.
    const qreal unit = size / 16.0;
    const QRectF outline(unit * 1.5, unit * 2.5, unit * 13, unit * 11);
    painter.setPen(QPen(ink, unit * 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, unit * 1.5, unit * 1.5);
    painter.setBrush(ink);
    painter.setPen(Qt::NoPen);
    // The left half filled, the right half open: two windows side by side.
    painter.drawRoundedRect(QRectF(outline.left() + unit * 1.6, outline.top() + unit * 1.6,
                                   outline.width() / 2 - unit * 2.2, outline.height() - unit * 3.2),
                            unit * 0.6, unit * 0.6);
    painter.drawRect(
        QRectF(outline.center().x() - unit * 0.3, outline.top(), unit * 0.6, outline.height()));
    return pixmap;
}

} // namespace

QIcon appIcon() {
    QIcon drawn;
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        drawn.addPixmap(drawnIcon(size));
    return QIcon::fromTheme(QStringLiteral(QUADREL_APP_ID), drawn);
}

} // namespace quadrel
