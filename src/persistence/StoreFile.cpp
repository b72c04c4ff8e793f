#include "persistence/StoreFile.h"

#include "persistence/PersistenceLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quadrel {

namespace {

constexpr int maximumKeptCopyAttempts = 1000;
// QSaveFile names its temporary file after the real one: "<name>.XXXXXX".
constexpr int temporarySuffixLength = 6;
// A temporary file this young may belong to a save still under way in another
// Quadrel (on another display, writing the same file).
constexpr qint64 leftoverMinimumAgeSeconds = 10;

bool isAsciiLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

std::optional<QString> createFolder(const QString& folder) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), error);
    if (error)
        return QString::fromStdString(error.message());
    return std::nullopt;
}

} // namespace

StoreFile::StoreFile(QString filePath)
    : m_filePath(std::move(filePath)) {
    removeLeftoverTemporaryFiles();
}

bool StoreFile::isTemporaryFileName(const QString& fileName, const QString& storeFileName) {
    if (fileName.size() != storeFileName.size() + 1 + temporarySuffixLength ||
        !fileName.startsWith(storeFileName) || fileName[storeFileName.size()] != u'.')
        return false;
    const QStringView suffix = QStringView(fileName).sliced(storeFileName.size() + 1);
    return std::all_of(suffix.begin(), suffix.end(), isAsciiLetterOrDigit);
}

void StoreFile::removeLeftoverTemporaryFiles() const {
    const QFileInfo store(m_filePath);
    const QDir folder = store.absoluteDir();
    const QDateTime youngest = QDateTime::currentDateTimeUtc().addSecs(-leftoverMinimumAgeSeconds);
    const QFileInfoList candidates =
        folder.entryInfoList({store.fileName() + QStringLiteral(".*")},
                             QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& candidate : candidates) {
        if (!isTemporaryFileName(candidate.fileName(), store.fileName()) || candidate.isSymLink() ||
            candidate.lastModified() > youngest)
            continue;
        if (QFile::remove(candidate.absoluteFilePath()))
            qCInfo(persistenceLog).noquote() << "Removed" << candidate.absoluteFilePath()
                                             << "left behind by an interrupted save";
    }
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

void StoreFile::keepBeforeNextWrite() {
    m_needsKeeping = true;
}

std::optional<QString> StoreFile::keepUnreadableFile() {
    if (!QFileInfo::exists(m_filePath)) {
        m_needsKeeping = false;
        return std::nullopt;
    }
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
            m_needsKeeping = false;
            m_keptCopyPath = candidate;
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

std::optional<QString> StoreFile::write(const QByteArray& bytes) {
    if (auto error = createFolder(QFileInfo(m_filePath).absolutePath()))
        return error;
    if (m_needsKeeping) {
        if (auto error = keepUnreadableFile())
            return error;
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString description = file.errorString();
        file.cancelWriting();
        return description;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace quadrel
