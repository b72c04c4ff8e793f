/*
 * Turns JSON bytes into a tree and checks values out of it one by one, converting them to the
 * program's types. The typed reads build on each other: each finds its value through member,
 * checks the type, and reports a mismatch through fail with the path of the value. A read that
 * returns nothing has already recorded a fault, so callers just pass the absence on. The error is
 * held in the reader for its whole life, so a new input needs a new reader.
 */
#include "persistence/JsonReader.h"

#include "persistence/ReferenceDate.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quadrel {

namespace {

// Texts quoted from the input are cut to this length in descriptions.
constexpr qsizetype maximumQuotedLength = 40;
constexpr qsizetype maximumDescriptionLength = 240;

// A text of 41 characters is shown as its first 40 and an ellipsis, which keeps a huge value from
// flooding the message.
QString quoted(const QString& text) {
    if (text.size() <= maximumQuotedLength)
        return QLatin1Char('"') + text + QLatin1Char('"');
    return QLatin1Char('"') + text.left(maximumQuotedLength) + QStringLiteral("…\"");
}

QString keyText(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

bool isUuidText(const QString& text) {
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The hyphens at these places split the 36 characters into groups of 8, 4, 4, 4 and 12.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-'))
                return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7f) {
            // A character outside Latin-1 becomes 0 in the conversion and is refused as no hex
            // digit; the test against 0x7f also refuses accented Latin-1 characters, whatever the
            // locale says of them.
            return false;
        }
    }
    return true;
}

} // namespace

std::variant<JsonReader::Json, JsonDecodeError> JsonReader::parse(const QByteArray& bytes) {
    try {
        // Malformed text makes the library throw; the handler below turns that into a returned
        // error, so callers need no handler of their own.
        return Json::parse(bytes.cbegin(), bytes.cend());
    } catch (const Json::exception& exception) {
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        QString description = QString::fromUtf8(exception.what());
        const qsizetype prefixEnd = description.indexOf(QStringLiteral("] "));
        if (description.startsWith(QLatin1Char('[')) && prefixEnd >= 0)
            description.remove(0, prefixEnd + 2);
        // The library's message can repeat the text it last read, so its length depends on the
        // input and is bounded here.
        if (description.size() > maximumDescriptionLength)
            description = description.left(maximumDescriptionLength) + QStringLiteral("…");
        return JsonDecodeError{QStringLiteral("the data is not valid JSON: ") + description};
    }
}

void JsonReader::fail(const QString& path, const QString& what) {
    // Later faults are often mere consequences of the first, so the first one is kept. A typical
    // result is "a string was expected at events[0].id".
    if (m_error)
        return;
    m_error = JsonDecodeError{what + (path.isEmpty() ? QStringLiteral(" at the top level")
                                                     : QStringLiteral(" at ") + path)};
}

QString JsonReader::childPath(const QString& path, std::string_view key) {
    // At the top level there is no parent, so the key stands alone without a leading dot.
    return path.isEmpty() ? keyText(key) : path + QLatin1Char('.') + keyText(key);
}

