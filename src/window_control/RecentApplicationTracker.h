#pragma once

#include "model/RecentApplicationsProviding.h"
#include "platform/WindowSystem.h"

#include <QMetaObject>

namespace quadrel {

/// Remembers which ordinary applications were activated most recently, from
/// the window system's activation notices (never by polling). Main thread only.
class RecentApplicationTracker : public RecentApplicationsProviding {
public:
    static constexpr int maximumEntries = 20;

    /// Starts with the application of the active window and follows
    /// activations from then on.
    explicit RecentApplicationTracker(WindowSystem& windows);
    ~RecentApplicationTracker() override;
    RecentApplicationTracker(const RecentApplicationTracker&) = delete;
    RecentApplicationTracker& operator=(const RecentApplicationTracker&) = delete;

    QList<std::int32_t> processIdentifiers() const override { return m_processIdentifiers; }

    /// Puts the application of an ordinary window other than this program's at the front.
    void recordActivation(const WindowActivation& activation);

private:
    std::int32_t m_currentProcessIdentifier;
    QList<std::int32_t> m_processIdentifiers;
    QMetaObject::Connection m_observer;
};

} // namespace quadrel
