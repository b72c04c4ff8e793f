// The script's conversation with Quadrel outlives what the desktop does to
// it: a script unloaded by someone else, a Quadrel held stopped for longer
// than KWin waits for an answer, a KWin held while Quadrel opens it. Window
// control comes back by itself, and the next split is exact.
#include "HeadlessKWin.h"
#include "support/Eventually.h"

#include "platform/OwnProcess.h"
#include "platform/backend/DesktopBackends.h"
#include "platform/kwin/KWinPlatform.h"
#include "support/BackendContract.h"
#include "support/RunTask.h"
#include "window_control/WindowClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

/// The availability changes a window system announced, in order.
QList<bool> announced(const QSignalSpy& spy) {
    QList<bool> said;
    for (const QList<QVariant>& change : spy)
        said.append(change.value(0).toBool());
    return said;
}

class KWinSurvival : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto package = HeadlessKWin::missingPackage())
            GTEST_SKIP() << package->toStdString();
        // Wayland clients alone: no XWayland to leave behind when KWin goes.
        m_desktop = std::make_unique<HeadlessKWin>(HeadlessKWin::XWayland::none);
        ASSERT_TRUE(m_desktop->error().isEmpty()) << m_desktop->error().toStdString();
    }

    void open(std::chrono::milliseconds idleAnswer = 20s) {
        KWinScriptChannel::Options options;
        options.busAddress = m_desktop->busAddress();
        options.scriptName = QStringLiteral("quadrel-survival-test");
        options.idleAnswer = idleAnswer;
        QString problem;
        m_platform = KWinPlatform::open(options, &problem);
        ASSERT_TRUE(m_platform) << problem.toStdString();
        m_client = std::make_unique<WindowClient>(m_platform->windowSystem(), m_platform->screens(),
                                                  ownProcess());
    }

    /// KWin's own word, asked on a connection of the test's.
    QDBusMessage askKWin(const QString& method) {
        QDBusConnection bus = QDBusConnection::connectToBus(m_desktop->busAddress(), "survival");
        QDBusMessage call = QDBusMessage::createMethodCall("org.kde.KWin", "/Scripting",
                                                           "org.kde.kwin.Scripting", method);
        call.setArguments({m_platform->channel().pluginName()});
        return bus.call(call, QDBus::Block, 5000);
    }

    /// Two windows split side by side, exactly where KWin shows them.
    void expectSplitWorks() {
        const QList<QUuid> ids = discoveredIds(*m_client, {"Left", "Right"});
        ASSERT_EQ(ids.size(), 2);
        const auto report = runTask(
            m_client->arrangeWindows(ids, SplitLayout::twoColumns, SplitRatio::equal, false, 8),
            30s);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->arrangedCount, 2) << report->failures.join("; ").toStdString();
    }

    void openWindows() {
        ASSERT_TRUE(m_desktop->startWindow("left", "Left"));
        ASSERT_TRUE(m_desktop->startWindow("right", "Right"));
    }

    void TearDown() override {
        m_client.reset();
        m_platform.reset();
        QDBusConnection::disconnectFromBus("survival");
    }

    std::unique_ptr<HeadlessKWin> m_desktop;
    std::unique_ptr<KWinPlatform> m_platform;
    std::unique_ptr<WindowClient> m_client;
};

} // namespace

TEST_F(KWinSurvival, AScriptUnloadedBySomeoneElseIsLoadedAgainForTheNextSplit) {
    open();
    openWindows();
    QSignalSpy availability(&m_platform->windowSystem(), &WindowSystem::availabilityChanged);
    ASSERT_EQ(askKWin("unloadScript").type(), QDBusMessage::ReplyMessage);
    ASSERT_FALSE(askKWin("isScriptLoaded").arguments().value(0).toBool());

    expectSplitWorks();
    EXPECT_TRUE(askKWin("isScriptLoaded").arguments().value(0).toBool());
    EXPECT_TRUE(processUntil(
        [&] {
            return announced(availability) == QList{false, true};
        },
        5s))
        << announced(availability).size();
    EXPECT_TRUE(m_platform->windowSystem().isAvailable());
}

