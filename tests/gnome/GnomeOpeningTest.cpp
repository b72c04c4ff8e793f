// Opening the GNOME backend waits for nobody on the application's thread: a
// session bus that answers late, or a Shell held stopped, leaves the thread
// free, and a picker handed over by `quadrel --open-picker` meanwhile opens
// once the backend is there. Also what the backend takes from whoever
// answers as the Shell: never more windows than a desktop can have.
//
// The application's object graph runs in this process, its widgets drawn off
// screen; the bus and the stand-in for the Shell are this test's own.
#include "GnomeShellDesktop.h"
#include "PrivateSessionBus.h"
#include "StandInWindowControl.h"
#include "support/HeldDesktop.h"

#include "platform/backend/DesktopBackends.h"
#include "platform/gnome/GnomePlatform.h"
#include "shell/InstanceSocketPlace.h"
#include "shell/QuadrelShell.h"
#include "shell/SingleInstance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <thread>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

QTemporaryDir* theHome = nullptr;

/// The session as Quadrel would find it on GNOME's Wayland, reaching `bus`.
SessionFacts gnomeFacts(const QString& bus, const QByteArray& xDisplay = {}) {
    SessionFacts facts;
    facts.requestedBackend = QStringLiteral("gnome");
    facts.sessionBus = bus;
    facts.x11Display = xDisplay;
    facts.waylandDisplay = QStringLiteral("quadrel-opening");
    facts.currentDesktop = QStringLiteral("GNOME");
    return facts;
}

/// Quadrel as its program runs it: opened off this thread, with actions
/// handed over meanwhile carried out once it is there.
class OpeningQuadrel {
public:
    explicit OpeningQuadrel(const SessionFacts& facts)
        : m_instance(instanceSocketPlace(facts.waylandDisplay.toLocal8Bit(),
                                         qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath())
                         .path) {
        m_claimed = m_instance.claim() == SingleInstance::Claim::primary;
        QObject::connect(&m_instance, &SingleInstance::received, [this](ShellAction action) {
            if (m_shell)
                m_shell->perform(action);
            else
                m_asked.append(action);
        });
        QuadrelShell::open(facts, chooseBackend(facts),
                           [this](std::unique_ptr<QuadrelShell> shell) {
                               m_opened = true;
                               m_shell = std::move(shell);
                               if (m_shell)
                                   for (ShellAction action : std::exchange(m_asked, {}))
                                       m_shell->perform(action);
                           });
    }
    ~OpeningQuadrel() {
        // Opened after the test gave up: let go on this thread.
        processUntil([this] { return m_opened; }, 30s);
    }
    bool isListening() const { return m_claimed; }
    bool isOpen() const { return m_opened && m_shell; }

