#pragma once

#include "platform/WindowFailure.h"
#include "split/Rect.h"

#include <QList>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace quadrel {

/// A frame every display server can be asked for: at least a pixel wide and
/// high, and within the 16-bit coordinates they all take.
inline bool isPlaceable(const Rect& frame) {
    return frame.width >= 1 && frame.height >= 1 && frame.width <= 32767 && frame.height <= 32767 &&
           std::abs(frame.x) <= 32767 && std::abs(frame.y) <= 32767;
}

/// Follows the frames of windows just placed, read again and again until
/// they are the answer. A compositor may report a frame before the client
/// commits an older one: frames that have reached their targets count only
/// once they have held still for `settling`. The wait may end while they are
/// at it, and then they are given their moment (within the request's
/// deadline), so that a client's late commit is not reported as the frame it
/// reached.
class FrameSettling {
public:
    using Clock = std::chrono::steady_clock;

    FrameSettling(Clock::time_point waitEnd, Clock::time_point deadline,
                  std::chrono::milliseconds settling)
        : m_waitEnd(waitEnd)
        , m_deadline(deadline)
        , m_settling(settling)
        , m_heldSince(Clock::now()) {}

    /// Notes the frames read at `at` (`allAtTarget`: each at the frame it
    /// was asked to take); whether they are the answer.
    bool isAnswer(const QList<WindowResult<Rect>>& frames, bool allAtTarget, Clock::time_point at) {
        bool same = m_previous.size() == frames.size();
        for (qsizetype i = 0; same && i < frames.size(); ++i)
            same = frames[i].optional() == m_previous[i].optional() &&
                   frames[i].failure() == m_previous[i].failure();
        if (!same)
            m_heldSince = at;
        m_previous = frames;
        const bool held = allAtTarget && at - m_heldSince >= m_settling;
        const bool holding = allAtTarget && !held && at < m_deadline;
        return held || (at >= m_waitEnd && !holding);
    }

    /// Frames at their targets count once they have held still for
    /// `settling` from now on.
    void holdFor(std::chrono::milliseconds settling) { m_settling = settling; }

    /// When the next reading can tell more: as frames at their targets will
    /// have held still long enough, else as the wait ends.
    Clock::time_point nextLook(bool allAtTarget) const {
        return allAtTarget ? std::min(m_deadline, m_heldSince + m_settling) : m_waitEnd;
    }

private:
    Clock::time_point m_waitEnd;
    Clock::time_point m_deadline;
    std::chrono::milliseconds m_settling;
    Clock::time_point m_heldSince;
    QList<WindowResult<Rect>> m_previous;
};

} // namespace quadrel
