#pragma once

#include "persistence/ArrangementSignature.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <variant>

namespace quadrel {

/// The one split offered to the user, ready to apply.
struct SplitSuggestion {
    /// Offered because it is a saved recipe of this name.
    struct Saved {
        QString name;
        friend bool operator==(const Saved&, const Saved&) = default;
    };
    /// Offered because it was used this many times in the last 30 days.
    struct FrequentlyUsed {
        int count = 0;
        friend bool operator==(const FrequentlyUsed&, const FrequentlyUsed&) = default;
    };
    using Reason = std::variant<Saved, FrequentlyUsed>;

    /// Applications, layout, ratio and spacing to apply.
    ArrangementSignature signature;
    /// One distinct window per application of the signature, in the same order.
    QList<QUuid> windowIDs;
    Reason reason;

    friend bool operator==(const SplitSuggestion&, const SplitSuggestion&) = default;
};

} // namespace quadrel
