#pragma once

#include <QDateTime>

#include <optional>

namespace quadrel::ReferenceDate {

/// Milliseconds from the Unix epoch to 2001-01-01 00:00:00 UTC, the origin of
/// the dates in the stored files.
inline constexpr qint64 unixMilliseconds = 978'307'200'000;

/// Dates further than this from the reference date are not accepted (about
/// 31,000 years): the milliseconds then stay below 2^53, so a date survives
/// being written and read again exactly.
inline constexpr double maximumSeconds = 1e12;

double secondsSince(const QDateTime& date);

/// The UTC date `seconds` after the reference date, to the millisecond; none
/// for values that are not finite or out of range.
std::optional<QDateTime> dateFromSeconds(double seconds);

} // namespace quadrel::ReferenceDate
