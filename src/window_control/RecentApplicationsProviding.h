#pragma once

#include <QList>

#include <cstdint>

namespace quadrel {

/// The recently activated ordinary applications. Main thread only.
class RecentApplicationsProviding {
public:
    virtual ~RecentApplicationsProviding() = default;

    /// Process identifiers, most recently activated first; never the same one
    /// twice and never this program's own process.
    virtual QList<std::int32_t> processIdentifiers() const = 0;
};

} // namespace quadrel
