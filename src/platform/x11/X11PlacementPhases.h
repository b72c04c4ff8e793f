#pragma once

#include <chrono>
#include <cstdint>

namespace quadrel {

/// What the placements and raises so far went through, phase by phase, and
/// how long the windows spent in each (summed over windows): for measuring
/// which wait holds a placement.
struct X11PlacementPhases {
    using Duration = std::chrono::steady_clock::duration;

    /// Move-and-resize requests sent, and windows seen at their targets.
    std::uint64_t requestsSent = 0;
    std::uint64_t framesReached = 0;
    /// Pings sent to clients as their windows arrived, and those answered.
    std::uint64_t pingsSent = 0;
    std::uint64_t clientsAnswered = 0;
    /// Questions to the window manager after a client's answer, and its answers.
    std::uint64_t windowManagerAsked = 0;
    std::uint64_t windowManagerAnswered = 0;
    /// Windows reported at their targets: once settled and answered, or at
    /// the end of the settling with an answer still missing.
    std::uint64_t settled = 0;
    std::uint64_t heldToSettlingEnd = 0;
    /// Windows reported elsewhere than their targets at the deadline.
    std::uint64_t missed = 0;
    /// Windows raised, and raises the window manager was waited on for, with
    /// those it answered before the wait ended.
    std::uint64_t raised = 0;
    std::uint64_t raisesAwaited = 0;
    std::uint64_t raisesAnswered = 0;

    /// From the request to the window at its target; from there to its
    /// client's answer; from there to the window manager's answer; from the
    /// request to the window's report.
    Duration toReach{};
    Duration toClientAnswer{};
    Duration toWindowManagerAnswer{};
    Duration toReport{};
    /// Waiting on the window manager after raising.
    Duration raiseWait{};

    bool operator==(const X11PlacementPhases&) const = default;
};

} // namespace quadrel
