#include "persistence/ArrangementSignature.h"

namespace quadrel {

size_t qHash(const ArrangementApplication& application, size_t seed) noexcept {
    return qHash(application.bundleIdentifier, seed);
}

size_t qHash(const ArrangementSignature& signature, size_t seed) noexcept {
    QtPrivate::QHashCombine combine;
    size_t hash = combine(seed, signature.applications.size());
    for (const ArrangementApplication& application : signature.applications)
        hash = combine(hash, application.bundleIdentifier);
    hash = combine(hash, static_cast<int>(signature.layout));
    hash = combine(hash, static_cast<int>(signature.ratio));
    return qHash(signature.spacing, hash);
}

} // namespace quadrel
