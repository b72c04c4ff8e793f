#pragma once

#include "model/RecentApplicationsProviding.h"
#include "platform/WindowSystem.h"

#include <QMetaObject>
#include <QObject>

#include <future>
#include <memory>

namespace quadrel {

/// Remembers which ordinary applications were activated most recently, from
/// the window system's activation notices (never by polling). Main thread
/// only; it never waits on the window system itself.
class RecentApplicationTracker : public RecentApplicationsProviding {
public:
    static constexpr int maximumEntries = 20;

    /// Follows activations from now on, and asks off this thread which window
    /// is active: its application comes after any activated meanwhile.
    explicit RecentApplicationTracker(WindowSystem& windows);
    /// Waits for the first question to the window system to end.
    ~RecentApplicationTracker() override;
    RecentApplicationTracker(const RecentApplicationTracker&) = delete;
    RecentApplicationTracker& operator=(const RecentApplicationTracker&) = delete;

    QList<std::int32_t> processIdentifiers() const override { return m_processIdentifiers; }

    /// Puts the application of an ordinary window other than this program's at the front.
    void recordActivation(const WindowActivation& activation);

private:
    void recordFirstActive(const WindowActivation& activation);
    bool isCounted(const WindowActivation& activation) const;

    std::int32_t m_currentProcessIdentifier;
    QList<std::int32_t> m_processIdentifiers;
    QMetaObject::Connection m_observer;
    /// Where the answer to the first question comes back; gone with the tracker.
    std::unique_ptr<QObject> m_answers = std::make_unique<QObject>();
    std::future<void> m_firstRead;
};

} // namespace quadrel
