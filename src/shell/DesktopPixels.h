#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

namespace quadrel {

/// One screen as the desktop measures it (its frame in the desktop's pixels)
/// and the scale the toolkit draws it at (its device pixel ratio).
struct ScaledScreen {
    QRect frame;
    qreal ratio = 1;

    friend bool operator==(const ScaledScreen&, const ScaledScreen&) = default;
};

/// Converts between the desktop's coordinates (X11 pixels) and the toolkit's
/// device-independent pixels, screen by screen. A screen keeps its top-left
/// corner in both; what lies beyond it is divided by the screen's ratio. Every
/// placement of Quadrel's own windows computed in the desktop's pixels goes
/// through here before it reaches the toolkit.
class DesktopPixels {
public:
    explicit DesktopPixels(QList<ScaledScreen> screens = {});
    /// The toolkit's screens as they are now.
    static DesktopPixels ofToolkit();

    /// The ratio of the screen that holds the desktop point; else of the
    /// first screen; 1 without screens.
    qreal ratioAt(QPoint desktop) const;
    /// A size in device-independent pixels, in the desktop's pixels at that point.
    QSize toDesktop(QSize size, QPoint at) const;
    /// A desktop point in the toolkit's coordinates.
    QPoint toToolkit(QPoint desktop) const;
    /// A rectangle the toolkit reports (a tray icon's), in the desktop's pixels.
    QRect toDesktop(const QRect& toolkit) const;

private:
    const ScaledScreen* screenAt(QPoint desktop) const;

    QList<ScaledScreen> m_screens;
};

/// Where the current conversion comes from (the toolkit's screens; a fixed one in tests).
using DesktopPixelsSource = std::function<DesktopPixels()>;

} // namespace quadrel
