#pragma once

#include "platform/ApplicationIcon.h"
#include "split/Rect.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace quadrel {

/// One eligible window, as window discovery found it. Identified by `id`,
/// which stays the same for the same window for the rest of the run; it has
/// no equality of its own.
struct WindowDescriptor {
    QUuid id;
    std::int32_t processIdentifier = 0;
    QString applicationName;
    /// The owning application's identifier; a window without one cannot go
    /// into a saved recipe, the remembered last split or a suggestion.
    std::optional<QString> applicationId;
    QString title;
    SharedApplicationIcon icon;
    /// The frame when discovered, top-left origin, y downward, in logical pixels.
    Rect frame;
    /// The window was its application's focused window when discovered.
    bool isFocused = false;
};

} // namespace quadrel
