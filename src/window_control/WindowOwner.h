#pragma once

#include "platform/WindowInfo.h"

#include <QString>

#include <cstdint>

namespace quadrel {

/// Whom a window belonged to when it was seen. The desktop hands a window's
/// identifier to a new window once the old one is gone (X reuses the ids of a
/// client that quit), so the identifier alone may later name a stranger.
struct WindowOwner {
    /// Owner names come from other applications: what is kept of them is bounded.
    static constexpr qsizetype maximumIdLength = 256;

    std::int32_t processIdentifier = 0;
    QString applicationId;

    static WindowOwner of(const WindowInfo& window) {
        return {window.processIdentifier, window.applicationId.left(maximumIdLength)};
    }

    friend bool operator==(const WindowOwner&, const WindowOwner&) = default;
};

} // namespace quadrel
