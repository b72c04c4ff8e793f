#pragma once

#include "split/ArrangementSpacing.h"
#include "split/SplitLayout.h"
#include "split/SplitRatio.h"

#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>

#include <cstddef>
#include <functional>

namespace quadrel {

/// One application taking part in an arrangement. Identified by its bundle
/// identifier alone: the name is what it was called when recorded, for display.
struct ArrangementApplication {
    QString applicationId;
    QString applicationName;

    friend bool operator==(const ArrangementApplication& a, const ArrangementApplication& b) {
        return a.applicationId == b.applicationId;
    }
};

size_t qHash(const ArrangementApplication& application, size_t seed = 0) noexcept;

/// What makes two arrangements count as one for learning and suppression: the
/// applications in slot order (by bundle identifier), layout, ratio and spacing.
/// The same applications in another order are another signature.
struct ArrangementSignature {
    QList<ArrangementApplication> applications;
    SplitLayout layout = SplitLayout::twoColumns;
    SplitRatio ratio = SplitRatio::equal;
    ArrangementSpacing spacing;

    friend bool operator==(const ArrangementSignature&, const ArrangementSignature&) = default;
};

/// Agrees with equality: application names take no part, −0 gaps hash like 0.
size_t qHash(const ArrangementSignature& signature, size_t seed = 0) noexcept;

using ArrangementSignatureSet = QSet<ArrangementSignature>;

} // namespace quadrel

template <>
struct std::hash<quadrel::ArrangementApplication> {
    size_t operator()(const quadrel::ArrangementApplication& application) const noexcept {
        return quadrel::qHash(application);
    }
};

template <>
struct std::hash<quadrel::ArrangementSignature> {
    size_t operator()(const quadrel::ArrangementSignature& signature) const noexcept {
        return quadrel::qHash(signature);
    }
};
