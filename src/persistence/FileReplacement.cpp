/*
 * Saves bytes by writing a hidden temporary beside the file, syncing it and renaming it into
 * place, and clears away temporaries that earlier saves left. Both paths resolve symbolic links
 * the same way and share one naming scheme, so the cleanup looks where the saves wrote. The order
 * write, sync, close, rename, sync folder is what keeps a half-written file from showing up under
 * the real name.
 */
#include "persistence/FileReplacement.h"

#include "persistence/PersistenceLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace quadrel::FileReplacement {

namespace {

const QString temporaryInfix = QStringLiteral(".saving-");
constexpr int temporarySuffixLength = 6;
constexpr int maximumNameAttempts = 100;
constexpr int maximumLinkDepth = 40;
// A temporary this young may belong to a save under way in another Quadrel
// (on another display, writing the same file).
constexpr qint64 leftoverMinimumAgeSeconds = 10;

// Must accept the same characters that randomSuffix draws from, or leftovers would go unrecognised
// and stay on disk.
bool isAsciiLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

QString temporaryPrefix(const QString& fileName) {
    return QLatin1Char('.') + fileName + temporaryInfix;
}

QString randomSuffix() {
    static constexpr char characters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    // The size less one leaves out the terminating null, so the index runs from 0 to 61.
    for (int i = 0; i < temporarySuffixLength; ++i)
        suffix += QLatin1Char(
            characters[QRandomGenerator::global()->bounded(int(sizeof(characters) - 1))]);
    return suffix;
}

/// The file a chain of symbolic links at `filePath` ends in; `filePath` itself
/// when nothing is linked there (or the chain does not end).
QString linkTarget(const QString& filePath) {
    // A link to a missing file yields the path of that missing file, so a save creates it there
    // and leaves the link alone.
    QFileInfo info(filePath);
    for (int depth = 0; depth < maximumLinkDepth && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? filePath : info.absoluteFilePath();
}

QString systemError() {
    return qt_error_string(errno);
}

/// Makes the rename itself last through a power cut; a failure here leaves the
/// new file in place, so it is not reported.
void syncFolder(const QString& folder) {
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

void removeLeftoversBeside(const QString& filePath) {
    const QFileInfo store(filePath);
    // At 12:00:30 the limit is 12:00:20: a temporary modified at 12:00:25 is kept, one from
    // 12:00:20 may go.
    const QDateTime youngest = QDateTime::currentDateTimeUtc().addSecs(-leftoverMinimumAgeSeconds);
    const QFileInfoList candidates = store.absoluteDir().entryInfoList(
        {temporaryPrefix(store.fileName()) + QLatin1Char('*')},
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& candidate : candidates) {
        // The name pattern lets any ending through, so the exact length and characters are checked
        // here before anything is deleted.
        if (!isTemporaryFileName(candidate.fileName(), store.fileName()) || candidate.isSymLink() ||
            candidate.lastModified() > youngest)
            continue;
        if (QFile::remove(candidate.absoluteFilePath()))
            qCInfo(persistenceLog).noquote() << "Removed" << candidate.absoluteFilePath()
                                             << "left behind by an interrupted save";
    }
}

} // namespace

bool isTemporaryFileName(const QString& fileName, const QString& storeFileName) {
    const QString prefix = temporaryPrefix(storeFileName);
    // For "a.json" the prefix ".a.json.saving-" has 15 characters, so a name must have exactly 21
    // to match.
    if (fileName.size() != prefix.size() + temporarySuffixLength || !fileName.startsWith(prefix))
        return false;
    const QStringView suffix = QStringView(fileName).sliced(prefix.size());
    return std::all_of(suffix.begin(), suffix.end(), isAsciiLetterOrDigit);
}

void removeLeftovers(const QString& filePath) {
    removeLeftoversBeside(filePath);
    // When the path is a link, replace puts its temporaries beside the file at the end of the
    // chain, which may be in another folder.
    const QString target = linkTarget(filePath);
    if (target != QFileInfo(filePath).absoluteFilePath())
        removeLeftoversBeside(target);
}

std::optional<QString> replace(const QString& filePath, const QByteArray& bytes) {
    const QFileInfo target(linkTarget(filePath));
    const QString prefix =
        target.absolutePath() + QLatin1Char('/') + temporaryPrefix(target.fileName());
    QFile temporary;
    for (int attempt = 0; attempt < maximumNameAttempts && !temporary.isOpen(); ++attempt) {
        temporary.setFileName(prefix + randomSuffix());
        // NewOnly makes the open fail when the name is taken, and then another suffix is tried. A
        // failure with no such file present has another cause, such as a missing folder, and ends
        // the save at once.
        if (!temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !temporary.exists())
            return temporary.errorString();
    }
    if (!temporary.isOpen())
        return QStringLiteral("no free name for a temporary file beside it");

    // The description is built before the call, so closing and removing the temporary cannot
    // overwrite errno or the file's error string first.
    const auto discard = [&temporary](QString description) {
        temporary.close();
        temporary.remove();
        return std::optional<QString>(std::move(description));
    };
    if (target.exists())
        temporary.setPermissions(target.permissions());
    // The flush hands Qt's own buffer to the system; without it the fsync below could miss bytes
    // still held in the process.
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return discard(temporary.errorString());
    if (::fsync(temporary.handle()) != 0)
        return discard(systemError());
    temporary.close();
    // The rename swaps the file in one step because both names lie in the same folder. If it
    // fails, the old file is still intact.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return discard(systemError());
    syncFolder(target.absolutePath());
    return std::nullopt;
}

} // namespace quadrel::FileReplacement
