#pragma once

#include "platform/PlacingPhases.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace quadrel::test {

/// Says where the splits' placing went, from the phases summed before and
/// after them: per split, the placings and the frame reads while waiting;
/// per placing, the time from the request to the compositor's answer, to
/// every frame at its target, and to the answer (the rest of a split's
/// time is reading the windows' frames before they move). Where one call
/// places and waits, "applied" is when it went out, and "reached" is what
/// the compositor says.
inline void reportPlacing(benchmark::State& state, const PlacingPhases& before,
                          const PlacingPhases& after) {
    const PlacingPhases p = after - before;
    const double splits = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    auto perEach = [](PlacingPhases::Duration total, std::uint64_t count) {
        return count ? std::chrono::duration<double, std::milli>(total).count() / double(count)
                     : 0.0;
    };
    state.counters["placings"] = double(p.placings) / splits;
    state.counters["reads"] = double(p.reads) / splits;
    state.counters["applied_ms"] = perEach(p.toApplied, p.placings);
    state.counters["reached_ms"] = perEach(p.toReached, p.reached);
    state.counters["reported_ms"] = perEach(p.toReported, p.placings);
    std::printf("split of 3 windows, per split: %.1f placings, %.1f frame reads; per placing: "
                "applied %.1f ms after the request, all frames at their targets %.1f ms "
                "(%llu of %llu placings), answered %.1f ms\n",
                double(p.placings) / splits, double(p.reads) / splits,
                perEach(p.toApplied, p.placings), perEach(p.toReached, p.reached),
                static_cast<unsigned long long>(p.reached),
                static_cast<unsigned long long>(p.placings), perEach(p.toReported, p.placings));
}

} // namespace quadrel::test
