/*
 * Checks that one instance owns a socket, that later starts hand their action to it, and where
 * that socket is placed. The first tests claim a path and send to it from another thread while
 * this thread runs the owner's event loop, or deliberately does not. Bare system sockets play
 * killed and busy instances. The fixture further down builds runtime and temporary folders of
 * chosen length and permissions and checks the path or the problem that comes back.
 */
#include "shell/SingleInstance.h"
#include "shell/InstanceSocketPlace.h"

#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using namespace quadrel;
using namespace std::chrono_literals;
using Delivery = SingleInstance::Delivery;

namespace {

/// Runs `work` on another thread (as another process would) while the
/// instance's event loop runs here.
template <typename Work>
auto whileServing(Work work) {
    // Waiting for the thread without processing events would leave its request unanswered, as the
    // instance is served by this thread's event loop.
    auto done = QtConcurrent::run(std::move(work));
    while (!done.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done.result();
}

/// The login name of `uid` as the system's user database gives it.
QString userNameOf(uid_t uid) {
    const struct passwd* entry = ::getpwuid(uid);
    // A user without an entry in the database is named by number.
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

Delivery sendWhileServing(const QString& path, ShellAction action) {
    return whileServing([&] { return SingleInstance::send(path, action, 10s); });
}

/// A socket bound at `path`; listening with room for no waiting connection
/// when `listening`, else bound only (what a killed instance leaves).
int bindSocket(const QString& path, bool listening) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and its last byte left alone, so the path stays terminated; a longer
    // path would be cut.
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (listening && ::listen(fd, 0) != 0)) {
        ::close(fd);
        // The callers assert on the descriptor, so a failed bind or listen ends the test there.
        return -1;
    }
    return fd;
}

/// Connects to `path` without waiting; false once the listener's queue is full.
bool connectWithoutWaiting(const QString& path, std::vector<int>& sockets) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Kept even when the connection failed, so that the caller closes every socket opened here.
    sockets.push_back(fd);
    return connected;
}

ino_t inodeOf(const QString& path) {
    struct stat status {};
    // Looks at the entry itself without following a link; 0 stands for no entry.
    return ::lstat(path.toLocal8Bit().constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

TEST(SingleInstance, TheFirstClaimsAndLaterStartsHandTheirActionOver) {
    QTemporaryDir folder;
    const QString path = folder.filePath("quadrel.socket");
    SingleInstance first(path);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::primary);
    SingleInstance second(path);
    EXPECT_EQ(second.claim(), SingleInstance::Claim::anotherRuns);

    QSignalSpy received(&first, &SingleInstance::received);
    for (ShellAction action : {ShellAction::reopen, ShellAction::openPicker,
                               ShellAction::quickSplit, ShellAction::repeatLastSplit}) {
        EXPECT_EQ(sendWhileServing(path, action), Delivery::done) << wireName(action).constData();
        // The spy's wait only notices signals emitted after it starts, so one that came during the
        // sending is looked for first.
        ASSERT_TRUE(received.count() > 0 || received.wait(2000));
        // Taking the signal out empties the spy, so the next round cannot mistake it for its own.
        EXPECT_EQ(received.takeFirst().at(0).value<ShellAction>(), action);
    }
}

TEST(SingleInstance, ASocketLeftByAKilledInstanceDoesNotBlockAStart) {
    QTemporaryDir folder;
    const QString path = folder.filePath("quadrel.socket");
    const int left = bindSocket(path, false);
    ASSERT_GE(left, 0);
    ::close(left);
    // Closing a bound socket does not remove its file, which is what a killed instance leaves
    // behind.
    ASSERT_TRUE(QFile::exists(path));

    // A file nobody listens on is told apart from an instance that does not answer: here the path
    // may be taken over, in the busy case below it may not.
    EXPECT_EQ(SingleInstance::send(path, ShellAction::reopen), Delivery::nobodyListens);
    SingleInstance instance(path);
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::primary);
    EXPECT_EQ(sendWhileServing(path, ShellAction::reopen), Delivery::done);
}

TEST(SingleInstance, AnInstanceTooBusyToTakeAConnectionKeepsItsSocket) {
    QTemporaryDir folder;
    const QString path = folder.filePath("quadrel.socket");
    // An instance that takes no connection while it works: its queue fills.
    const int busy = bindSocket(path, true);
    ASSERT_GE(busy, 0);
    std::vector<int> waiting;
    // Connects until the queue refuses one more; the limit ends the test if it never fills.
    while (connectWithoutWaiting(path, waiting))
        ASSERT_LT(waiting.size(), 100u);
    const ino_t socket = inodeOf(path);

    EXPECT_EQ(SingleInstance::send(path, ShellAction::openPicker, 1s), Delivery::noAnswer);
    SingleInstance newcomer(path);
    EXPECT_EQ(newcomer.claim(), SingleInstance::Claim::anotherRuns);
    // The same inode shows that the newcomer neither removed nor replaced the busy instance's
    // socket.
    EXPECT_EQ(inodeOf(path), socket);

    for (const int fd : waiting)
        ::close(fd);
    ::close(busy);
}

