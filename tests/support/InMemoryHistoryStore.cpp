/*
 * Holds the history in two lists and sends each later change through commit(), which stands in for
 * writing a file. Callers build complete new lists and hand them over, so a failing write leaves
 * the old ones untouched. Signals go out only for what really changed.
 */
#include "support/InMemoryHistoryStore.h"

#include "persistence/ArrangementHistoryRetention.h"

namespace quadrel::test {

InMemoryHistoryStore::InMemoryHistoryStore(std::function<QDateTime()> now,
                                           QList<ArrangementEvent> events,
                                           QList<ArrangementSignature> suppressed)
    : m_now(std::move(now))
    , m_events(std::move(events)) {
    // Drops duplicates but keeps the given order. Nothing here goes through commit(), so the
    // initial data doesn't count as a write.
    for (const ArrangementSignature& signature : suppressed) {
        if (!m_suppressed.contains(signature))
            m_suppressed.append(signature);
    }
}

ArrangementSignatureSet InMemoryHistoryStore::suppressedSignatures() const {
    return ArrangementSignatureSet(m_suppressed.cbegin(), m_suppressed.cend());
}

void InMemoryHistoryStore::record(const ArrangementEvent& event) {
    commit(ArrangementHistoryRetention::eventsAfterRecording(m_events, event, m_now()),
           m_suppressed);
}

void InMemoryHistoryStore::suppress(const ArrangementSignature& signature) {
    QList<ArrangementSignature> suppressed = m_suppressed;
    if (!suppressed.contains(signature))
        suppressed.append(signature);
    // Runs even when the signature was already there: that counts as a write and clears an earlier
    // error, but emits no suppressedSignaturesChanged().
    commit(m_events, std::move(suppressed));
}

void InMemoryHistoryStore::reset() {
    commit({}, {});
}

void InMemoryHistoryStore::setWriteFailure(std::optional<QString> description) {
    m_writeFailure = std::move(description);
}

bool InMemoryHistoryStore::commit(QList<ArrangementEvent> events,
                                  QList<ArrangementSignature> suppressed) {
    // Counted before the failure check, so failed attempts are included.
    ++m_writeCount;
    if (m_writeFailure) {
        setErrorMessage(QStringLiteral("Split suggestions could not be written: ") +
                        *m_writeFailure);
        return false;
    }
    // Both comparisons must come before the moves below, which overwrite the old lists. With both
    // lists in place before any signal, a slot that reads the store sees the complete new state.
    const bool eventsDiffer = events != m_events;
    const bool suppressedDiffer = suppressed != m_suppressed;
    m_events = std::move(events);
    m_suppressed = std::move(suppressed);
    setErrorMessage(std::nullopt);
    if (eventsDiffer)
        emit eventsChanged();
    if (suppressedDiffer)
        emit suppressedSignaturesChanged();
    return true;
}

void InMemoryHistoryStore::setErrorMessage(std::optional<QString> message) {
    // Repeated failures with the same text notify only once.
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

} // namespace quadrel::test