QString JsonReader::elementPath(const QString& path, std::size_t index) {
    // The index counts from zero: "events" and 2 give "events[2]".
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

const JsonReader::Json* JsonReader::member(const Json& object, const QString& path,
                                           std::string_view key) {
    // Looking up a key in something other than an object would be an error in itself, so the type
    // is settled first.
    if (!object.is_object()) {
        fail(path, QStringLiteral("an object was expected"));
        return nullptr;
    }
    const auto found = object.find(key);
    if (found == object.end()) {
        // A missing key is reported at the object that lacks it, whereas a wrong type is reported
        // at the path of the key itself.
        fail(path,
             QStringLiteral("the key ") + quoted(keyText(key)) + QStringLiteral(" is missing"));
        return nullptr;
    }
    // The pointer refers into the caller's tree and is valid as long as that tree is neither
    // changed nor destroyed.
    return &*found;
}

std::optional<QString> JsonReader::string(const Json& object, const QString& path,
                                          std::string_view key) {
    const Json* value = member(object, path, key);
    if (!value)
        return std::nullopt;
    // There is no conversion between types: a number or null under the key is a fault, not a text.
    if (!value->is_string()) {
        fail(childPath(path, key), QStringLiteral("a string was expected"));
        return std::nullopt;
    }
    return QString::fromStdString(value->get_ref<const Json::string_t&>());
}

std::optional<bool> JsonReader::boolean(const Json& object, const QString& path,
                                        std::string_view key) {
    const Json* value = member(object, path, key);
    if (!value)
        return std::nullopt;
    // The numbers 0 and 1 are not taken as booleans.
    if (!value->is_boolean()) {
        fail(childPath(path, key), QStringLiteral("true or false was expected"));
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<double> JsonReader::number(const Json& object, const QString& path,
                                         std::string_view key) {
    const Json* value = member(object, path, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number()) {
        fail(childPath(path, key), QStringLiteral("a number was expected"));
        return std::nullopt;
    }
    // Whole numbers are converted too, so a gap written as 10 reads as 10.0.
    const double result = value->get<double>();
    if (!std::isfinite(result)) {
        fail(childPath(path, key), QStringLiteral("the number is out of range"));
        return std::nullopt;
    }
    return result;
}

std::optional<qint64> JsonReader::integer(const Json& object, const QString& path,
                                          std::string_view key) {
    const Json* value = member(object, path, key);
    if (!value)
        return std::nullopt;
    // The library counts unsigned values as integers as well, so they are excluded here and get
    // their own range check below. Negative whole numbers take this branch.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<std::int64_t>();
    if (value->is_number_unsigned()) {
        const auto unsignedValue = value->get<std::uint64_t>();
        // 9223372036854775807 passes; one more falls through to the fault at the end instead of
        // wrapping to a negative number.
        if (unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return static_cast<qint64>(unsignedValue);
    } else if (value->is_number_float()) {
        // A number written with a fraction or exponent is accepted when its value is whole: 1.0
        // gives 1 and 1e3 gives 1000, while 1.5 is refused. The range has to be tested before the
        // cast, which is undefined for a double that does not fit.
        const double floating = value->get<double>();
        // 2^63 is the first double that no longer fits.
        if (std::isfinite(floating) && floating == std::trunc(floating) &&
            std::fabs(floating) < 9223372036854775808.0)
            return static_cast<qint64>(floating);
    } else {
        fail(childPath(path, key), QStringLiteral("a number was expected"));
        return std::nullopt;
    }
    // Reached by fractions and by whole numbers too large for the result, which share this
    // description.
    fail(childPath(path, key), QStringLiteral("a whole number was expected"));
    return std::nullopt;
}

std::optional<QUuid> JsonReader::uuid(const Json& object, const QString& path,
                                      std::string_view key) {
    const std::optional<QString> text = string(object, path, key);
    if (!text)
        return std::nullopt;
    // QUuid would also take text in braces and turns malformed text into a null UUID without
    // complaint, so the form is checked beforehand.
    if (!isUuidText(*text)) {
        fail(childPath(path, key), quoted(*text) + QStringLiteral(" is not a UUID"));
        return std::nullopt;
    }
    return QUuid::fromString(*text);
}

std::optional<QDateTime> JsonReader::date(const Json& object, const QString& path,
                                          std::string_view key) {
    const std::optional<double> seconds = number(object, path, key);
    if (!seconds)
        return std::nullopt;
    // A finite number can still lie beyond the dates that can be represented; the empty result is
    // then recorded as a fault so that it does not pass unexplained.
    std::optional<QDateTime> result = ReferenceDate::dateFromSeconds(*seconds);
    if (!result)
        fail(childPath(path, key), QStringLiteral("the date is out of range"));
    return result;
}

// Shared by the enumeration reads below, which differ in the conversion function and the word used
// in the message. An unknown layout "foo" gives: "foo" is not a known layout, followed by its
// path.
template <typename T>
std::optional<T>
JsonReader::storedCase(const Json& object, const QString& path, std::string_view key,
                       std::optional<T> (*fromText)(const QString&), const char* kind) {
    const std::optional<QString> text = string(object, path, key);
    if (!text)
        return std::nullopt;
    std::optional<T> result = fromText(*text);
    if (!result)
        fail(childPath(path, key),
             quoted(*text) + QStringLiteral(" is not a known ") + QString::fromLatin1(kind));
    return result;
}

std::optional<SplitLayout> JsonReader::layout(const Json& object, const QString& path,
                                              std::string_view key) {
    return storedCase(object, path, key, &splitLayoutFromStoredText, "layout");
}

std::optional<SplitRatio> JsonReader::ratio(const Json& object, const QString& path,
                                            std::string_view key) {
    return storedCase(object, path, key, &splitRatioFromStoredText, "ratio");
}

std::optional<ArrangementEvent::Source> JsonReader::source(const Json& object, const QString& path,
                                                           std::string_view key) {
    return storedCase(object, path, key, &arrangementEventSourceFromStoredText, "source");
}

const JsonReader::Json* JsonReader::array(const Json& object, const QString& path,
                                          std::string_view key) {
    const Json* value = member(object, path, key);
    if (!value)
        return nullptr;
    // An empty array passes; whether it makes sense is left to the caller.
    if (!value->is_array()) {
        fail(childPath(path, key), QStringLiteral("an array was expected"));
        return nullptr;
    }
    return value;
}

std::optional<ArrangementSpacing> JsonReader::spacing(const Json& value, const QString& path) {
    // Both members are read before either is tested; if both are bad, the description names
    // edgeToEdge.
    const std::optional<bool> edgeToEdge = boolean(value, path, "edgeToEdge");
    const std::optional<double> gap = number(value, path, "gap");
    if (!edgeToEdge || !gap)
        return std::nullopt;
    return ArrangementSpacing{*edgeToEdge, *gap};
}

std::optional<ArrangementSignature> JsonReader::signature(const Json& value, const QString& path) {
    ArrangementSignature result;
    if (const Json* applications = array(value, path, "applications")) {
        const QString applicationsPath = childPath(path, "applications");
        result.applications.reserve(static_cast<qsizetype>(applications->size()));
        // The loop ends at the first fault, since nothing after it could change the outcome.
        // Elements are appended in input order, which matters because order is part of a
        // signature's identity.
        for (std::size_t i = 0; i < applications->size() && !failed(); ++i) {
            const Json& element = (*applications)[i];
            const QString elementAt = elementPath(applicationsPath, i);
            const std::optional<QString> applicationId =
                string(element, elementAt, "bundleIdentifier");
            const std::optional<QString> applicationName =
                string(element, elementAt, "applicationName");
            if (applicationId && applicationName)
                result.applications.append({*applicationId, *applicationName});
        }
    }
    // These reads go on even after a fault among the applications; the test below then rejects the
    // whole signature.
    const std::optional<SplitLayout> layoutValue = layout(value, path, "layout");
    const std::optional<SplitRatio> ratioValue = ratio(value, path, "ratio");
    const Json* spacingValue = member(value, path, "spacing");
    const std::optional<ArrangementSpacing> spacingResult =
        spacingValue ? spacing(*spacingValue, childPath(path, "spacing")) : std::nullopt;
    // The applications leave no optional to test, so their faults show up through failed(). This
    // also means that a reader with an earlier fault yields no signature, even from a good value.
    if (failed() || !layoutValue || !ratioValue || !spacingResult)
        return std::nullopt;
    result.layout = *layoutValue;
    result.ratio = *ratioValue;
    result.spacing = *spacingResult;
    return result;
}

} // namespace quadrel
