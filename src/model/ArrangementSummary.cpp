/*
 * Condenses the result of an arrangement or undo into one translated status sentence and writes
 * the details to the log. Failures take precedence over follow-ups in the sentence, whereas the
 * log names them all. Both functions treat zero windows as a failure, even when no failure
 * sentence came with it.
 */
#include "model/ArrangementSummary.h"

#include "model/ArrangementLog.h"

#include <QCoreApplication>

namespace quadrel {

namespace {

// The context has to equal the one in the QT_TRANSLATE_NOOP marks, or the translation is not found
// and the source text appears.
QString translated(const char* text, int count = -1) {
    return QCoreApplication::translate("quadrel::ArrangementSummary", text, nullptr, count);
}

} // namespace

ArrangementSummary ArrangementSummary::of(int arrangedCount, const QStringList& failures,
                                          const QStringList& followUps, ArrangementKind kind) {
    const bool undo = kind == ArrangementKind::undo;
    const bool isError = arrangedCount == 0 || !failures.isEmpty();

    if (!failures.isEmpty()) {
        if (arrangedCount == 0)
            return {failures.first(), true};
        const char* partly = undo ? QT_TRANSLATE_NOOP("quadrel::ArrangementSummary",
                                                      "Restored %1; %2 could not be restored")
                                  : QT_TRANSLATE_NOOP("quadrel::ArrangementSummary",
                                                      "Arranged %1; %2 could not be moved");
        // For example, 1 window placed and 1 failure give "Arranged 1; 1 could not be moved".
        return {translated(partly).arg(arrangedCount).arg(failures.size()), true};
    }

    const char* done =
        undo ? (arrangedCount == 1
                    ? QT_TRANSLATE_NOOP("quadrel::ArrangementSummary", "Restored 1 window")
                    : QT_TRANSLATE_NOOP("quadrel::ArrangementSummary", "Restored %1 windows"))
             : (arrangedCount == 1
                    ? QT_TRANSLATE_NOOP("quadrel::ArrangementSummary", "Arranged 1 window")
                    : QT_TRANSLATE_NOOP("quadrel::ArrangementSummary", "Arranged %1 windows"));
    QString text = translated(done);
    // The singular texts hold no %1, and arg() would warn about the missing marker.
    if (arrangedCount != 1)
        text = text.arg(arrangedCount);
    // One follow-up is quoted, several are only counted: 2 windows with 3 follow-ups give
    // "Arranged 2 windows; 3 follow-up actions need attention", still not an error.
    if (followUps.size() == 1)
        text += QStringLiteral("; ") + followUps.first();
    else if (followUps.size() > 1)
        text += QStringLiteral("; ") +
                translated(QT_TRANSLATE_NOOP("quadrel::ArrangementSummary",
                                             "%1 follow-up actions need attention"))
                    .arg(followUps.size());
    return {text, isError};
}

void ArrangementSummary::log(int arrangedCount, const QStringList& failures,
                             const QStringList& followUps) {
    for (const QString& sentence : followUps)
        qCCritical(windowArrangementLog, "Arrangement warning: %s", qUtf8Printable(sentence));
    if (!failures.isEmpty() || arrangedCount == 0) {
        qCCritical(windowArrangementLog, "Arrangement completed with %lld failures",
                   static_cast<long long>(failures.size()));
        for (const QString& sentence : failures)
            qCCritical(windowArrangementLog, "Arrangement failure: %s", qUtf8Printable(sentence));
    } else {
        qCInfo(windowArrangementLog, "Arranged %lld windows",
               static_cast<long long>(arrangedCount));
    }
}

} // namespace quadrel
