#include "persistence/StoreFile.h"

#include "persistence/FileReplacement.h"
#include "persistence/PersistenceLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <filesystem>
#include <system_error>

namespace quadrel {

namespace {

constexpr int maximumKeptCopyAttempts = 1000;
// A lock older than this is taken over even when its holder still runs (a
// Quadrel stopped in a debugger, say); a change holds it for milliseconds.
constexpr std::chrono::milliseconds staleLockTime{10000};

std::optional<QString> createFolder(const QString& folder) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), error);
    if (error)
        return QString::fromStdString(error.message());
    return std::nullopt;
}

QString lockPathFor(const QString& filePath) {
    const QFileInfo file(filePath);
    return file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral(".lock");
}

QString lockFailure(QLockFile::LockError error) {
    switch (error) {
    case QLockFile::LockFailedError:
        return QStringLiteral("another Quadrel is still saving it");
    case QLockFile::PermissionError:
        return QStringLiteral("its lock file cannot be created (permission denied)");
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("its lock file cannot be created");
}

} // namespace

StoreFile::StoreFile(QString filePath, std::chrono::milliseconds lockWait)
    : m_filePath(std::move(filePath))
    , m_lockWait(lockWait) {
    FileReplacement::removeLeftovers(m_filePath);
}

StoreFile::ReadResult StoreFile::readAll() const {
    if (!QFileInfo::exists(m_filePath))
        return Missing{};
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return ReadFailure{file.errorString()};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ReadFailure{file.errorString()};
    return bytes;
}

std::optional<QString> StoreFile::keepUnreadableFile() {
    if (!QFileInfo::exists(m_filePath))
        return std::nullopt;
    const QString stem =
        m_filePath + QStringLiteral(".unreadable-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 1; attempt <= maximumKeptCopyAttempts; ++attempt) {
        const QString candidate =
            attempt == 1 ? stem : stem + QLatin1Char('-') + QString::number(attempt);
        if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink())
            continue;
        QFile original(m_filePath);
        // QFile::copy never replaces an existing file.
        if (original.copy(candidate)) {
            qCWarning(persistenceLog).noquote()
                << "Kept the unreadable file" << m_filePath << "as" << candidate;
            return std::nullopt;
        }
        if (!QFileInfo::exists(candidate))
            return QStringLiteral("the unreadable file could not be kept: ") +
                   original.errorString();
    }
    return QStringLiteral("the unreadable file could not be kept: no free name beside it");
}

namespace {

/// A holder writes who it is into the lock the moment it creates it: a lock
/// that says nobody a second after it was made was left by a program that died
/// in that moment, and is taken over instead of waited for until it is stale.
bool takeOverHalfWrittenLock(QLockFile& lock, std::chrono::milliseconds wait) {
    qint64 pid = 0;
    QString host, application;
    if (lock.error() != QLockFile::LockFailedError || lock.getLockInfo(&pid, &host, &application))
        return false;
    const QFileInfo file(lock.fileName());
    if (!file.exists() || file.lastModified().msecsTo(QDateTime::currentDateTime()) < 1000)
        return false;
    return lock.removeStaleLockFile() && lock.tryLock(wait);
}

} // namespace

std::optional<QString> StoreFile::update(const Change& change) {
    if (auto error = createFolder(QFileInfo(m_filePath).absolutePath()))
        return error;
    QLockFile lock(lockPathFor(m_filePath));
    lock.setStaleLockTime(staleLockTime);
    if (!lock.tryLock(m_lockWait) && !takeOverHalfWrittenLock(lock, m_lockWait))
        return lockFailure(lock.error());
    const Replacement replacement = change(readAll());
    if (replacement.keepCurrentFirst) {
        if (auto error = keepUnreadableFile())
            return error;
    }
    return FileReplacement::replace(m_filePath, replacement.bytes);
}

} // namespace quadrel
