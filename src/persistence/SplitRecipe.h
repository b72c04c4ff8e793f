#pragma once

#include "persistence/ArrangementSignature.h"
#include "split/ArrangementSpacing.h"
#include "split/SplitLayout.h"
#include "split/SplitRatio.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace quadrel {

/// A named, reusable split: which applications fill which slot, with which
/// layout, ratio and (optionally) spacing. Also the form of the remembered last
/// split. Equality compares every field, slot names included; in lists a
/// recipe is identified by its id.
struct SplitRecipe {
    /// One window's place in the recipe, filled by a window of this application.
    struct Slot {
        QString applicationId;
        /// The application's display name when the recipe was saved.
        QString applicationName;

        friend bool operator==(const Slot&, const Slot&) = default;
    };

    QUuid id;
    QString name;
    SplitLayout layout = SplitLayout::twoColumns;
    SplitRatio ratio = SplitRatio::equal;
    /// In slot order, first slot first. (Stored under the key "slots"; the
    /// member cannot carry that name because Qt reserves it as a keyword.)
    QList<Slot> slotList;
    /// Absent: the current settings apply wherever a spacing is needed.
    std::optional<ArrangementSpacing> spacing;

    /// The recipe as history and the ranker see it: its slots as applications
    /// in order, its layout and ratio, its own spacing or else `fallbackSpacing`.
    ArrangementSignature arrangementSignature(const ArrangementSpacing& fallbackSpacing) const;

    friend bool operator==(const SplitRecipe&, const SplitRecipe&) = default;
};

} // namespace quadrel
