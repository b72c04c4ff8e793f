#include "shell/InstanceSocketPlace.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <optional>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quadrel {

namespace {

/// The display as part of a file name: letters and digits kept, the rest '_'.
QString fileNamePart(const QByteArray& display) {
    QString part;
    for (const char c : display.left(24))
        part += QChar::fromLatin1(
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_');
    return part.isEmpty() ? QStringLiteral("default") : part;
}

/// A real folder (not a link to one) of this user that nobody else may enter.
bool isPrivateFolder(const QString& folder) {
    struct stat status {};
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == ::getuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

/// The login name of `uid`, else the number.
QString userName(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(4096);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return QString::fromLocal8Bit(found->pw_name).left(64);
    return QString::number(uid);
}

/// Why `folder`, which exists, cannot hold the socket: one sentence naming it
/// and, where that is the trouble, its owner.
QString whyNotPrivate(const QString& folder) {
    struct stat status {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return QCoreApplication::translate(
                   "quadrel::InstanceSocketPlace",
                   "Quadrel does not start because it cannot make the folder %1 for its "
                   "socket.")
            .arg(folder);
    if (status.st_uid != ::getuid())
        return QCoreApplication::translate(
                   "quadrel::InstanceSocketPlace",
                   "Quadrel does not start because the folder %1, where it keeps its socket, "
                   "belongs to the user %2; ask them or an administrator to remove it, or "
                   "start Quadrel in a session that sets XDG_RUNTIME_DIR.")
            .arg(folder, userName(status.st_uid));
    if (S_ISLNK(status.st_mode))
        return QCoreApplication::translate(
                   "quadrel::InstanceSocketPlace",
                   "Quadrel does not start because %1, where it keeps its socket, is a "
                   "link rather than a folder; remove the link and start Quadrel again.")
            .arg(folder);
    if (!S_ISDIR(status.st_mode))
        return QCoreApplication::translate(
                   "quadrel::InstanceSocketPlace",
                   "Quadrel does not start because %1, where it keeps its socket, is a "
                   "file rather than a folder; remove it and start Quadrel again.")
            .arg(folder);
    return QCoreApplication::translate(
               "quadrel::InstanceSocketPlace",
               "Quadrel does not start because other users can enter the folder %1, where "
               "it keeps its socket; remove the folder, or make it private with "
               "“chmod 700”, and start Quadrel again.")
        .arg(folder);
}

/// Makes `folder` private to this user, or finds it so; else why not.
std::optional<QString> ensurePrivateFolder(const QString& folder) {
    // A folder made here is ours and, whatever the umask, closed to others.
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0)
        return std::nullopt;
    if (errno == EEXIST && isPrivateFolder(folder))
        return std::nullopt;
    return whyNotPrivate(folder);
}

bool fitsASocket(const QString& path) {
    return QFile::encodeName(path).size() <= maximumSocketPathLength;
}

InstanceSocketPlace placeIn(const QString& folder, const QString& name) {
    if (const std::optional<QString> problem = ensurePrivateFolder(folder))
        return {{}, *problem};
    return {QDir(folder).filePath(name), {}};
}

} // namespace

InstanceSocketPlace instanceSocketPlace(const QByteArray& display, const QString& runtimeFolder,
                                        const QString& temporaryFolder) {
    const QString name = fileNamePart(display) + QStringLiteral(".socket");
    const bool runtimeIsPrivate = !runtimeFolder.isEmpty() && isPrivateFolder(runtimeFolder);
    if (runtimeIsPrivate) {
        const QString folder = QDir(runtimeFolder).filePath(QStringLiteral("quadrel"));
        if (fitsASocket(QDir(folder).filePath(name)))
            return placeIn(folder, name);
    }
    // The shared temporary folder. A runtime folder too long for a socket
    // still tells its session apart from the others there.
    QString sharedName = name;
    if (runtimeIsPrivate) {
        const QByteArray digest = QCryptographicHash::hash(
            QFile::encodeName(QFileInfo(runtimeFolder).canonicalFilePath()),
            QCryptographicHash::Sha256);
        sharedName = fileNamePart(display) + u'-' + QString::fromLatin1(digest.toHex().left(16)) +
                     QStringLiteral(".socket");
    }
    const QString folderName = QStringLiteral("quadrel-%1").arg(::getuid());
    const QString shared = temporaryFolder.isEmpty() ? QStringLiteral("/tmp") : temporaryFolder;
    QStringList bases{shared};
    if (shared != QLatin1String("/tmp"))
        bases.append(QStringLiteral("/tmp"));
    for (const QString& base : bases) {
        const QString folder = QDir(base).filePath(folderName);
        if (fitsASocket(QDir(folder).filePath(sharedName)))
            return placeIn(folder, sharedName);
    }
    return {{},
            QCoreApplication::translate("quadrel::InstanceSocketPlace",
                                        "Quadrel does not start because no folder for its "
                                        "socket has a path short enough.")};
}

InstanceSocketPlace instanceSocketPlace(const QByteArray& display,
                                        const QProcessEnvironment& environment) {
    // As the toolkit reads its temporary folder: TMPDIR, else /tmp, resolved.
    QString temporary = environment.value(QStringLiteral("TMPDIR"));
    if (temporary.isEmpty())
        temporary = QStringLiteral("/tmp");
    return instanceSocketPlace(display, environment.value(QStringLiteral("XDG_RUNTIME_DIR")),
                               QDir(QDir::cleanPath(temporary)).canonicalPath());
}

} // namespace quadrel
