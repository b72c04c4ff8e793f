/*
 * Builds the trimmed history as a new list and leaves the caller's list untouched. Age is applied
 * before the count, so expired events never take the place of newer ones.
 */
#include "persistence/ArrangementHistoryRetention.h"

#include <algorithm>

namespace quadrel::ArrangementHistoryRetention {

QList<ArrangementEvent> eventsAfterRecording(const QList<ArrangementEvent>& events,
                                             const ArrangementEvent& event, const QDateTime& now) {
    const QDateTime cutOff = now.addSecs(-maximumAgeSeconds);
    QList<ArrangementEvent> kept;
    kept.reserve(events.size() + 1);
    for (const ArrangementEvent& existing : events) {
        if (existing.performedAt >= cutOff)
            kept.append(existing);
    }
    // The new event passes the same age test, so one dated before the cut-off is not recorded.
    if (event.performedAt >= cutOff)
        kept.append(event);
    std::stable_sort(kept.begin(), kept.end(),
                     [](const ArrangementEvent& a, const ArrangementEvent& b) {
                         return a.performedAt < b.performedAt;
                     });
    // The oldest are at the front after sorting: with 101 events, 101 - 100 = 1 is removed there.
    if (kept.size() > maximumEventCount)
        kept.remove(0, kept.size() - maximumEventCount);
    return kept;
}

} // namespace quadrel::ArrangementHistoryRetention
