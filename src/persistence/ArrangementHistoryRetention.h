#pragma once

#include "persistence/ArrangementEvent.h"

#include <QDateTime>
#include <QList>

namespace quadrel {

/// How long and how much arrangement history is kept.
namespace ArrangementHistoryRetention {

/// Events older than this, measured from now at the time of recording, are dropped.
inline constexpr qint64 maximumAgeSeconds = 7'776'000; // 90 days
/// At most this many events are kept, the newest.
inline constexpr qsizetype maximumEventCount = 100;

/// The events after recording `event`: the new one appended, every event older
/// than the cut-off left out (one exactly at it stays, future ones stay), the
/// rest stably sorted oldest first, and only the newest 100 kept.
QList<ArrangementEvent> eventsAfterRecording(const QList<ArrangementEvent>& events,
                                             const ArrangementEvent& event, const QDateTime& now);

} // namespace ArrangementHistoryRetention
} // namespace quadrel
