#pragma once

#include <QString>
#include <QUuid>

namespace quadrel {

/// One open window as the suggestion ranker sees it.
struct SuggestionWindow {
    /// The window's identifier, as in WindowDescriptor.
    QUuid id;
    QString applicationId;

    friend bool operator==(const SuggestionWindow&, const SuggestionWindow&) = default;
};

} // namespace quadrel
