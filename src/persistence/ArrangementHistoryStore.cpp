/*
 * Keeps the arrangement history in memory in step with a JSON file that other processes may
 * rewrite. Loading, reloading and changing all decode through historyIn(), and every new state
 * enters through adopt(), which reports what differs so that announce() signals only that. Edits
 * run inside the file's update, on the content it holds then and not on the copy in memory. Memory
 * is replaced only after the write has succeeded.
 */
#include "persistence/ArrangementHistoryStore.h"

#include "persistence/ArrangementHistoryRetention.h"
#include "persistence/HistoryJson.h"
#include "persistence/PersistenceLog.h"

#include <QStandardPaths>

namespace quadrel {

namespace {

using State = ArrangementHistoryStore::State;

const QString readFailure = QStringLiteral("Split suggestions could not be read: ");
const QString writeFailure = QStringLiteral("Split suggestions could not be written: ");
const QString unsupportedVersion =
    QStringLiteral("Split suggestions use an unsupported data version.");

/// The history the file holds (empty when there is no file), or the sentence
/// saying why it cannot be read. Equal suppressed signatures collapse into
/// the first of them.
std::variant<State, QString> historyIn(const StoreFile::ReadResult& read) {
    // A missing file is an empty history and not a failure, so a reload after the file was deleted
    // clears the state.
    if (std::holds_alternative<StoreFile::Missing>(read))
        return State{};
    if (const auto* failure = std::get_if<StoreFile::ReadFailure>(&read))
        return readFailure + failure->description;
    auto decoded = decodeHistoryDocument(std::get<QByteArray>(read));
    if (const auto* error = std::get_if<JsonDecodeError>(&decoded))
        return readFailure + error->description;
    HistoryDocument& document = std::get<HistoryDocument>(decoded);
    if (document.version != HistoryDocument::currentVersion)
        return unsupportedVersion;
    State state{std::move(document.events), {}};
    // The set only answers whether a signature was seen; the list keeps the order of first
    // appearance, so A, B, A becomes A, B.
    ArrangementSignatureSet seen;
    for (const ArrangementSignature& signature : document.suppressedSignatures) {
        if (!seen.contains(signature)) {
            seen.insert(signature);
            state.suppressed.append(signature);
        }
    }
    return state;
}

} // namespace

ArrangementHistoryStore::ArrangementHistoryStore(QString filePath, Clock now, QObject* parent)
    : ArrangementHistoryStoring(parent)
    , m_file(filePath)
    , m_watcher(filePath)
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); }) {
    // Connected before the first load, so a change the watcher reports from then on leads to a
    // reload.
    connect(&m_watcher, &StoreFileWatcher::changed, this, &ArrangementHistoryStore::reload);
    load();
}

QString ArrangementHistoryStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quadrel/arrangement-history.json");
}

void ArrangementHistoryStore::load() {
    auto held = historyIn(m_file.readAll());
    // After a failure the state stays empty and the message is kept for errorMessage().
    if (const auto* failure = std::get_if<QString>(&held)) {
        setErrorMessage(*failure);
        qCWarning(persistenceLog).noquote() << *failure;
        return;
    }
    // The returned changes are dropped because load() runs only in the constructor, before anyone
    // can connect to this object.
    adopt(std::get<State>(std::move(held)));
}

void ArrangementHistoryStore::reload() {
    // A failure here is only logged: errorMessage() keeps describing the last load or change. When
    // the file holds what memory already has, adopt() finds no difference and nothing is
    // signalled.
    auto held = historyIn(m_file.readAll());
    if (const auto* failure = std::get_if<QString>(&held)) {
        qCWarning(persistenceLog).noquote() << *failure;
        return;
    }
    setState(std::get<State>(std::move(held)));
}

void ArrangementHistoryStore::record(const ArrangementEvent& event) {
    // The clock is read once, before the update starts, so time spent in the update does not move
    // the cut-off.
    const QDateTime now = m_now();
    change([&](State& state) {
        state.events = ArrangementHistoryRetention::eventsAfterRecording(state.events, event, now);
    });
}

void ArrangementHistoryStore::suppress(const ArrangementSignature& signature) {
    change([&signature](State& state) {
        // The list must stay free of duplicates, as it is what gets written; suppressing a
        // signature again leaves it unchanged.
        if (!state.suppressed.contains(signature))
            state.suppressed.append(signature);
    });
}

void ArrangementHistoryStore::reset() {
    change([](State& state) { state = State{}; });
}

void ArrangementHistoryStore::change(const std::function<void(State&)>& edit) {
    // Declared outside the lambda because the edited state is needed once the write has succeeded.
    // On an error it is discarded and m_state stays untouched.
    State state;
    const std::optional<QString> error = m_file.update([&](const StoreFile::ReadResult& current) {
        auto held = historyIn(current);
        // A file that cannot be read is kept beside; the history as this
        // Quadrel knows it takes its place.
        const auto* failure = std::get_if<QString>(&held);
        if (failure)
            qCWarning(persistenceLog).noquote() << *failure;
        // The edit goes on top of the file's history when that can be read, and otherwise on top
        // of the state in memory, so an unreadable file does not cost the events already known
        // here.
        state = failure ? m_state : std::get<State>(std::move(held));
        edit(state);
        const HistoryDocument document{HistoryDocument::currentVersion, state.events,
                                       state.suppressed};
        return StoreFile::Replacement{encodeHistoryDocument(document), failure != nullptr};
    });
    if (error) {
        setErrorMessage(writeFailure + *error);
        qCWarning(persistenceLog).noquote() << *m_errorMessage;
        return;
    }
    m_watcher.rewatch();
    // The new state and the cleared error are both in place before the history signals go out, so
    // a slot that reads events() or errorMessage() sees the finished change.
    const Changes changes = adopt(std::move(state));
    setErrorMessage(std::nullopt);
    announce(changes);
}

void ArrangementHistoryStore::setState(State state) {
    announce(adopt(std::move(state)));
}

ArrangementHistoryStore::Changes ArrangementHistoryStore::adopt(State state) {
    // Must be compared before the move below replaces the old state. Order counts: the same
    // signatures in another order are a change.
    const Changes changes{state.events != m_state.events, state.suppressed != m_state.suppressed};
    m_state = std::move(state);
    // The set mirrors the list, so it is rebuilt whenever the list differs; skipping this would
    // leave suppressedSignatures() out of date.
    if (changes.suppressed)
        m_suppressedSet =
            ArrangementSignatureSet(m_state.suppressed.cbegin(), m_state.suppressed.cend());
    return changes;
}

void ArrangementHistoryStore::announce(Changes changes) {
    if (changes.events)
        emit eventsChanged();
    if (changes.suppressed)
        emit suppressedSignaturesChanged();
}

void ArrangementHistoryStore::setErrorMessage(std::optional<QString> message) {
    // Equal messages are not signalled again, so a second identical write failure in a row emits
    // nothing.
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

} // namespace quadrel
