#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace quadrel {

/// Counts the extension's notices that a window moved, was resized or
/// closed, as they are delivered on the window system's thread, so that a
/// placing on another thread can wait for the next one. A wait on the
/// delivering thread itself sees none come and ends at its time.
class GnomeWindowNotices {
public:
    using Clock = std::chrono::steady_clock;

    /// A notice came.
    void notice();
    /// How many notices have come so far.
    std::uint64_t count() const;
    /// Waits until more than `seen` notices have come, or until `wake`;
    /// how many have come then.
    std::uint64_t waitForNotice(std::uint64_t seen, Clock::time_point wake) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::uint64_t m_count = 0;
};

} // namespace quadrel
