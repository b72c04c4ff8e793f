#pragma once

#include <QString>
#include <QStringList>

namespace quadrel {

/// What came of one arranging operation (or an undo).
struct ArrangementReport {
    /// Windows moved (restored, for an undo): attempted minus failed.
    int arrangedCount = 0;
    /// One sentence per window that failed ("App: reason"), or a single
    /// general sentence when nothing could be attempted.
    QStringList failures;
    /// Later steps that did not work, such as bringing a window forward.
    QStringList warnings;

    /// A report for an operation that could not start.
    static ArrangementReport refused(const QString& sentence) { return {0, {sentence}, {}}; }

    friend bool operator==(const ArrangementReport&, const ArrangementReport&) = default;
};

} // namespace quadrel
