#pragma once

#include "platform/WindowInfo.h"
#include "split/Rect.h"
#include "split/WindowDescriptor.h"
#include "split/WindowRecords.h"

#include <QString>

namespace quadrel {

/// A listed window: what the model was given, and the window behind it.
struct WindowRecord {
    WindowDescriptor descriptor;
    WindowId window = 0;
};

/// A window to place.
using PlacementTarget = WindowFrameTarget<WindowId>;

/// A frame saved before an arrangement, for undo, with the states (maximized,
/// full screen, shaded) the window is to get back once it stands there again.
struct UndoRecord {
    QString applicationName;
    WindowId window = 0;
    Rect frame;
    WindowState state;
    SizeConstraints constraints;

    friend bool operator==(const UndoRecord&, const UndoRecord&) = default;
};

} // namespace quadrel
