#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <variant>

namespace quadrel {

/// Where the running program is, and so where its own data lies. Data is
/// never looked for through the environment: another user may be able to
/// write where it points.
struct ProgramPlace {
    /// The program file, as /proc/self/exe names it.
    QString program;
    /// The folder Quadrel was built in.
    QString buildFolder;
    /// The installed data folder, relative to the program's folder ("../share").
    QString dataFromProgram;

    /// The program is one of the build folder's.
    bool runsFromBuildFolder() const;
    /// Where `relative` ("quadrel/help.html") is installed beside the program.
    QString installed(const QString& relative) const;
    /// The build folder's copy of `relative`, for a program run from there;
    /// else the installed one. Empty when that file does not exist.
    QString locate(const QString& relative) const;

    friend bool operator==(const ProgramPlace&, const ProgramPlace&) = default;
};

/// The place of this process's program.
ProgramPlace runningProgram();

/// Reads at most `longest` bytes of a file Quadrel hands to another program
/// (KWin runs its script with all of KWin's rights), only when it belongs
/// to root or to `user` and nobody else can change it: neither the file nor
/// a folder above it may be writable by group or others, save a folder of
/// root's with the sticky bit (such as /tmp), where only an entry's owner
/// may replace it. The text, or the sentence that says why it was not read.
std::variant<QByteArray, QString> readOwnedFile(const QString& path, qint64 longest, uid_t user);

} // namespace quadrel
