#pragma once

#include <QDebug>
#include <QString>

namespace quadrel {

/// A rectangle in the desktop's logical pixels (X11 pixels, or a Wayland
/// compositor's layout coordinates): (x, y) is the top-left corner, y grows downward.
/// Equality is exact, unlike QRectF's fuzzy comparison: frames are whole
/// numbers once they leave the layout engine, and verification compares them.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }

    /// The overlapping part of two rectangles; empty (zero size) when they do not meet.
    Rect intersected(const Rect& other) const;
    double area() const { return isEmpty() ? 0 : width * height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

/// "x,y,w,h" with whole numbers where the values are whole; for logs and diagnostics.
QString toString(const Rect& rect);
QDebug operator<<(QDebug debug, const Rect& rect);

} // namespace quadrel
