#pragma once

#include <QString>
#include <QStringList>

namespace quadrel {

/// Whether a report comes from arranging windows or from undoing that.
enum class ArrangementKind {
    arrangement,
    undo,
};

/// The one status sentence that sums up an arrangement or an undo.
struct ArrangementSummary {
    QString statusText;
    bool isError = false;

    /// Sums up `arrangedCount` windows moved (or restored), the failure
    /// sentences and the follow-up sentences, which alone never make an error.
    static ArrangementSummary of(int arrangedCount, const QStringList& failures,
                                 const QStringList& followUps, ArrangementKind kind);

    /// Writes the log lines of the outcome: every follow-up as a warning, then
    /// either the failures or the number of windows arranged.
    static void log(int arrangedCount, const QStringList& failures, const QStringList& followUps);

    friend bool operator==(const ArrangementSummary&, const ArrangementSummary&) = default;
};

} // namespace quadrel
