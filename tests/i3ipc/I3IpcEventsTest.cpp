// The backend against a stand-in for the compositor's socket that restarts
// in place as i3 does: the subscription is made again on the same path and
// window control comes back without being asked.
#include "StandInI3Server.h"

#include "platform/i3ipc/I3IpcPlatform.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

TEST(I3IpcEvents, AfterAnInPlaceRestartTheEventsComeAgainAndControlIsAvailableAgain) {
    QTemporaryDir folder;
    const QString path = folder.filePath("ipc.sock");
    StandInI3Server server(path);
    ASSERT_TRUE(server.isListening());
    const auto platform = I3IpcPlatform::open(path);
    ASSERT_TRUE(platform);
    I3WindowSystem& windows = platform->windowSystem();
    QSignalSpy availability(&windows, &WindowSystem::availabilityChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.subscriptions() == 1; }, 5000));

    // Restarted, and away for a while: control is unavailable meanwhile.
    server.restart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !availability.isEmpty(); }, 5000));
    EXPECT_EQ(availability.takeFirst(), QVariantList{false});
    EXPECT_FALSE(windows.isAvailable());
    server.listen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !availability.isEmpty(); }, 10000))
        << "the subscription was not made again";
    EXPECT_EQ(availability.takeFirst(), QVariantList{true});
    EXPECT_EQ(server.subscriptions(), 2);

    // The first request after the restart is answered, on a new connection.
    EXPECT_TRUE(windows.checkAvailability());
    EXPECT_TRUE(windows.isAvailable());
    // And the events come on the new subscription.
    QSignalSpy closed(&windows, &WindowSystem::windowsClosed);
    server.sendWindowEvent("close", 42);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closed.isEmpty(); }, 5000));
    EXPECT_EQ(closed.front().front().value<QList<WindowId>>(), QList<WindowId>{42});

    // Restarted again: back again, however many times.
    server.restart();
    server.listen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return availability.size() == 2; }, 10000));
    EXPECT_EQ(availability.at(1), QVariantList{true});
}
