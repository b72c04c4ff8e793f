#include "shell/SingleInstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using namespace quadrel;

namespace {

/// Hands an action over from another thread (as another process would) while
/// the instance's event loop runs here.
bool sendWhileServing(const QString& path, ShellAction action) {
    QFuture<bool> sent = QtConcurrent::run([&] { return SingleInstance::send(path, action); });
    while (!sent.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return sent.result();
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
        EXPECT_TRUE(sendWhileServing(path, action)) << wireName(action).constData();
        ASSERT_TRUE(received.count() > 0 || received.wait(2000));
        EXPECT_EQ(received.takeFirst().at(0).value<ShellAction>(), action);
    }
}

TEST(SingleInstance, ASocketLeftByAKilledInstanceDoesNotBlockAStart) {
    QTemporaryDir folder;
    const QString path = folder.filePath("quadrel.socket");
    // What a killed instance leaves: a bound socket file nobody listens on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));

    EXPECT_FALSE(SingleInstance::send(path, ShellAction::reopen));
    SingleInstance instance(path);
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::primary);
    EXPECT_TRUE(sendWhileServing(path, ShellAction::reopen));
}

TEST(SingleInstance, IgnoresWhatIsNotAnAction) {
    QTemporaryDir folder;
    const QString path = folder.filePath("quadrel.socket");
    SingleInstance instance(path);
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::primary);
    QSignalSpy received(&instance, &SingleInstance::received);

    for (const QByteArray& junk :
         {QByteArray("quit\n"), QByteArray(4096, 'x'), QByteArray("open-picker; rm -rf ~\n")}) {
        QFuture<QByteArray> answer = QtConcurrent::run([&] {
            QLocalSocket socket;
            socket.connectToServer(path);
            if (!socket.waitForConnected(1000))
                return QByteArray("no connection");
            socket.write(junk);
            socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(3000);
            return socket.readAll();
        });
        while (!answer.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_NE(answer.result(), "ok\n") << junk.left(30).constData();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 0);
    // And it still serves a real request afterwards.
    EXPECT_TRUE(sendWhileServing(path, ShellAction::openPicker));
}

TEST(SingleInstance, TheSocketIsPerDisplayAndNamesNoPathFromIt) {
    qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit());
    const QString a = SingleInstance::socketPathFor(":0");
    const QString b = SingleInstance::socketPathFor(":1");
    const QString hostile = SingleInstance::socketPathFor("../../etc/x:0");
    EXPECT_NE(a, b);
    EXPECT_EQ(QFileInfo(hostile).dir().path(), QDir::tempPath());
    EXPECT_FALSE(QFileInfo(hostile).fileName().contains('/'));
}
