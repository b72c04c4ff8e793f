#pragma once

#include "platform/Screens.h"
#include "split/Rect.h"

#include <QList>

#include <optional>

namespace quadrel {

/// One screen at the moment it was looked at: its whole frame and its usable
/// area, in the global top-left coordinates windows use. Never stored.
using ScreenSnapshot = ScreenGeometry;

/// Every screen, in the order the desktop lists them.
QList<ScreenSnapshot> captureScreens(const Screens& screens);

/// The usable area of the screen that shows the largest part of `frame`; ties
/// go to the screen listed first, and a frame on no screen gets the first one.
/// None only when there is no screen.
std::optional<Rect> visibleFrameForWindow(const Rect& frame, const QList<ScreenSnapshot>& screens);

} // namespace quadrel
