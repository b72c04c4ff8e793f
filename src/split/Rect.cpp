/*
 * Computes the overlap of rectangles and formats them as text; the debug operator prints through
 * toString.
 */
#include "split/Rect.h"

#include <algorithm>

namespace quadrel {

Rect Rect::intersected(const Rect& other) const {
    const double l = std::max(left(), other.left());
    const double t = std::max(top(), other.top());
    const double r = std::min(right(), other.right());
    const double b = std::min(bottom(), other.bottom());
    // Rectangles that merely share an edge have r equal to l and count as not meeting; this also
    // keeps negative sizes out.
    if (!(r > l) || !(b > t))
        return {};
    return {l, t, r - l, b - t};
}

QString toString(const Rect& rect) {
    // Twelve significant digits in 'g' format print 1920 as "1920" and 0.5 as "0.5", without
    // trailing zeros.
    return QStringLiteral("%1,%2,%3,%4")
        .arg(rect.x, 0, 'g', 12)
        .arg(rect.y, 0, 'g', 12)
        .arg(rect.width, 0, 'g', 12)
        .arg(rect.height, 0, 'g', 12);
}

QDebug operator<<(QDebug debug, const Rect& rect) {
    QDebugStateSaver saver(debug);
    debug.nospace() << "Rect(" << toString(rect) << ')';
    return debug;
}

} // namespace quadrel
