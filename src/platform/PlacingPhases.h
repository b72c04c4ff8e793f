#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace quadrel {

/// What placing windows on a compositor went through, summed over every
/// placing that waited for frames: how often the frames were read while
/// waiting, and the time from each request to the compositor's answer that
/// it asked the clients for their frames, to every frame at its target (the
/// last time they all came there; counted only for placings where they did),
/// and to the answer. For the benches.
struct PlacingPhases {
    using Duration = std::chrono::steady_clock::duration;

    std::uint64_t placings = 0;
    std::uint64_t reads = 0;
    std::uint64_t reached = 0;
    Duration toApplied{};
    Duration toReached{};
    Duration toReported{};

    PlacingPhases& operator+=(const PlacingPhases& other) {
        placings += other.placings;
        reads += other.reads;
        reached += other.reached;
        toApplied += other.toApplied;
        toReached += other.toReached;
        toReported += other.toReported;
        return *this;
    }
    PlacingPhases operator-(const PlacingPhases& earlier) const {
        PlacingPhases d = *this;
        d.placings -= earlier.placings;
        d.reads -= earlier.reads;
        d.reached -= earlier.reached;
        d.toApplied -= earlier.toApplied;
        d.toReached -= earlier.toReached;
        d.toReported -= earlier.toReported;
        return d;
    }
    friend bool operator==(const PlacingPhases&, const PlacingPhases&) = default;
};

/// The phases of one placing, timed from its request, added to a shared sum
/// when it ends, whichever way it ends.
class PlacingTimer {
public:
    using Clock = std::chrono::steady_clock;

    PlacingTimer(PlacingPhases& sum, std::mutex& lock)
        : m_sum(sum)
        , m_lock(lock)
        , m_start(Clock::now()) {}
    ~PlacingTimer() {
        if (!m_counts)
            return;
        m_phases.placings = 1;
        m_phases.toReported = Clock::now() - m_start;
        const std::lock_guard guard(m_lock);
        m_sum += m_phases;
    }
    PlacingTimer(const PlacingTimer&) = delete;
    PlacingTimer& operator=(const PlacingTimer&) = delete;

    /// The compositor has asked the clients: from here on the placing counts.
    void applied() {
        m_counts = true;
        m_phases.toApplied = Clock::now() - m_start;
    }
    void read() { ++m_phases.reads; }
    /// Every frame stands at its target now (`at` when it came there).
    void reached(Clock::time_point at = Clock::now()) {
        m_phases.reached = 1;
        m_phases.toReached = at - m_start;
    }
    /// Every frame came to its target `since` the request.
    void reachedAfter(Clock::duration since) {
        m_phases.reached = 1;
        m_phases.toReached = since;
    }
    /// They have left their targets again.
    void left() {
        m_phases.reached = 0;
        m_phases.toReached = {};
    }

private:
    PlacingPhases& m_sum;
    std::mutex& m_lock;
    Clock::time_point m_start;
    bool m_counts = false;
    PlacingPhases m_phases;
};

} // namespace quadrel
