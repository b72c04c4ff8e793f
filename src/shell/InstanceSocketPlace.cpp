#include "shell/InstanceSocketPlace.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>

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

/// Makes `folder` private to this user, or finds it so; false when it is not.
bool ensurePrivateFolder(const QString& folder) {
    // A folder made here is ours and, whatever the umask, closed to others.
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0)
        return true;
    return errno == EEXIST && isPrivateFolder(folder);
}

bool fitsASocket(const QString& path) {
    return QFile::encodeName(path).size() <= maximumSocketPathLength;
}

InstanceSocketPlace placeIn(const QString& folder, const QString& name) {
    if (!ensurePrivateFolder(folder))
        return {{},
                QCoreApplication::translate("quadrel::InstanceSocketPlace",
                                            "Quadrel does not start because the folder %1 is not "
                                            "a private folder of this user.")
                    .arg(folder)};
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

} // namespace quadrel
