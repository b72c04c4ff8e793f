/*
 * Builds the JSON values the stores write, from single numbers and texts up to whole signatures,
 * and turns the finished tree into bytes. The larger builders are made of the smaller ones, so
 * number formatting is decided in one place.
 */
#include "persistence/JsonWriting.h"

#include "persistence/ReferenceDate.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace quadrel::JsonWriting {

namespace {

// Whole numbers up to 2^53 convert to and from double exactly.
constexpr double largestExactWhole = 9007199254740992.0;

} // namespace

OrderedJson number(double value) {
    if (!std::isfinite(value))
        value = ArrangementSpacing::limitedGap(value);
    // 10.0 is written as 10 and 10.5 stays as it is. The size limit also keeps the cast within the
    // range of a 64-bit integer.
    if (value == std::trunc(value) && std::fabs(value) <= largestExactWhole)
        return static_cast<std::int64_t>(value);
    return value;
}

OrderedJson string(const QString& text) {
    return text.toStdString();
}

OrderedJson uuid(const QUuid& id) {
    return string(id.toString(QUuid::WithoutBraces).toUpper());
}

OrderedJson date(const QDateTime& date) {
    return number(ReferenceDate::secondsSince(date));
}

OrderedJson spacing(const ArrangementSpacing& spacing) {
    OrderedJson object = OrderedJson::object();
    object["edgeToEdge"] = spacing.edgeToEdge;
    object["gap"] = number(spacing.gap);
    return object;
}

OrderedJson signature(const ArrangementSignature& signature) {
    OrderedJson applications = OrderedJson::array();
    // The array follows slot order, which readers rely on to rebuild an equal signature.
    for (const ArrangementApplication& application : signature.applications) {
        OrderedJson object = OrderedJson::object();
        object["bundleIdentifier"] = string(application.applicationId);
        object["applicationName"] = string(application.applicationName);
        applications.push_back(std::move(object));
    }
    OrderedJson object = OrderedJson::object();
    object["applications"] = std::move(applications);
    object["layout"] = string(storedText(signature.layout));
    object["ratio"] = string(storedText(signature.ratio));
    object["spacing"] = spacing(signature.spacing);
    return object;
}

QByteArray compactBytes(const OrderedJson& value) {
    // An indent of -1 puts everything on one line, and false leaves non-ASCII text as UTF-8.
    // Invalid UTF-8 is replaced by U+FFFD, where the default handler would throw.
    const std::string text = value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace quadrel::JsonWriting
