#pragma once

#include "platform/WindowInfo.h"

#include <QHashFunctions>

#include <cstdint>

namespace quadrel {

/// What makes two sightings of a window the same window: its application's
/// process and the desktop's identifier of the window.
struct WindowKey {
    std::int32_t processIdentifier = 0;
    WindowId window = 0;

    friend bool operator==(const WindowKey&, const WindowKey&) = default;
};

inline size_t qHash(const WindowKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.processIdentifier, key.window);
}

} // namespace quadrel
