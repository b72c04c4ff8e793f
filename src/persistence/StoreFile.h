#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

namespace quadrel {

/// The one file behind a store, which other Quadrels (on other displays) may
/// share. Every change is made to what the file holds at that moment, under a
/// lock beside it (".<name>.lock"), and replaces the file whole and atomically
/// (FileReplacement). A file that cannot be understood when a change comes is
/// first kept beside the original under a name that never replaces an earlier
/// kept copy, so nothing the user saved is lost by starting over. Opening it
/// removes the temporary files that saves killed mid-way left behind.
class StoreFile {
public:
    /// No file exists at the path.
    struct Missing {};
    /// The file exists but could not be read; the system's description.
    struct ReadFailure {
        QString description;
    };
    using ReadResult = std::variant<Missing, QByteArray, ReadFailure>;

    /// What a change makes of the file.
    struct Replacement {
        QByteArray bytes;
        /// The file as it is could not be understood: keep a copy of it first.
        bool keepCurrentFirst = false;
    };
    /// Given what the file holds now, the file's new contents.
    using Change = std::function<Replacement(const ReadResult& current)>;

    /// How long a change waits for another Quadrel's change to finish.
    static constexpr std::chrono::milliseconds defaultLockWait{2000};

    explicit StoreFile(QString filePath, std::chrono::milliseconds lockWait = defaultLockWait);

    const QString& filePath() const { return m_filePath; }

    ReadResult readAll() const;

    /// Creates the missing folders, takes the lock, reads the file, keeps it if
    /// asked to and replaces it with what `change` made of it. Returns the
    /// description of the failure (then the file is as it was), or none.
    std::optional<QString> update(const Change& change);

private:
    std::optional<QString> keepUnreadableFile();

    QString m_filePath;
    std::chrono::milliseconds m_lockWait;
};

} // namespace quadrel
