#include "persistence/StoreFile.h"

#include "persistence/PersistenceLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace quadrel {

namespace {

constexpr int maximumKeptCopyAttempts = 1000;

std::optional<QString> createFolder(const QString& folder) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), error);
    if (error)
        return QString::fromStdString(error.message());
    return std::nullopt;
}

} // namespace

StoreFile::StoreFile(QString filePath)
    : m_filePath(std::move(filePath)) {}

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
