#pragma once

#include <QString>

namespace quadrel {

/// Quadrel's GNOME Shell extension comes in two flavours, each installed
/// under a uuid of its own: GNOME Shell 43 and 44 load extensions as scripts,
/// 45 and later as ES modules, and each Shell loads only the flavour that
/// names its version. Both answer Quadrel the same way.
struct GnomeExtensions {
    /// GNOME Shell 43 and 44.
    static const QString legacyUuid;
    /// GNOME Shell 45 and later.
    static const QString modernUuid;

    /// The major number of a version as the Shell names itself ("48.7" is
    /// 48); 0 when it names none.
    static int majorOf(const QString& shellVersion);
    /// The uuid of the flavour GNOME Shell `major` loads; empty when the
    /// major number is not known (0).
    static QString uuidFor(int major);
};

} // namespace quadrel
