#pragma once

#include "split/Rect.h"

#include <QList>

namespace quadrel {

/// One screen: its whole frame and its usable area (without panels and docks),
/// both in global top-left coordinates.
struct ScreenGeometry {
    Rect frame;
    Rect visibleFrame;

    friend bool operator==(const ScreenGeometry&, const ScreenGeometry&) = default;
};

/// The screens of the desktop. Main thread only.
class ScreenProviding {
public:
    virtual ~ScreenProviding() = default;

    /// The screens as the platform lists them, the primary one first; read anew at every call.
    virtual QList<ScreenGeometry> screens() const = 0;
};

} // namespace quadrel