TEST(SingleInstance, AHandOverTheSenderGaveUpOnIsNeverPerformed) {
    QTemporaryDir folder;
    const QString path = folder.filePath("quadrel.socket");
    SingleInstance instance(path);
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::primary);
    QSignalSpy received(&instance, &SingleInstance::received);

    // The instance's event loop is held (here: not run) longer than the sender waits.
    auto givenUp = QtConcurrent::run(
        [&] { return SingleInstance::send(path, ShellAction::quickSplit, 300ms); });
    // This blocks without running events, unlike whileServing, so the 300 ms pass before the
    // instance can read the request.
    givenUp.waitForFinished();
    EXPECT_EQ(givenUp.result(), Delivery::noAnswer);

    // Connections are served in order: once the next action arrives, the
    // first one has been read and answered.
    EXPECT_EQ(sendWhileServing(path, ShellAction::openPicker), Delivery::done);
    ASSERT_TRUE(received.count() > 0 || received.wait(2000));
    // One more turn lets a late signal for the abandoned action arrive, which the exact count
    // would then catch.
    QCoreApplication::processEvents();
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.first().at(0).value<ShellAction>(), ShellAction::openPicker);
}

TEST(SingleInstance, DropsWhatIsNotAnActionAtOnce) {
    QTemporaryDir folder;
    const QString path = folder.filePath("quadrel.socket");
    // A sender is given an hour: whatever ends these exchanges is the reading itself.
    SingleInstance instance(path, 1h);
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::primary);
    QSignalSpy received(&instance, &SingleInstance::received);

    // An unknown word, a long run without a line end, a known action with more text on its line,
    // and a known action followed by a second line.
    for (const QByteArray& junk :
         {QByteArray("quit\n"), QByteArray(4096, 'x'), QByteArray("open-picker; rm -rf ~\n"),
          QByteArray("open-picker\nnot go\n")}) {
        // The socket is created in the thread that uses it, and its blocking waits need no event
        // loop there.
        const auto [answer, dropped] = whileServing([&] {
            QLocalSocket socket;
            socket.connectToServer(path);
            if (!socket.waitForConnected(10000))
                return std::pair{QByteArray("no connection"), false};
            socket.write(junk);
            socket.waitForBytesWritten(10000);
            // Waiting for a disconnection returns false on a socket already closed, so the state
            // is checked first.
            const bool ended = socket.state() == QLocalSocket::UnconnectedState ||
                               socket.waitForDisconnected(10000);
            return std::pair{socket.readAll(), ended};
        });
        EXPECT_TRUE(dropped) << junk.left(30).constData();
        EXPECT_FALSE(answer.contains("ok")) << junk.left(30).constData();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 0);
    // And it still serves a real request afterwards.
    EXPECT_EQ(sendWhileServing(path, ShellAction::openPicker), Delivery::done);
}

class InstanceSocketPlaceTest : public ::testing::Test {
protected:
    /// A private folder nested until its path has `length` characters.
    QString privateFolderOfLength(qsizetype length) {
        // Each round adds a slash and up to 40 letters. From a root of 22 characters to a length
        // of 60 it adds 1 + 38, which makes 61, and the cut below brings it to 60.
        QString folder = root.path();
        while (folder.size() < length)
            folder += QStringLiteral("/") +
                      QString(std::min<qsizetype>(40, length - folder.size()), u'r');
        folder.truncate(length);
        // The cut can leave a slash at the end, which would not count as part of the folder's
        // name; a letter takes its place to keep the length.
        if (folder.endsWith(u'/'))
            folder[folder.size() - 1] = u'x';
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }
    // The fallback place when the runtime folder cannot be used: for user 1000 it is
    // "quadrel-1000" in the temporary folder.
    QString sharedFolder() const {
        return temporary.filePath(QStringLiteral("quadrel-%1").arg(::getuid()));
    }

    QTemporaryDir root;
    QTemporaryDir temporary;
};

TEST_F(InstanceSocketPlaceTest, APrivateRuntimeFolderHoldsAFolderOfOurOwnOnePerDisplay) {
    const QString runtime = privateFolderOfLength(60);
    const InstanceSocketPlace first = instanceSocketPlace(":0", runtime, temporary.path());
    const InstanceSocketPlace second = instanceSocketPlace(":1", runtime, temporary.path());
    // Slashes and dots in a display's name must not lead out of the folder; the last check
    // compares the parent folder.
    const InstanceSocketPlace hostile =
        instanceSocketPlace("../../etc/x:0", runtime, temporary.path());
    ASSERT_TRUE(first.problem.isEmpty()) << first.problem.toStdString();
    EXPECT_EQ(QFileInfo(first.path).path(), runtime + "/quadrel");
    // Qt's permission flags use one hexadecimal digit per class of user; this mask covers group
    // and others.
    EXPECT_EQ(QFileInfo(runtime + "/quadrel").permissions() & 0x0077, 0);
    EXPECT_NE(first.path, second.path);
    EXPECT_EQ(QFileInfo(hostile.path).path(), runtime + "/quadrel");
}

