// Where Quadrel finds the files it loads into the desktop, and which of them
// it is willing to hand on: only files nobody but root and the user can change.
#include "platform/ProgramData.h"
#include "platform/kwin/KWinScriptChannel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <variant>

using namespace quadrel;

namespace {

// Only has to differ from root and from the 4242 used below: chown takes a bare user id, with or
// without an account behind it.
constexpr uid_t stranger = 4243;

// True only when every byte was taken. The file closes as it leaves scope, which flushes Qt's
// buffer before the caller reads or changes the file.
bool write(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

TEST(ProgramData, FoundBesideTheProgramAndInTheBuildFolderOnlyForAProgramRunFromThere) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString relative = "quadrel/kwin/window-control.js";
    const QString installed = root.filePath("usr/share/" + relative);
    const QString built = root.filePath("build/data/" + relative);
    // Both copies exist for every case, so an empty answer below means that neither was reached
    // from the program's place.
    for (const QString& path : {installed, built}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(write(path, "script"));
    }
    struct Case {
        QString program;
        QString found;
    };
    const Case cases[] = {
        {root.filePath("usr/bin/quadrel"), installed},
        {root.filePath("build/src/shell/quadrel"), built},
        // A folder whose name merely starts like the build folder's is another.
        {root.filePath("build2/bin/quadrel"), {}},
        {root.filePath("opt/bin/quadrel"), {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // The last argument is taken from the program's own folder: usr/bin with ../share leads to
        // usr/share, where the installed copy lies. From opt/bin the same step leads to opt/share,
        // which holds nothing.
        const ProgramPlace place{c.program, root.filePath("build"), "../share"};
        EXPECT_EQ(place.locate(relative), c.found) << c.program.toStdString();
    }
}

TEST(ProgramData, ReadsOnlyAFileOfRootOrTheUserThatNobodyElseCanChange) {
    // Run as root, the test can give files and folders to anyone.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    struct Case {
        const char* what;
        mode_t fileMode;
        uid_t fileOwner;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t user;
        bool read;
    };
    const uid_t user = 4242;
    // Each refused row differs in one point from an accepted one. In a sticky folder only an
    // entry's owner, the folder's owner or root may rename or remove it, so 01777 passes under
    // root but not under a stranger, who could still swap the script.
    const Case cases[] = {
        {"the user's own", 0644, user, 0755, user, user, true},
        {"root's", 0644, 0, 0755, 0, user, true},
        {"in root's sticky shared folder", 0644, user, 01777, 0, user, true},
        {"another user's", 0644, stranger, 0755, user, user, false},
        {"writable by the group", 0664, user, 0755, user, user, false},
        {"writable by others", 0646, user, 0755, user, user, false},
        {"in another user's folder", 0644, user, 0755, stranger, user, false},
        {"in a folder the group may write", 0644, user, 0775, user, user, false},
        {"in a shared folder without the sticky bit", 0644, user, 0777, 0, user, false},
        {"in another user's sticky folder", 0644, user, 01777, stranger, user, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString folder = root.filePath("share");
        const QString file = folder + "/script.js";
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(write(file, "print(1);"));
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), c.fileOwner, 0), 0);
        // The modes are set by chmod because those given at creation are cut by the umask, which
        // could drop the very write bit a row is about.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.fileMode), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.folderOwner, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        // The nine bytes lie well under the limit of 1024, so owners and modes decide alone.
        const auto result = readOwnedFile(file, 1024, c.user);
        EXPECT_EQ(std::holds_alternative<QByteArray>(result), c.read) << c.what;
        // A refusal carries a sentence in place of the bytes, and it has to name the file or its
        // folder.
        if (const auto* text = std::get_if<QByteArray>(&result))
            EXPECT_EQ(*text, "print(1);") << c.what;
        else
            EXPECT_TRUE(std::get<QString>(result).contains(file) ||
                        std::get<QString>(result).contains(folder))
                << c.what << ": " << std::get<QString>(result).toStdString();
    }
}

TEST(ProgramData, ALinkIsFollowedOnlyFromAndToFoldersNobodyElseCanChange) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give folders to other users";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString safe = root.filePath("safe"), open = root.filePath("open");
    ASSERT_TRUE(QDir().mkdir(safe) && QDir().mkdir(open));
    // 0777 without the sticky bit lets anyone replace an entry here, be it a script or a link.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    ASSERT_TRUE(write(safe + "/script.js", "safe") && write(open + "/script.js", "open"));
    ASSERT_TRUE(QFile::link(safe + "/script.js", safe + "/link.js"));
    // This link sits in the closed folder and points into the open one; the next is the reverse.
    // Checking only one end would let one of them through.
    ASSERT_TRUE(QFile::link(open + "/script.js", safe + "/outward.js"));
    ASSERT_TRUE(QFile::link(safe + "/script.js", open + "/inward.js"));
    EXPECT_EQ(std::get<QByteArray>(readOwnedFile(safe + "/link.js", 64, 0)), "safe");
    EXPECT_TRUE(std::holds_alternative<QString>(readOwnedFile(safe + "/outward.js", 64, 0)));
    EXPECT_TRUE(std::holds_alternative<QString>(readOwnedFile(open + "/inward.js", 64, 0)));
    // The text has four bytes and the limit is two: an overlong file is refused whole, not cut
    // short.
    EXPECT_TRUE(std::holds_alternative<QString>(readOwnedFile(safe + "/script.js", 2, 0)));
    EXPECT_TRUE(std::holds_alternative<QString>(readOwnedFile(safe + "/none.js", 64, 0)));
}

TEST(ProgramData, KWinIsNeverGivenAScriptOthersCanChange) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString script = root.filePath("window-control.js");
    ASSERT_TRUE(write(script, "print(1);"));
    // The test changes a file of its own here, so unlike the two tests above it needs no root.
    ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0666), 0);
    // Refused before any bus is asked: this one does not exist.
    QString problem;
    EXPECT_FALSE(KWinScriptChannel::open(
        {.busAddress = "unix:path=" + root.filePath("no-bus"), .scriptPath = script}, &problem));
    EXPECT_EQ(problem, "Quadrel did not load its KWin script: " + script +
                           " can be changed by other users.");
}
