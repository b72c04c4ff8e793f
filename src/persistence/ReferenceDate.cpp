/*
 * Converts between dates and the seconds since the reference date that stored files use.
 */
#include "persistence/ReferenceDate.h"

#include <cmath>

namespace quadrel::ReferenceDate {

double secondsSince(const QDateTime& date) {
    // Dates before the reference date give negative values: one second earlier is -1.0.
    return static_cast<double>(date.toMSecsSinceEpoch() - unixMilliseconds) / 1000.0;
}

std::optional<QDateTime> dateFromSeconds(double seconds) {
    // NaN needs the isfinite test, since comparing it with the maximum is false.
    if (!std::isfinite(seconds) || std::fabs(seconds) > maximumSeconds)
        return std::nullopt;
    // Rounds to the nearest millisecond: 0.0006 seconds becomes 1, where a plain cast would give
    // 0.
    const auto milliseconds = static_cast<qint64>(std::llround(seconds * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(milliseconds + unixMilliseconds, Qt::UTC);
}

} // namespace quadrel::ReferenceDate