    /// `quadrel --open-picker`, as a key bound in the desktop's settings runs it.
    static void handOver(QProcess& process, const SessionFacts& facts) {
        QProcessEnvironment environment;
        for (const char* name : {"PATH", "HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            environment.insert(name, qEnvironmentVariable(name));
        environment.insert("QUADREL_BACKEND", "gnome");
        environment.insert("WAYLAND_DISPLAY", facts.waylandDisplay);
        environment.insert("XDG_CURRENT_DESKTOP", "GNOME");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", facts.sessionBus);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUADREL_EXECUTABLE), {"--open-picker"});
    }

private:
    SingleInstance m_instance;
    bool m_claimed = false;
    bool m_opened = false;
    std::unique_ptr<QuadrelShell> m_shell;
    QList<ShellAction> m_asked;
};

// A wait on this thread would last to the end of a hold, several seconds;
// building the windows the first time on a loaded machine takes a few
// hundred milliseconds.
constexpr auto longestFrame = 1s;

/// Quadrel started while the process `held` is stopped for longer than a
/// hand-over waits for its answer: the application's thread never stands
/// still for long, a picker asked for meanwhile is taken at once, and the
/// panel opens once the process is let go.
void expectOpeningWhileHeld(qint64 held, const SessionFacts& facts) {
    QProcess handOver;
    std::optional<OpeningQuadrel> quadrel;
    {
        const ProcessHold hold(held, 4s);
        ASSERT_TRUE(hold.isHeld());
        const FrameClock frames;
        quadrel.emplace(facts);
        ASSERT_TRUE(quadrel->isListening());
        OpeningQuadrel::handOver(handOver, facts);
        EXPECT_TRUE(processUntil([&] { return hold.isReleased(); }, 10s));
        EXPECT_LT(frames.longestGap(), longestFrame);
    }
    EXPECT_TRUE(processUntil([&] { return handOver.state() == QProcess::NotRunning; }, 15s));
    EXPECT_EQ(handOver.exitCode(), 0) << handOver.readAllStandardError().toStdString();
    EXPECT_TRUE(processUntil([&] { return quadrel->isOpen(); }, 15s));
    EXPECT_TRUE(processUntil([&] { return visibleTopLevel("picker-panel") != nullptr; }, 15s));
    quadrel.reset();
}

} // namespace

TEST(GnomeOpening, ABusAnsweringLateLeavesTheApplicationsThreadFreeAndAPickerAskedMeanwhileOpens) {
    const PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    expectOpeningWhileHeld(bus.processId(), gnomeFacts(bus.address()));
}

TEST(GnomeOpening, AShellHeldStoppedIsFoundOnceItAnswersAndLeavesTheApplicationsThreadFree) {
    if (const auto package = GnomeShellDesktop::missingPackage())
        GTEST_SKIP() << package->toStdString();
    GnomeShellDesktop desktop;
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    ASSERT_TRUE(desktop.startWindow("notes", "Notes"));
    // A Shell that answers only after a request's wait is not taken for one
    // without the extension: the backend finds it, and its monitors, once it
    // answers.
    {
        std::unique_ptr<GnomePlatform> platform;
        {
            const ProcessHold hold(desktop.shellProcessId(), 2s);
            ASSERT_TRUE(hold.isHeld());
            platform = GnomePlatform::open(
                QDBusConnection::connectToBus(desktop.busAddress(), "quadrel-late"),
                desktop.xDisplay());
            ASSERT_TRUE(platform);
            EXPECT_TRUE(processUntil([&] { return hold.isReleased(); }, 10s));
        }
        EXPECT_TRUE(processUntil(
            [&] {
                return platform->windowSystem().isAvailable() &&
                       !platform->screens().screens().isEmpty();
            },
            10s))
            << platform->windowSystem().unavailableReason().toStdString();
    }
    QDBusConnection::disconnectFromBus("quadrel-late");

    expectOpeningWhileHeld(desktop.shellProcessId(),
                           gnomeFacts(desktop.busAddress(), desktop.xDisplay()));
}

TEST(GnomeOpening, AReplyWithMoreWindowsThanADesktopHoldsIsCutAndOneThatDoesNotAddUpRefused) {
    const PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    using Listing = StandInWindowControl::Listing;
    const struct {
        Listing listing;
        std::optional<qsizetype> read;
    } cases[] = {{Listing::byField, 4096}, {Listing::byWindow, 4096}, {Listing::unevenFields, {}}};
    for (const auto& [listing, read] : cases) {
        SCOPED_TRACE(int(listing));
        // The stand-in answers from a thread of its own: this one waits for it.
        struct StandInThread : QThread {
            ~StandInThread() override {
                quit();
                wait();
            }
        } standInThread;
        auto* standIn = new StandInWindowControl(5000, listing);
        standIn->moveToThread(&standInThread);
        QObject::connect(&standInThread, &QThread::finished, standIn, &QObject::deleteLater);
        standInThread.start();
        QDBusConnection shell = QDBusConnection::connectToBus(bus.address(), "stand-in-shell");
        ASSERT_TRUE(shell.registerVirtualObject(StandInWindowControl::path, standIn));
        for (const char* name : {"org.gnome.Shell", "io.github.quadrel.WindowControl"})
            ASSERT_TRUE(shell.registerService(name)) << name;

        {
            const auto platform =
                GnomePlatform::open(QDBusConnection::connectToBus(bus.address(), "quadrel-cut"), {},
                                    GnomePlatform::Events::unwatched);
            ASSERT_TRUE(platform);
            const auto listed = platform->windowSystem().readWindows(10s);
            EXPECT_EQ(listed.hasValue(), read.has_value());
            if (read && listed) {
                EXPECT_EQ(listed->windows.size(), *read);
                EXPECT_EQ(listed->windows.front().title, "Made up 0");
                EXPECT_EQ(listed->windows.back().frame, (Rect{10, 40, 400, 300}));
            } else if (!read) {
                EXPECT_EQ(listed.failure(), WindowFailure::refused);
            }
        }
        QDBusConnection::disconnectFromBus("quadrel-cut");
        QDBusConnection::disconnectFromBus("stand-in-shell");
    }
}

int main(int argc, char** argv) {
    QTemporaryDir home;
    theHome = &home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Quadrel's bus is the one the session facts name.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(".local/share").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QDir().mkpath(home.filePath("data"));
    qputenv("XDG_DATA_DIRS", home.filePath("data").toLocal8Bit());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
