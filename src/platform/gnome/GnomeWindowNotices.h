#pragma once

#include <QDBusConnection>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <memory>

class QThread;

namespace quadrel {

/// Counts the extension's notices that a window moved, was resized or
/// closed, on a thread of its own: a thread that waits for the next one is
/// woken as it comes, whichever thread that is (the one the bus delivers to
/// may be the very one waiting).
class GnomeWindowNotices {
public:
    using Clock = std::chrono::steady_clock;

    explicit GnomeWindowNotices(const QDBusConnection& bus);
    ~GnomeWindowNotices();
    GnomeWindowNotices(const GnomeWindowNotices&) = delete;
    GnomeWindowNotices& operator=(const GnomeWindowNotices&) = delete;

    /// How many notices have come so far.
    std::uint64_t count() const;
    /// Waits until more than `seen` notices have come, or until `wake`;
    /// how many have come then.
    std::uint64_t waitForNotice(std::uint64_t seen, Clock::time_point wake) const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QThread> m_thread;
    QObject* m_receiver = nullptr;
};

} // namespace quadrel
