#pragma once

#include "platform/WindowInfo.h"
#include "split/Rect.h"
#include "window_control/WindowDescriptor.h"
#include "window_control/WindowOwner.h"
#include "window_control/WindowRecords.h"

#include <QString>

namespace quadrel {

/// A listed window: what the model was given, and the window behind it.
struct WindowRecord {
    WindowDescriptor descriptor;
    WindowId window = 0;
    WindowOwner owner;
};

/// A window to place, and whom it belonged to when it was listed.
struct PlacementTarget {
    QString applicationName;
    WindowId handle = 0;
    Rect destination;
    WindowOwner owner;

    friend bool operator==(const PlacementTarget&, const PlacementTarget&) = default;
};

/// A frame saved before an arrangement, for undo, with the states (maximized,
/// full screen, shaded) the window is to get back once it stands there again.
/// Undo moves the window only while it still belongs to `owner`.
struct UndoRecord {
    QString applicationName;
    WindowId window = 0;
    WindowOwner owner;
    Rect frame;
    WindowState state;
    SizeConstraints constraints;

    friend bool operator==(const UndoRecord&, const UndoRecord&) = default;
};

} // namespace quadrel
