#pragma once

#include "persistence/ArrangementHistoryStoring.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

namespace quadrel::test {

/// An arrangement history held in memory, with the same recording rules as the
/// file store (90-day cut-off, 100 newest, sorted). `setWriteFailure` makes
/// every later operation fail as a failed write would: state unchanged, the
/// message set.
class InMemoryHistoryStore : public ArrangementHistoryStoring {
    Q_OBJECT

public:
    explicit InMemoryHistoryStore(std::function<QDateTime()> now,
                                  QList<ArrangementEvent> events = {},
                                  QList<ArrangementSignature> suppressed = {});

    QList<ArrangementEvent> events() const override { return m_events; }
    ArrangementSignatureSet suppressedSignatures() const override;
    std::optional<QString> errorMessage() const override { return m_errorMessage; }

    void record(const ArrangementEvent& event) override;
    void suppress(const ArrangementSignature& signature) override;
    void reset() override;

    /// A description makes every later write fail with it; none lets them succeed.
    void setWriteFailure(std::optional<QString> description);
    /// How many operations were attempted (each one would have written the file).
    int writeCount() const { return m_writeCount; }

private:
    bool commit(QList<ArrangementEvent> events, QList<ArrangementSignature> suppressed);
    void setErrorMessage(std::optional<QString> message);

    std::function<QDateTime()> m_now;
    QList<ArrangementEvent> m_events;
    QList<ArrangementSignature> m_suppressed;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_writeFailure;
    int m_writeCount = 0;
};

} // namespace quadrel::test
