#include "platform/gnome/GnomeExtensions.h"

namespace quadrel {

namespace {

/// The first Shell that loads extensions as ES modules.
constexpr int firstModernShell = 45;

} // namespace

const QString GnomeExtensions::legacyUuid = QStringLiteral(QUADREL_GNOME_LEGACY_EXTENSION_UUID);
const QString GnomeExtensions::modernUuid = QStringLiteral(QUADREL_GNOME_MODERN_EXTENSION_UUID);

int GnomeExtensions::majorOf(const QString& shellVersion) {
    // Digits up to the first dot, and no more than a version has.
    const QStringView major = QStringView(shellVersion).left(shellVersion.indexOf(u'.'));
    bool ok = false;
    const int number = major.size() <= 4 ? major.toInt(&ok) : 0;
    return ok && number > 0 ? number : 0;
}

QString GnomeExtensions::uuidFor(int major) {
    if (major <= 0)
        return {};
    return major < firstModernShell ? legacyUuid : modernUuid;
}

} // namespace quadrel
