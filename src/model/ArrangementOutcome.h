#pragma once

#include "persistence/ArrangementEvent.h"

#include <QMetaType>
#include <QString>

namespace quadrel {

/// What became of an arranging action (a split, full screen, quick split,
/// repeat, a saved split or the suggestion), as the model reports it. What
/// is shown or hidden because of it is the shell's to decide.
struct ArrangementOutcome {
    enum class Result {
        /// Every window was placed.
        arranged,
        /// Window control was asked and did not place them all, or refused.
        failed,
        /// Nothing was asked of window control: what the action needs is missing.
        notStarted,
    };

    Result result = Result::arranged;
    ArrangementEvent::Source source = ArrangementEvent::Source::manual;
    /// The status sentence of a failure; empty when arranged.
    QString reason;

    bool operator==(const ArrangementOutcome&) const = default;
};

} // namespace quadrel

Q_DECLARE_METATYPE(quadrel::ArrangementOutcome)
