#include "persistence/ArrangementHistoryStore.h"

#include "persistence/ArrangementHistoryRetention.h"
#include "persistence/HistoryJson.h"
#include "persistence/PersistenceLog.h"

#include <QStandardPaths>

namespace quadrel {

namespace {

const QString readFailure = QStringLiteral("Split suggestions could not be read: ");
const QString writeFailure = QStringLiteral("Split suggestions could not be written: ");
const QString unsupportedVersion =
    QStringLiteral("Split suggestions use an unsupported data version.");

} // namespace

ArrangementHistoryStore::ArrangementHistoryStore(QString filePath, Clock now, QObject* parent)
    : ArrangementHistoryStoring(parent)
    , m_file(std::move(filePath))
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); }) {
    load();
}

QString ArrangementHistoryStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quadrel/arrangement-history.json");
}

void ArrangementHistoryStore::load() {
    const StoreFile::ReadResult read = m_file.readAll();
    if (std::holds_alternative<StoreFile::Missing>(read))
        return;
    std::optional<QString> failure;
    HistoryDocument document;
    if (const auto* readError = std::get_if<StoreFile::ReadFailure>(&read)) {
        failure = readFailure + readError->description;
    } else {
        auto decoded = decodeHistoryDocument(std::get<QByteArray>(read));
        if (const auto* error = std::get_if<JsonDecodeError>(&decoded))
            failure = readFailure + error->description;
        else if (std::get<HistoryDocument>(decoded).version != HistoryDocument::currentVersion)
            failure = unsupportedVersion;
        else
            document = std::get<HistoryDocument>(std::move(decoded));
    }
    if (failure) {
        m_file.keepBeforeNextWrite();
        setErrorMessage(failure);
        qCWarning(persistenceLog).noquote() << *failure;
        return;
    }
    m_events = std::move(document.events);
    for (const ArrangementSignature& signature : document.suppressedSignatures) {
        if (!m_suppressedSet.contains(signature)) {
            m_suppressedSet.insert(signature);
            m_suppressed.append(signature);
        }
    }
    setErrorMessage(std::nullopt);
}

void ArrangementHistoryStore::record(const ArrangementEvent& event) {
    save(ArrangementHistoryRetention::eventsAfterRecording(m_events, event, m_now()), m_suppressed);
}

void ArrangementHistoryStore::suppress(const ArrangementSignature& signature) {
    QList<ArrangementSignature> suppressed = m_suppressed;
    if (!m_suppressedSet.contains(signature))
        suppressed.append(signature);
    save(m_events, suppressed);
}

void ArrangementHistoryStore::reset() {
    save({}, {});
}

bool ArrangementHistoryStore::save(const QList<ArrangementEvent>& events,
                                   const QList<ArrangementSignature>& suppressed) {
    const HistoryDocument document{HistoryDocument::currentVersion, events, suppressed};
    if (const std::optional<QString> error = m_file.write(encodeHistoryDocument(document))) {
        setErrorMessage(writeFailure + *error);
        qCWarning(persistenceLog).noquote() << *m_errorMessage;
        return false;
    }
    const bool eventsChanged = events != m_events;
    const bool suppressedChanged = suppressed != m_suppressed;
    m_events = events;
    m_suppressed = suppressed;
    if (suppressedChanged)
        m_suppressedSet = ArrangementSignatureSet(suppressed.cbegin(), suppressed.cend());
    setErrorMessage(std::nullopt);
    if (eventsChanged)
        emit this->eventsChanged();
    if (suppressedChanged)
        emit suppressedSignaturesChanged();
    return true;
}

void ArrangementHistoryStore::setErrorMessage(std::optional<QString> message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

} // namespace quadrel