TEST_F(KWinSurvival, AScriptUnloadedWhileNothingIsAskedIsNoticedAndLoadedAgainUnasked) {
    // The loop's held call is answered every second, so that its silence shows soon.
    open(1s);
    openWindows();
    QSignalSpy availability(&m_platform->windowSystem(), &WindowSystem::availabilityChanged);
    ASSERT_EQ(askKWin("unloadScript").type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(processUntil(
        [&] {
            return announced(availability) == QList{false, true};
        },
        15s))
        << announced(availability).size();
    EXPECT_TRUE(askKWin("isScriptLoaded").arguments().value(0).toBool());
    EXPECT_EQ(m_platform->channel().loads(), 2);
    expectSplitWorks();
}

TEST_F(KWinSurvival, HeldStoppedLongerThanKWinWaitsTheLoopIsLoadedAgainUnasked) {
    open();
    openWindows();
    expectSplitWorks();
    QSignalSpy availability(&m_platform->windowSystem(), &WindowSystem::availabilityChanged);
    // KWin gives up on the script's held call after 25 s, and with it on the
    // script's loop. A child holds this whole process (SIGSTOP) for longer,
    // then lets it go.
    const pid_t self = ::getpid();
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::kill(self, SIGSTOP);
        ::sleep(30);
        ::kill(self, SIGCONT);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(processUntil(
        [&] {
            return announced(availability) == QList{false, true};
        },
        30s))
        << announced(availability).size();
    EXPECT_EQ(m_platform->channel().loads(), 2);
    expectSplitWorks();
}

TEST_F(KWinSurvival, ANewKWinAfterACrashGetsTheScriptAgainUnasked) {
    open();
    QSignalSpy availability(&m_platform->windowSystem(), &WindowSystem::availabilityChanged);
    ASSERT_TRUE(m_desktop->restartCompositor());
    EXPECT_TRUE(processUntil(
        [&] {
            return announced(availability) == QList{false, true};
        },
        30s))
        << announced(availability).size();
    EXPECT_EQ(m_platform->channel().loads(), 2);
    EXPECT_TRUE(askKWin("isScriptLoaded").arguments().value(0).toBool());
    // The windows of the new KWin are arranged.
    openWindows();
    expectSplitWorks();
}

TEST_F(KWinSurvival, OpeningWaitsForAHeldKWinOffTheApplicationsThread) {
    SessionFacts facts;
    facts.sessionBus = m_desktop->busAddress();
    facts.currentDesktop = "KDE";
    facts.waylandDisplay = "kwin-test";
    const BackendChoice choice = chooseBackend(facts);
    ASSERT_EQ(choice.backend, "kwin");

    // The application's thread ticks every 100 ms while KWin is held for two seconds.
    QList<Clock::time_point> ticks{Clock::now()};
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [&] { ticks.append(Clock::now()); });
    frames.start(100ms);
    ASSERT_EQ(::kill(pid_t(m_desktop->compositorPid()), SIGSTOP), 0);
    std::atomic<bool> released = false;
    std::thread release([&] {
        std::this_thread::sleep_for(2s);
        ::kill(pid_t(m_desktop->compositorPid()), SIGCONT);
        released = true;
    });
    // As the application opens it: waited for on another thread, finished on this one.
    std::unique_ptr<DesktopPlatform> platform;
    std::thread connecting([&] {
        PlatformOpening opening = connectBackend(choice, facts, {.watched = true});
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&, opening] { platform = opening(); },
            Qt::QueuedConnection);
    });
    EXPECT_TRUE(processUntil([&] { return platform != nullptr; }, 15s));
    // Up to now, whether the timer has ticked since or not.
    ticks.append(Clock::now());
    connecting.join();
    release.join();
    ASSERT_TRUE(released);
    Clock::duration longest{};
    for (qsizetype i = 1; i < ticks.size(); ++i)
        longest = std::max(longest, ticks[i] - ticks[i - 1]);
    EXPECT_LT(longest, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()
                           << " ms";
    ASSERT_TRUE(platform);
    ASSERT_EQ(platform->backend(), "kwin");
    ASSERT_TRUE(platform->kwinPlatform());
    // What has a thread of its own belongs to the application's.
    EXPECT_EQ(platform->kwinPlatform()->channel().thread(), QThread::currentThread());
    EXPECT_EQ(platform->windowSystem().thread(), QThread::currentThread());
    EXPECT_TRUE(platform->windowSystem().isAvailable());
    EXPECT_TRUE(platform->windowSystem().checkAvailability());
}
