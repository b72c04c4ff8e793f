#pragma once

#include "persistence/ArrangementHistoryStoring.h"
#include "persistence/StoreFile.h"
#include "persistence/StoreFileWatcher.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quadrel {

/// The arrangement history kept in arrangement-history.json, which a Quadrel
/// on another display may change too. Reads its file when created and again
/// whenever the file changes. Every change is made to the history the file
/// holds at that moment and rewrites the whole file atomically, so what
/// another Quadrel recorded, suppressed or reset stays so. A failed write
/// leaves the state as it was. Main thread only.
class ArrangementHistoryStore : public ArrangementHistoryStoring {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    /// Reads the file at `filePath` at once. `now` is used only for the
    /// 90-day cut-off when recording; without one the system clock serves.
    ArrangementHistoryStore(QString filePath, Clock now, QObject* parent = nullptr);

    /// ~/.local/share/Quadrel/arrangement-history.json (the XDG data folder).
    static QString defaultFilePath();

    QList<ArrangementEvent> events() const override { return m_state.events; }
    ArrangementSignatureSet suppressedSignatures() const override { return m_suppressedSet; }
    std::optional<QString> errorMessage() const override { return m_errorMessage; }
    const QString& filePath() const { return m_file.filePath(); }

    void record(const ArrangementEvent& event) override;
    void suppress(const ArrangementSignature& signature) override;
    void reset() override;

    /// The events and the suppressed set, in the order its members were first
    /// added (which is the order they are written in).
    struct State {
        QList<ArrangementEvent> events;
        QList<ArrangementSignature> suppressed;
    };

private:
    void load();
    /// Takes in what another Quadrel wrote; a file that cannot be read now
    /// leaves the state as it was.
    void reload();
    /// Makes `edit` to the history the file holds and saves it.
    void change(const std::function<void(State&)>& edit);
    void setState(State state);
    struct Changes {
        bool events = false;
        bool suppressed = false;
    };
    /// Makes `state` the store's without telling anyone; says what changed.
    Changes adopt(State state);
    void announce(Changes changes);
    void setErrorMessage(std::optional<QString> message);

    StoreFile m_file;
    StoreFileWatcher m_watcher;
    Clock m_now;
    State m_state;
    // The suppressed signatures again, as a set for lookups.
    ArrangementSignatureSet m_suppressedSet;
    std::optional<QString> m_errorMessage;
};

} // namespace quadrel
