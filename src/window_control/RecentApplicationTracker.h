#pragma once

#include "model/RecentApplicationsProviding.h"
#include "platform/ApplicationWorkspace.h"

#include <QMetaObject>

namespace quadrel {

/// Remembers which ordinary applications were activated most recently, from
/// the workspace's activation notices (never by polling). Main thread only.
class RecentApplicationTracker : public RecentApplicationsProviding {
public:
    static constexpr int maximumEntries = 20;

    /// Starts with the frontmost application and follows activations from then on.
    explicit RecentApplicationTracker(ApplicationWorkspace& workspace);
    ~RecentApplicationTracker() override;
    RecentApplicationTracker(const RecentApplicationTracker&) = delete;
    RecentApplicationTracker& operator=(const RecentApplicationTracker&) = delete;

    QList<std::int32_t> processIdentifiers() const override { return m_processIdentifiers; }

    /// Puts an ordinary application other than this program at the front.
    void recordActivation(const RunningApplication& application);

private:
    std::int32_t m_currentProcessIdentifier;
    QList<std::int32_t> m_processIdentifiers;
    QMetaObject::Connection m_observer;
};

} // namespace quadrel
