#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace quadrel {

/// The one file behind a store: read whole once, then replaced whole and
/// atomically on every write. When the store could not make sense of what it
/// read, the first later write first keeps that file beside the original under
/// a name that never replaces an earlier kept copy, so nothing the user saved
/// is lost by starting over. Opening it removes the temporary files that
/// earlier saves left behind when the program was killed mid-way.
class StoreFile {
public:
    /// No file exists at the path.
    struct Missing {};
    /// The file exists but could not be read; the system's description.
    struct ReadFailure {
        QString description;
    };
    using ReadResult = std::variant<Missing, QByteArray, ReadFailure>;

    explicit StoreFile(QString filePath);

    /// The names of this file's temporary files while it is being replaced:
    /// the file's name, a dot and six letters or digits.
    static bool isTemporaryFileName(const QString& fileName, const QString& storeFileName);

    const QString& filePath() const { return m_filePath; }

    ReadResult readAll() const;

    /// Marks the file as not understood: the next write keeps a copy first.
    void keepBeforeNextWrite();

    /// Creates the missing folders, keeps an unreadable file if asked to, and
    /// replaces the file atomically. Returns the description of the failure,
    /// or none on success.
    std::optional<QString> write(const QByteArray& bytes);

    /// Where the kept copy of an unreadable file went, once one was made.
    const std::optional<QString>& keptCopyPath() const { return m_keptCopyPath; }

private:
    std::optional<QString> keepUnreadableFile();
    void removeLeftoverTemporaryFiles() const;

    QString m_filePath;
    bool m_needsKeeping = false;
    std::optional<QString> m_keptCopyPath;
};

} // namespace quadrel
