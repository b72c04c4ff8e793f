#pragma once

#include "split/Rect.h"

#include <QList>
#include <QObject>

namespace quadrel {

/// One monitor: its whole frame and its usable area (without panels and
/// docks), both in global top-left coordinates.
struct ScreenGeometry {
    Rect frame;
    Rect visibleFrame;

    friend bool operator==(const ScreenGeometry&, const ScreenGeometry&) = default;
};

/// The monitors of the desktop. Main thread only.
class Screens : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Screens() override = default;

    /// The monitors with their usable areas, the primary one first.
    virtual QList<ScreenGeometry> screens() const = 0;

signals:
    /// Monitors or usable areas changed: screens() answers anew.
    void screensChanged();
};

} // namespace quadrel
