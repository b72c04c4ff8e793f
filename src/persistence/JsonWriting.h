#pragma once

#include "persistence/ArrangementSignature.h"
#include "split/ArrangementSpacing.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

namespace quadrel::JsonWriting {

using OrderedJson = nlohmann::ordered_json;

/// Whole numbers are written without a fraction ("gap": 10); a value that is
/// not finite, which JSON cannot hold, is written as the nearest allowed gap.
OrderedJson number(double value);
OrderedJson string(const QString& text);
/// Upper case, 8-4-4-4-12, without braces.
OrderedJson uuid(const QUuid& id);
/// Seconds since 2001-01-01 00:00:00 UTC, with fraction.
OrderedJson date(const QDateTime& date);
OrderedJson spacing(const ArrangementSpacing& spacing);
OrderedJson signature(const ArrangementSignature& signature);

/// Compact UTF-8 text; never throws.
QByteArray compactBytes(const OrderedJson& value);

} // namespace quadrel::JsonWriting
