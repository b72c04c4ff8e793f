#pragma once

#include "persistence/ArrangementHistoryStoring.h"
#include "persistence/StoreFile.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quadrel {

/// The arrangement history kept in arrangement-history.json. Reads its file
/// once when created; after that the state in memory is the truth and every
/// change rewrites the whole file atomically. A failed write leaves the state
/// as it was. Main thread only.
class ArrangementHistoryStore : public ArrangementHistoryStoring {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    /// Reads the file at `filePath` at once. `now` is used only for the
    /// 90-day cut-off when recording; without one the system clock serves.
    ArrangementHistoryStore(QString filePath, Clock now, QObject* parent = nullptr);

    /// ~/.local/share/Quadrel/arrangement-history.json (the XDG data folder).
    static QString defaultFilePath();

    QList<ArrangementEvent> events() const override { return m_events; }
    ArrangementSignatureSet suppressedSignatures() const override { return m_suppressedSet; }
    std::optional<QString> errorMessage() const override { return m_errorMessage; }
    const QString& filePath() const { return m_file.filePath(); }

    void record(const ArrangementEvent& event) override;
    void suppress(const ArrangementSignature& signature) override;
    void reset() override;

private:
    void load();
    /// Writes the given state and, on success, makes it the store's.
    bool save(const QList<ArrangementEvent>& events, const QList<ArrangementSignature>& suppressed);
    void setErrorMessage(std::optional<QString> message);

    StoreFile m_file;
    Clock m_now;
    QList<ArrangementEvent> m_events;
    // The suppressed set, in the order its members were first added (which is
    // the order they are written in), and the same as a set for lookups.
    QList<ArrangementSignature> m_suppressed;
    ArrangementSignatureSet m_suppressedSet;
    std::optional<QString> m_errorMessage;
};

} // namespace quadrel
