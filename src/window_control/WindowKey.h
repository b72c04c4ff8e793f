#pragma once

#include <QHashFunctions>

#include <cstddef>
#include <cstdint>

namespace quadrel {

/// What makes two sightings of a window the same window: its process and the
/// platform's hash of its accessibility element.
struct WindowKey {
    std::int32_t processIdentifier = 0;
    std::size_t accessibilityHash = 0;

    friend bool operator==(const WindowKey&, const WindowKey&) = default;
};

inline size_t qHash(const WindowKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.processIdentifier, key.accessibilityHash);
}

} // namespace quadrel
