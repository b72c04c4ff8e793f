#pragma once

#include "persistence/ArrangementEvent.h"
#include "persistence/ArrangementSignature.h"
#include "persistence/JsonDecoding.h"
#include "split/ArrangementSpacing.h"
#include "split/SplitLayout.h"
#include "split/SplitRatio.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <variant>

namespace quadrel {

/// Reads the stores' JSON strictly: every read names where it looks, and the
/// first fault (missing key, wrong type, unknown text, number out of range)
/// is kept as the description of why the whole input is unreadable. Unknown
/// keys are ignored. Never throws.
class JsonReader {
public:
    using Json = nlohmann::json;

    /// Parses UTF-8 JSON text; the parser's own description on failure.
    static std::variant<Json, JsonDecodeError> parse(const QByteArray& bytes);

    bool failed() const { return m_error.has_value(); }
    JsonDecodeError error() const { return m_error.value_or(JsonDecodeError{}); }

    /// Records a fault at `path` unless one was recorded already.
    void fail(const QString& path, const QString& what);

    /// The value under `key` of the object at `path`; a fault when `object`
    /// is not an object or has no such key.
    const Json* member(const Json& object, const QString& path, std::string_view key);

    std::optional<QString> string(const Json& object, const QString& path, std::string_view key);
    std::optional<bool> boolean(const Json& object, const QString& path, std::string_view key);
    /// Any finite JSON number.
    std::optional<double> number(const Json& object, const QString& path, std::string_view key);
    /// A number with no fraction that fits in 64 bits.
    std::optional<qint64> integer(const Json& object, const QString& path, std::string_view key);
    /// A 36-character 8-4-4-4-12 hexadecimal UUID, in either case.
    std::optional<QUuid> uuid(const Json& object, const QString& path, std::string_view key);
    /// Seconds since 2001-01-01 00:00:00 UTC, with fraction.
    std::optional<QDateTime> date(const Json& object, const QString& path, std::string_view key);
    std::optional<SplitLayout> layout(const Json& object, const QString& path,
                                      std::string_view key);
    std::optional<SplitRatio> ratio(const Json& object, const QString& path, std::string_view key);
    std::optional<ArrangementEvent::Source> source(const Json& object, const QString& path,
                                                   std::string_view key);
    /// The array under `key`; a fault when missing or not an array.
    const Json* array(const Json& object, const QString& path, std::string_view key);

    /// A spacing object: edgeToEdge and gap.
    std::optional<ArrangementSpacing> spacing(const Json& value, const QString& path);
    /// A signature object: applications, layout, ratio, spacing (all required).
    std::optional<ArrangementSignature> signature(const Json& value, const QString& path);

    static QString childPath(const QString& path, std::string_view key);
    static QString elementPath(const QString& path, std::size_t index);

private:
    /// A text that must name one case of an enumeration.
    template <typename T>
    std::optional<T> storedCase(const Json& object, const QString& path, std::string_view key,
                                std::optional<T> (*fromText)(const QString&), const char* kind);

    std::optional<JsonDecodeError> m_error;
};

} // namespace quadrel
