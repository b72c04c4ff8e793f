/*
 * Maps points, sizes and rectangles between the desktop's pixels and the toolkit's units, using a
 * list of screens fixed at construction. Each conversion picks a screen, then scales the offset
 * from that screen's corner, which is the same in both systems. A change of screens needs a new
 * object.
 */
#include "shell/DesktopPixels.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace quadrel {

DesktopPixels::DesktopPixels(QList<ScaledScreen> screens)
    : m_screens(std::move(screens)) {}

DesktopPixels DesktopPixels::ofToolkit() {
    QList<ScaledScreen> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect geometry = screen->geometry();
        // The toolkit keeps a screen's corner where the desktop has it and
        // scales only its extent.
        screens.append(
            {QRect(geometry.topLeft(), QSize(int(std::lround(geometry.width() * ratio)),
                                             int(std::lround(geometry.height() * ratio)))),
             ratio});
    }
    return DesktopPixels(std::move(screens));
}

// The pointer leads into m_screens and is valid only as long as this object. A point outside every
// frame gets the first screen; null means there are no screens.
const ScaledScreen* DesktopPixels::screenAt(QPoint desktop) const {
    for (const ScaledScreen& screen : m_screens)
        if (screen.frame.contains(desktop))
            return &screen;
    return m_screens.isEmpty() ? nullptr : &m_screens.front();
}

qreal DesktopPixels::ratioAt(QPoint desktop) const {
    const ScaledScreen* screen = screenAt(desktop);
    // A ratio of zero or less counts as 1, which keeps the divisions by it valid.
    return screen && screen->ratio > 0 ? screen->ratio : 1;
}

QSize DesktopPixels::toDesktop(QSize size, QPoint at) const {
    const qreal ratio = ratioAt(at);
    return {int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio))};
}

QPoint DesktopPixels::toToolkit(QPoint desktop) const {
    const ScaledScreen* screen = screenAt(desktop);
    if (!screen)
        return desktop;
    const qreal ratio = ratioAt(desktop);
    const QPoint corner = screen->frame.topLeft();
    // With a frame at (1920, 0) and ratio 2, the point (2920, 500) has the offset (1000, 500),
    // halved to (500, 250), and becomes (2420, 250).
    const QPoint offset = desktop - corner;
    return corner +
           QPoint(int(std::lround(offset.x() / ratio)), int(std::lround(offset.y() / ratio)));
}

QRect DesktopPixels::toDesktop(const QRect& toolkit) const {
    // The screen whose toolkit extent holds the rectangle's corner.
    for (const ScaledScreen& screen : m_screens) {
        const qreal ratio = screen.ratio > 0 ? screen.ratio : 1;
        const QRect extent(screen.frame.topLeft(),
                           QSize(int(std::lround(screen.frame.width() / ratio)),
                                 int(std::lround(screen.frame.height() / ratio))));
        if (!extent.contains(toolkit.topLeft()))
            continue;
        // The same screen backwards: (2420, 250) sized 24 by 24 becomes (2920, 500) sized 48 by
        // 48.
        const QPoint offset = toolkit.topLeft() - extent.topLeft();
        return {extent.topLeft() + QPoint(int(std::lround(offset.x() * ratio)),
                                          int(std::lround(offset.y() * ratio))),
                QSize(int(std::lround(toolkit.width() * ratio)),
                      int(std::lround(toolkit.height() * ratio)))};
    }
    // Here there is no fallback to the first screen: a corner outside every extent leaves the
    // rectangle unscaled.
    return toolkit;
}

} // namespace quadrel
