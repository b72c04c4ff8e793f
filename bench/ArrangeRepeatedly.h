/*
 * Times one kind of split through a WindowClient. The ids are discovered once, before the timed
 * loop, and each pass then splits the same ids in the same order, waiting up to 30 s for its
 * report.
 */
#pragma once

#include "split/SplitLayout.h"
#include "split/SplitRatio.h"
#include "support/RunTask.h"
#include "window_control/WindowClient.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace quadrel::test {

/// Arranges the three windows again and again, alternating two layouts so
/// that every split moves every window; runs `afterEach` after each split.
inline void arrangeRepeatedly(benchmark::State& state, WindowClient& client,
                              const std::function<void()>& afterEach = {}) {
    QList<QUuid> ids;
    for (const WindowDescriptor& window :
         runTask(client.discoverWindows({}), std::chrono::seconds(30))
             .value_or(QList<WindowDescriptor>{}))
        ids << window.id;
    // A discovery that did not finish leaves the list empty and ends here too.
    if (ids.size() != 3) {
        state.SkipWithError("three windows were not discovered");
        return;
    }
    bool stacked = false;
    int failures = 0;
    for (auto _ : state) {
        const SplitLayout layout =
            stacked ? SplitLayout::leadingWithStack : SplitLayout::threeColumns;
        stacked = !stacked;
        const auto report = runTask(client.arrangeWindows(ids, layout, SplitRatio::equal, false, 8),
                                    std::chrono::seconds(30));
        // No report counts as three failures, one per window; the sum runs over all iterations,
        // not per split.
        failures += report ? int(report->failures.size()) : 3;
        if (afterEach)
            afterEach();
    }
    state.counters["failures"] = failures;
}

} // namespace quadrel::test
