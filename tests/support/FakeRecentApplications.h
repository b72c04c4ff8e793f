#pragma once

#include "window_control/RecentApplicationsProviding.h"

namespace quadrel::test {

/// A fixed list of recently activated applications.
class FakeRecentApplications : public RecentApplicationsProviding {
public:
    QList<std::int32_t> recent;

    QList<std::int32_t> processIdentifiers() const override { return recent; }
};

} // namespace quadrel::test
