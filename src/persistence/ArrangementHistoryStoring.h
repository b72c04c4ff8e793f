#pragma once

#include "persistence/ArrangementEvent.h"
#include "persistence/ArrangementSignature.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace quadrel {

/// The arrangement history as the model uses it: recorded events, the
/// signatures never to be suggested again, and the last failure. Main thread
/// only. The operations never throw; a caller learns of a failure by reading
/// errorMessage() right after the call. Each signal is emitted only when its
/// value really changed.
class ArrangementHistoryStoring : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ArrangementHistoryStoring() override = default;

    virtual QList<ArrangementEvent> events() const = 0;
    virtual ArrangementSignatureSet suppressedSignatures() const = 0;
    virtual std::optional<QString> errorMessage() const = 0;

    /// Adds one event, dropping events older than 90 days and keeping the 100 newest.
    virtual void record(const ArrangementEvent& event) = 0;
    /// Adds one signature to the suppressed set.
    virtual void suppress(const ArrangementSignature& signature) = 0;
    /// Forgets every event and every suppressed signature.
    virtual void reset() = 0;

signals:
    void eventsChanged();
    void suppressedSignaturesChanged();
    void errorMessageChanged();
};

} // namespace quadrel
