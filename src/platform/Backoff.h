#pragma once

#include <algorithm>
#include <chrono>

namespace quadrel {

/// The pauses between tries to reach something that went away: the first
/// pause, then each twice the last, up to the longest; the first again once
/// it answered.
class Backoff {
public:
    using Pause = std::chrono::milliseconds;

    constexpr Backoff(Pause first, Pause longest)
        : m_first(first)
        , m_longest(longest)
        , m_next(first) {}

    /// The pause before the next try, and the one after it made longer.
    constexpr Pause next() {
        const Pause pause = m_next;
        m_next = std::min(m_next * 2, m_longest);
        return pause;
    }
    /// It answered: the next loss starts from the first pause.
    constexpr void reset() { m_next = m_first; }

    friend constexpr bool operator==(const Backoff&, const Backoff&) = default;

private:
    Pause m_first;
    Pause m_longest;
    Pause m_next;
};

} // namespace quadrel
