#include "model/ArrangementSummary.h"

#include "model/ArrangementLog.h"

namespace quadrel {

ArrangementSummary ArrangementSummary::of(int arrangedCount, const QStringList& failures,
                                          const QStringList& followUps, ArrangementKind kind) {
    const bool undo = kind == ArrangementKind::undo;
    const QString verb = undo ? QStringLiteral("Restored") : QStringLiteral("Arranged");
    const QString past = undo ? QStringLiteral("restored") : QStringLiteral("moved");
    const bool isError = arrangedCount == 0 || !failures.isEmpty();

    if (!failures.isEmpty()) {
        if (arrangedCount == 0)
            return {failures.first(), true};
        return {QStringLiteral("%1 %2; %3 could not be %4")
                    .arg(verb)
                    .arg(arrangedCount)
                    .arg(failures.size())
                    .arg(past),
                true};
    }

    QString text =
        QStringLiteral("%1 %2 %3")
            .arg(verb)
            .arg(arrangedCount)
            .arg(arrangedCount == 1 ? QStringLiteral("window") : QStringLiteral("windows"));
    if (followUps.size() == 1)
        text += QStringLiteral("; ") + followUps.first();
    else if (followUps.size() > 1)
        text += QStringLiteral("; %1 follow-up actions need attention").arg(followUps.size());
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
