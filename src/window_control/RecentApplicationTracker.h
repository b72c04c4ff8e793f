#pragma once

#include "platform/WindowSystem.h"
#include "window_control/RecentApplicationsProviding.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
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
    /// `ownProcess` is this program, never recorded.
    RecentApplicationTracker(WindowSystem& windows, std::int32_t ownProcess);
    /// Waits for the first question to the window system to end.
    ~RecentApplicationTracker() override;
    RecentApplicationTracker(const RecentApplicationTracker&) = delete;
    RecentApplicationTracker& operator=(const RecentApplicationTracker&) = delete;

    QList<std::int32_t> processIdentifiers() const override { return m_processIdentifiers; }

    /// Puts the application of an ordinary window other than this program's at the front.
    void recordActivation(const WindowActivation& activation);

    /// Runs `then` once the first question has its answer (or gave up): at
    /// once when it has. What lists applications before would list them in
    /// an order that changes under the person's eyes.
    void whenStarted(std::function<void()> then);

private:
    void firstActiveRead(std::optional<WindowActivation> activation);
    bool isCounted(const WindowActivation& activation) const;

    std::int32_t m_ownProcess;
    QList<std::int32_t> m_processIdentifiers;
    QMetaObject::Connection m_observer;
    bool m_started = false;
    std::vector<std::function<void()>> m_waiting;
    /// Where the answer to the first question comes back; gone with the tracker.
    std::unique_ptr<QObject> m_answers = std::make_unique<QObject>();
    std::future<void> m_firstRead;
};

} // namespace quadrel
