/*
 * Computes hashes for arrangement values, so that they can be kept in hashed containers. A
 * signature is folded step by step into one running value, each step taking the previous result as
 * its seed.
 */
#include "persistence/ArrangementSignature.h"

namespace quadrel {

namespace {

/// Mixes one more hash into a running one (the usual golden-ratio combine).
size_t combined(size_t seed, size_t hash) noexcept {
    return seed ^ (hash + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}

} // namespace

size_t qHash(const ArrangementApplication& application, size_t seed) noexcept {
    return qHash(application.applicationId, seed);
}

size_t qHash(const ArrangementSignature& signature, size_t seed) noexcept {
    size_t hash = combined(seed, ::qHash(signature.applications.size()));
    // The combine depends on order, so swapping two applications normally changes the hash.
    for (const ArrangementApplication& application : signature.applications)
        hash = combined(hash, qHash(application.applicationId));
    hash = combined(hash, ::qHash(static_cast<int>(signature.layout)));
    hash = combined(hash, ::qHash(static_cast<int>(signature.ratio)));
    return combined(hash, qHash(signature.spacing));
}

} // namespace quadrel
