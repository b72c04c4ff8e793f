#pragma once

#include <QCoreApplication>

#include <cstdint>

namespace quadrel {

/// This program's process, whose windows Quadrel never lists, hides or records.
inline std::int32_t ownProcess() {
    return static_cast<std::int32_t>(QCoreApplication::applicationPid());
}

} // namespace quadrel
