/*
 * Converts the arrangement history between its in-memory document and JSON bytes. Encoding builds
 * an ordered object through the shared writing helpers; decoding parses the bytes and then walks
 * the tree with a single reader that remembers the first fault. Decoding is all or nothing: one
 * bad event or signature discards everything read so far and returns that fault. The keys used in
 * both directions must stay in step.
 */
#include "persistence/HistoryJson.h"

#include "persistence/JsonReader.h"
#include "persistence/JsonWriting.h"

namespace quadrel {

namespace {

using OrderedJson = JsonWriting::OrderedJson;
using Json = JsonReader::Json;

OrderedJson eventObject(const ArrangementEvent& event) {
    OrderedJson object = OrderedJson::object();
    // The ordered object keeps insertion order, so the order of these assignments is the order of
    // the keys in the file.
    object["id"] = JsonWriting::uuid(event.id);
    object["signature"] = JsonWriting::signature(event.signature);
    object["performedAt"] = JsonWriting::date(event.performedAt);
    object["source"] = JsonWriting::string(storedText(event.source));
    return object;
}

std::optional<ArrangementEvent> readEvent(JsonReader& reader, const Json& value,
                                          const QString& path) {
    // The members are read without stopping at a fault, since the reader keeps the first one and
    // ignores those that follow.
    const std::optional<QUuid> id = reader.uuid(value, path, "id");
    const Json* signatureValue = reader.member(value, path, "signature");
    // The extended path lets a fault deep inside be located, for example
    // "events[0].signature.layout".
    const std::optional<ArrangementSignature> signature =
        signatureValue ? reader.signature(*signatureValue, JsonReader::childPath(path, "signature"))
                       : std::nullopt;
    const std::optional<QDateTime> performedAt = reader.date(value, path, "performedAt");
    const std::optional<ArrangementEvent::Source> source = reader.source(value, path, "source");
    if (reader.failed() || !id || !signature || !performedAt || !source)
        return std::nullopt;
    return ArrangementEvent{*id, *signature, *performedAt, *source};
}

} // namespace

QByteArray encodeHistoryDocument(const HistoryDocument& document) {
    OrderedJson events = OrderedJson::array();
    for (const ArrangementEvent& event : document.events)
        events.push_back(eventObject(event));
    OrderedJson suppressed = OrderedJson::array();
    for (const ArrangementSignature& signature : document.suppressedSignatures)
        suppressed.push_back(JsonWriting::signature(signature));
    OrderedJson object = OrderedJson::object();
    // The document's own version is written, not the current one, so a caller that changes the
    // format must set it.
    object["version"] = document.version;
    object["events"] = std::move(events);
    object["suppressedSignatures"] = std::move(suppressed);
    return JsonWriting::compactBytes(object);
}

JsonDecoded<HistoryDocument> decodeHistoryDocument(const QByteArray& bytes) {
    auto parsed = JsonReader::parse(bytes);
    if (const JsonDecodeError* error = std::get_if<JsonDecodeError>(&parsed))
        return *error;
    const Json& value = std::get<Json>(parsed);
    JsonReader reader;
    HistoryDocument document;
    // The empty path stands for the top level: without this key the description reads: the key
    // "version" is missing at the top level.
    const std::optional<qint64> version = reader.integer(value, QString(), "version");
    // These pointers refer into the parsed tree, which therefore has to outlive both loops below.
    const Json* events = reader.array(value, QString(), "events");
    const Json* suppressed = reader.array(value, QString(), "suppressedSignatures");
    if (reader.failed() || !version || !events || !suppressed)
        return reader.error();
    document.version = *version;
    document.events.reserve(static_cast<qsizetype>(events->size()));
    // The order of the array is kept, and an empty array gives an empty list without a fault.
    for (std::size_t i = 0; i < events->size(); ++i) {
        std::optional<ArrangementEvent> event =
            readEvent(reader, (*events)[i], JsonReader::elementPath(QStringLiteral("events"), i));
        if (!event)
            return reader.error();
        document.events.append(std::move(*event));
    }
    document.suppressedSignatures.reserve(static_cast<qsizetype>(suppressed->size()));
    // Signatures are appended as they come, so duplicates in the input stay duplicates in the
    // list.
    for (std::size_t i = 0; i < suppressed->size(); ++i) {
        std::optional<ArrangementSignature> signature = reader.signature(
            (*suppressed)[i], JsonReader::elementPath(QStringLiteral("suppressedSignatures"), i));
        if (!signature)
            return reader.error();
        document.suppressedSignatures.append(std::move(*signature));
    }
    return document;
}

} // namespace quadrel
