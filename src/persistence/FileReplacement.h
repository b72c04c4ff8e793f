#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quadrel {

/// Replacing a file whole, so that a reader (or a program killed mid-way)
/// sees the old contents or the new, never a part: the bytes go to a hidden
/// temporary of our own beside the file, ".<name>.saving-XXXXXX", are flushed
/// to disk, and the temporary is renamed over the file. A symbolic link at the
/// file's place is followed to the file it names; the file keeps its
/// permissions.
namespace FileReplacement {

/// Returns the system's description of the failure, or none on success. The
/// folder must exist.
std::optional<QString> replace(const QString& filePath, const QByteArray& bytes);

/// Whether `fileName` is the name of one of the temporaries `replace` makes
/// for a file named `storeFileName`.
bool isTemporaryFileName(const QString& fileName, const QString& storeFileName);

/// Removes the temporaries for `filePath` that saves killed before they
/// finished left behind; only such temporaries, and only old ones (a young
/// one may belong to a save under way in another Quadrel).
void removeLeftovers(const QString& filePath);

} // namespace FileReplacement
} // namespace quadrel
