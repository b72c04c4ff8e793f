/*
 * Finds data files relative to the running executable, and reads a file only after checking who
 * could have changed it. runningProgram() gathers the executable's path and two compile-time
 * settings into a ProgramPlace, from which locate() derives a path in the build tree or the
 * installed one. readOwnedFile() resolves a path, opens the result, judges the open descriptor,
 * then walks the folders above both spellings of the path before it reads. Content comes back as a
 * QByteArray, a refusal as a QString sentence.
 */
#include "platform/ProgramData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace quadrel {

namespace {

bool ownedByUs(const struct stat& status, uid_t user) {
    return status.st_uid == 0 || status.st_uid == user;
}

/// Whether nobody but root and `user` can change what `folder` holds.
bool isSafeFolder(const struct stat& status, uid_t user) {
    // A link's mode bits say nothing useful, so only its owner counts here; the folders of the
    // final target are judged when the resolved path is walked.
    if (S_ISLNK(status.st_mode))
        return ownedByUs(status, user);
    if (!S_ISDIR(status.st_mode) || !ownedByUs(status, user))
        return false;
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return true;
    // Root's folder with mode 1777 passes, with 0777 it does not.
    return status.st_uid == 0 && (status.st_mode & S_ISVTX) != 0;
}

/// The first folder above `path` (itself excepted) that someone else could
/// change; empty when there is none.
QString unsafeFolderAbove(const QString& path, uid_t user) {
    QString folder = QFileInfo(path).absolutePath();
    for (;;) {
        struct stat status {};
        // lstat looks at a link itself, not at its target. A folder that cannot be examined counts
        // as unsafe.
        if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 ||
            !isSafeFolder(status, user))
            return folder;
        // Tested after the check, so the root folder is judged too: /a/b/c checks /a/b, /a and /.
        if (folder == QLatin1String("/"))
            return {};
        folder = QFileInfo(folder).absolutePath();
    }
}

// Lets a unique_ptr own a descriptor, so that every return of readOwnedFile() closes it and frees
// the int that carries it.
struct CloseFile {
    void operator()(const int* fd) const {
        ::close(*fd);
        delete fd;
    }
};

} // namespace

bool ProgramPlace::runsFromBuildFolder() const {
    // An empty build folder would otherwise match every absolute path. The added slash keeps
    // /build from matching /build-old/app.
    return !buildFolder.isEmpty() &&
           QDir::cleanPath(program).startsWith(QDir::cleanPath(buildFolder) + QLatin1Char('/'));
}

QString ProgramPlace::installed(const QString& relative) const {
    if (program.isEmpty())
        return {};
    // /usr/bin/app with ../share and x/y.html gives /usr/share/x/y.html.
    return QDir::cleanPath(QFileInfo(program).absolutePath() + QLatin1Char('/') + dataFromProgram +
                           QLatin1Char('/') + relative);
}

QString ProgramPlace::locate(const QString& relative) const {
    const QString path = runsFromBuildFolder()
                             ? QDir::cleanPath(buildFolder + QStringLiteral("/data/") + relative)
                             : installed(relative);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

ProgramPlace runningProgram() {
    return {.program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
            .buildFolder = QDir::cleanPath(QStringLiteral(QUADREL_BUILD_DIR)),
            .dataFromProgram = QStringLiteral(QUADREL_DATA_FROM_PROGRAM)};
}

std::variant<QByteArray, QString> readOwnedFile(const QString& path, qint64 longest, uid_t user) {
    const QString name = QDir::toNativeSeparators(path);
    char resolved[PATH_MAX];
    if (path.isEmpty() || !::realpath(QFile::encodeName(path).constData(), resolved))
        return QStringLiteral("%1 is not there.").arg(name);
    const QString real = QFile::decodeName(resolved);
    const int opened = ::open(resolved, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (opened < 0)
        return QStringLiteral("%1 cannot be read.").arg(name);
    const std::unique_ptr<int, CloseFile> fd(new int(opened));
    struct stat status {};
    // Asks about the open descriptor, so the answers hold for the file that is read even if its
    // name is given to another one meanwhile.
    if (::fstat(*fd, &status) != 0 || !S_ISREG(status.st_mode))
        return QStringLiteral("%1 is not a file.").arg(name);
    if (!ownedByUs(status, user))
        return QStringLiteral("%1 belongs to another user.").arg(name);
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("%1 can be changed by other users.").arg(name);
    // The folders it is named through, and those it really lies in.
    for (const QString& through : {path, real})
        if (const QString folder = unsafeFolderAbove(through, user); !folder.isEmpty())
            return QStringLiteral("The folder %1, which holds %2, can be changed by other users.")
                .arg(QDir::toNativeSeparators(folder), name);
    if (status.st_size > longest)
        return QStringLiteral("%1 is larger than expected.").arg(name);
    QByteArray text(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype read = 0;
    // A read may return fewer bytes than asked or be interrupted, hence the loop. A file that
    // shrank since fstat ends it early, and the buffer is then cut to what arrived.
    while (read < text.size()) {
        const ssize_t got = ::read(*fd, text.data() + read, size_t(text.size() - read));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return QStringLiteral("%1 cannot be read.").arg(name);
        if (got == 0)
            break;
        read += got;
    }
    text.truncate(read);
    return text;
}

} // namespace quadrel
