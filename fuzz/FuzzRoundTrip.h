#pragma once

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

namespace quadrel::fuzz {

/// Stops the run when what was read could not be written and read back the
/// same: a store would otherwise change or lose data on its next write.
inline void requireSameBytes(const QByteArray& first, const QByteArray& second, const char* what) {
    if (first == second)
        return;
    std::fprintf(stderr, "%s changed on a round trip:\n%s\n%s\n", what, first.constData(),
                 second.constData());
    std::abort();
}

inline void require(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace quadrel::fuzz
