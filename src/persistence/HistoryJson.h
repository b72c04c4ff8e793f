#pragma once

#include "persistence/ArrangementEvent.h"
#include "persistence/ArrangementSignature.h"
#include "persistence/JsonDecoding.h"

#include <QByteArray>
#include <QList>

namespace quadrel {

/// The contents of arrangement-history.json.
struct HistoryDocument {
    static constexpr qint64 currentVersion = 1;

    qint64 version = currentVersion;
    QList<ArrangementEvent> events;
    QList<ArrangementSignature> suppressedSignatures;

    friend bool operator==(const HistoryDocument&, const HistoryDocument&) = default;
};

/// Compact UTF-8 JSON, keys in their fixed order, dates as seconds since
/// 2001-01-01 00:00:00 UTC.
QByteArray encodeHistoryDocument(const HistoryDocument& document);

/// Any missing key, wrong type or unknown text makes the whole document
/// unreadable. The version is not checked here.
JsonDecoded<HistoryDocument> decodeHistoryDocument(const QByteArray& bytes);

} // namespace quadrel
