#pragma once

#include "split/Rect.h"
#include "split/WindowDescriptor.h"
#include "window_control/AXElement.h"

#include <QString>

namespace quadrel {

/// A listed window: what the model was given, and the element behind it.
struct WindowRecord {
    WindowDescriptor descriptor;
    AXElementHandle element;
};

/// A frame saved before an arrangement, for undo.
struct UndoRecord {
    QString applicationName;
    AXElementHandle element;
    Rect frame;

    friend bool operator==(const UndoRecord&, const UndoRecord&) = default;
};

} // namespace quadrel