TEST_F(InstanceSocketPlaceTest, ALongRuntimeFolderStillGivesASocketThatWorks) {
    // "/quadrel/_0.socket" takes 18 characters.
    const qsizetype longest = maximumSocketPathLength - 18;
    // At the longest length the socket's path just fits; one character more and it must move out
    // of the runtime folder.
    const struct {
        qsizetype length;
        bool inRuntimeFolder;
    } cases[] = {{longest, true}, {longest + 1, false}, {112, false}, {140, false}};
    QStringList paths;
    for (const auto& c : cases) {
        const QString runtime = privateFolderOfLength(c.length);
        const InstanceSocketPlace place = instanceSocketPlace(":0", runtime, temporary.path());
        ASSERT_TRUE(place.problem.isEmpty()) << place.problem.toStdString();
        EXPECT_LE(QFile::encodeName(place.path).size(), maximumSocketPathLength);
        EXPECT_EQ(place.path.startsWith(runtime), c.inRuntimeFolder) << place.path.toStdString();
        // The three folders that are too long share display and temporary folder, yet each must
        // get a path of its own, or separate sessions would meet at one socket.
        EXPECT_FALSE(paths.contains(place.path)) << c.length;
        paths.append(place.path);

        // Claiming proves that the path can really be bound, not merely that it is short enough.
        SingleInstance first(place.path);
        ASSERT_EQ(first.claim(), SingleInstance::Claim::primary) << first.failure().toStdString();
        SingleInstance second(place.path);
        EXPECT_EQ(second.claim(), SingleInstance::Claim::anotherRuns) << c.length;
    }
}

TEST_F(InstanceSocketPlaceTest, ARuntimeFolderOthersCanEnterIsNotUsed) {
    const QString runtime = privateFolderOfLength(40);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const InstanceSocketPlace place = instanceSocketPlace(":0", runtime, temporary.path());
    ASSERT_TRUE(place.problem.isEmpty());
    // An open runtime folder is passed over without reporting a problem; the shared folder is used
    // instead and is closed to others.
    EXPECT_EQ(QFileInfo(place.path).path(), sharedFolder());
    EXPECT_EQ(QFileInfo(sharedFolder()).permissions() & 0x0077, 0);
}

// The sentence says what is wrong with the folder, and whose it is when
// another user made it first.
TEST_F(InstanceSocketPlaceTest, ASharedFolderSomeoneElseMadeIsRefusedSayingWhy) {
    struct Case {
        const char* name;
        // Puts the unsuitable entry at the given path and tells whether that worked.
        std::function<bool(const QString&)> make;
        QString why;
    };
    const QString elsewhere = privateFolderOfLength(30);
    std::vector<Case> cases = {
        {"open to everyone",
         [](const QString& folder) {
             // The mode given to mkdir is narrowed by the umask, so chmod opens the folder
             // afterwards.
             return ::mkdir(folder.toLocal8Bit().constData(), 0700) == 0 &&
                    ::chmod(folder.toLocal8Bit().constData(), 0777) == 0;
         },
         "other users can enter"},
        {"a link to a private folder",
         [&](const QString& folder) { return QFile::link(elsewhere, folder); }, "is a link"},
        {"a file", [](const QString& folder) { return QFile(folder).open(QIODevice::WriteOnly); },
         "is a file"},
    };
    // Only root can give a folder to another user; the tests run as root.
    if (::geteuid() == 0)
        cases.push_back({"another user's",
                         [](const QString& folder) {
                             // The mode stays private, so the owner is the only thing wrong with
                             // this folder.
                             return ::mkdir(folder.toLocal8Bit().constData(), 0700) == 0 &&
                                    ::chown(folder.toLocal8Bit().constData(), 65534, 65534) == 0;
                         },
                         "belongs to the user " + userNameOf(65534)});
    for (const Case& c : cases) {
        // The previous case may have left a folder, a file or a link, hence two ways of removing
        // it. The path must be free, as making a folder or link fails where something exists.
        QDir(sharedFolder()).removeRecursively();
        QFile::remove(sharedFolder());
        ASSERT_TRUE(c.make(sharedFolder())) << c.name;
        // No runtime folder and one too long for a socket both lead to the shared folder, so both
        // must report the same problem.
        for (const QString& runtime : {QString(), privateFolderOfLength(120)}) {
            const InstanceSocketPlace place = instanceSocketPlace(":0", runtime, temporary.path());
            EXPECT_TRUE(place.path.isEmpty()) << c.name << " " << place.path.toStdString();
            EXPECT_TRUE(place.problem.contains(sharedFolder())) << c.name;
            EXPECT_TRUE(place.problem.contains(c.why)) << place.problem.toStdString();
        }
    }
    QDir(sharedFolder()).removeRecursively();
    QFile::remove(sharedFolder());
}
