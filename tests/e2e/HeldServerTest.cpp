// While another program holds the X server, the application's own thread
// keeps running: a quick split handed over by `quadrel --quick-split` (with
// the other applications hidden), the picker, the settings and undo all wait
// for the server elsewhere, and all of them finish once it is let go.
//
// The application's object graph runs in this process over a desktop of its
// own (Xvfb + openbox), its widgets drawn off screen: the toolkit's own
// drawing on X11 waits for the server (it shows and paints windows with round
// trips), which no program drawing on a held server escapes; what is tested
// here are the waits of this program's own making.
#include "QuadrelSession.h"
#include "platform/backend/DesktopBackends.h"
#include "platform/x11/X11GlobalShortcuts.h"
#include "shell/InstanceSocketPlace.h"
#include "shell/QuadrelShell.h"
#include "shell/SingleInstance.h"
#include "support/HeldDesktop.h"
#include "x11/TestDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

#include <thread>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

TestDesktop* theDesktop = nullptr;
QTemporaryDir* theHome = nullptr;

using Clock = std::chrono::steady_clock;

QWidget* topLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name)
            return widget;
    return nullptr;
}

/// Another program holds the server from now on, and lets it go after
/// `duration` from a thread of its own, whatever this thread is doing.
class ServerHold {
public:
    ServerHold(const QByteArray& display, std::chrono::milliseconds duration)
        : m_holder(holdServer(display)) {
        if (m_holder)
            m_release = std::thread([this, duration] {
                std::this_thread::sleep_for(duration);
                xcb_ungrab_server(m_holder->get());
                xcb_flush(m_holder->get());
                m_released = true;
            });
    }
    ~ServerHold() {
        if (m_release.joinable())
            m_release.join();
    }
    bool isHeld() const { return m_holder != nullptr; }
    bool isReleased() const { return m_released; }

private:
    std::shared_ptr<XcbConnection> m_holder;
    std::atomic<bool> m_released = false;
    std::thread m_release;
};

/// The tray menu's item of that name.
QAction* trayMenuItem(const QString& name) {
    auto* menu = qobject_cast<QMenu*>(topLevel("tray-menu"));
    if (!menu)
        return nullptr;
    for (QAction* item : menu->actions())
        if (item->objectName() == name)
            return item;
    return nullptr;
}

// A wait for the server on this thread would last to the end of a hold, two
// seconds after everything was asked; building the windows the first time on
// a loaded machine takes a few hundred milliseconds.
constexpr auto longestFrame = 1s;

} // namespace

TEST(HeldServer, QuickSplitPickerSettingsAndUndoLeaveTheApplicationsThreadFree) {
    TestDesktop& desktop = *theDesktop;
    const DesktopProbe probe(desktop.display());
    desktop.start("xterm", {"-geometry", "80x24+40+80", "-title", "terminal"});
    desktop.startTestClient({"class=Left,title=Left,size=500x400,pos=100,100"});
    desktop.startTestClient({"class=Right,title=Right,size=500x400,pos=700,100"});
    const auto clientOf = [&](const QByteArray& instance) {
        return probe.clientsOf(instance).value(0, XCB_NONE);
    };
    ASSERT_TRUE(eventually(
        [&] {
            return probe.isViewable(clientOf("left")) && probe.isViewable(clientOf("right")) &&
                   probe.isViewable(clientOf("xterm"));
        },
        15s));
    const xcb_window_t left = clientOf("left"), terminal = clientOf("xterm");
    // The two most recent applications are the quick split's; the others are hidden.
    for (const char* title : {"Right", "Left"})
        ASSERT_EQ(desktop.run("xdotool", {"search", "--name", title, "windowactivate", "--sync"}),
                  0);
    const QString config = theHome->filePath(".config/Quadrel/Quadrel.conf");
    QSettings(config, QSettings::IniFormat).setValue("hideOtherApplicationsAfterSplit", true);

    SessionFacts facts;
    facts.x11Display = desktop.display();
    const std::unique_ptr<QuadrelShell> shell = QuadrelShell::create(facts, chooseBackend(facts));
    ASSERT_TRUE(shell);
    const InstanceSocketPlace place = instanceSocketPlace(
        facts.x11Display, qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
    ASSERT_FALSE(place.path.isEmpty()) << place.problem.toStdString();
    SingleInstance instance(place.path);
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::primary);
    QObject::connect(&instance, &SingleInstance::received, shell.get(), &QuadrelShell::perform);
    shell->finishLaunching();
    // Without a tray the panel opens at start: it goes, to be opened again.
    ASSERT_TRUE(processUntil([&] { return visibleTopLevel("picker-panel") != nullptr; }, 10s));
    QTest::keyClick(topLevel("picker-panel"), Qt::Key_Escape);
    ASSERT_TRUE(processUntil([&] { return !visibleTopLevel("picker-panel"); }, 10s));
    QAction* openSettings = trayMenuItem(QStringLiteral("open-settings"));
    ASSERT_TRUE(openSettings);

    QProcess handOver;
    {
        const ServerHold hold(desktop.display(), 2s);
        ASSERT_TRUE(hold.isHeld());
        const FrameClock frames;
        handOver.start(QStringLiteral(QUADREL_EXECUTABLE), {"--quick-split"});
        shell->perform(ShellAction::openPicker);
        openSettings->trigger();
        EXPECT_TRUE(processUntil([&] { return hold.isReleased(); }, 10s));
        EXPECT_LT(frames.longestGap(), longestFrame);
    }
    // Everything asked while the server was held happens once it is let go.
    EXPECT_TRUE(processUntil([&] { return handOver.state() == QProcess::NotRunning; }, 15s));
    EXPECT_EQ(handOver.exitCode(), 0) << handOver.readAllStandardError().toStdString();
    EXPECT_TRUE(processUntil([&] { return visibleTopLevel("settings-window") != nullptr; }, 10s));
    EXPECT_TRUE(processUntil([&] { return !probe.isViewable(terminal); }, 15s))
        << "the quick split hides the other applications";
    EXPECT_TRUE(processUntil([&] { return probe.rootGeometry(left).width > 800; }, 15s))
        << "Left was split";

    // Undo, from the picker, while the server is held again.
    ASSERT_TRUE(
        processUntil([&] { return probe.rootGeometry(clientOf("right")).width > 800; }, 15s));
    shell->perform(ShellAction::openPicker);
    ASSERT_TRUE(processUntil([&] { return visibleTopLevel("picker-panel") != nullptr; }, 10s));
    auto* undo = visibleTopLevel("picker-panel")->findChild<QAbstractButton*>("undo-arrangement");
    ASSERT_TRUE(undo);
    // The split is done once its last step (bringing the windows forward) is.
    ASSERT_TRUE(processUntil([&] { return undo->isEnabled(); }, 15s));
    {
        const ServerHold hold(desktop.display(), 2s);
        ASSERT_TRUE(hold.isHeld());
        const FrameClock frames;
        undo->click();
        EXPECT_TRUE(processUntil([&] { return hold.isReleased(); }, 10s));
        EXPECT_LT(frames.longestGap(), longestFrame);
    }
    EXPECT_TRUE(processUntil([&] { return probe.isViewable(terminal); }, 15s))
        << "undo shows the hidden applications again";
    EXPECT_TRUE(processUntil([&] { return probe.rootGeometry(left).width < 800; }, 15s))
        << "undo puts Left back: " << probe.rootGeometry(left).width;
}

TEST(HeldServer, StartedWhileTheServerIsHeldTheFirstPanelOpensOnceItIsLetGo) {
    TestDesktop& desktop = *theDesktop;
    SessionFacts facts;
    facts.x11Display = desktop.display();
    const BackendChoice choice = chooseBackend(facts);
    std::unique_ptr<QuadrelShell> shell;
    bool opened = false;
    {
        const ServerHold hold(desktop.display(), 2s);
        ASSERT_TRUE(hold.isHeld());
        const FrameClock frames;
        QuadrelShell::open(facts, choice, [&](std::unique_ptr<QuadrelShell> ready) {
            opened = true;
            shell = std::move(ready);
            if (shell)
                shell->finishLaunching();
        });
        EXPECT_TRUE(processUntil([&] { return hold.isReleased(); }, 10s));
        EXPECT_LT(frames.longestGap(), longestFrame);
    }
    ASSERT_TRUE(processUntil([&] { return opened; }, 10s));
    ASSERT_TRUE(shell);
    // Without a tray the panel opens at start.
    EXPECT_TRUE(processUntil([&] { return visibleTopLevel("picker-panel") != nullptr; }, 10s));
}

TEST(HeldServer, ShortcutsStartedAndChangedWhileTheServerIsHeldAreTakenOnceItIsLetGo) {
    // The shortcuts of the desktop's keys alone: the widgets drawn off screen
    // take no keys from the X server.
    TestDesktop& desktop = *theDesktop;
    const QString openPicker = QStringLiteral("openPicker"),
                  quickSplit = QStringLiteral("quickSplit");
    QTemporaryDir folder;
    QSettings settings(folder.filePath("Quadrel.conf"), QSettings::IniFormat);
    settings.setValue("shortcuts/quickSplit", "Ctrl+Shift+F10");
    std::unique_ptr<X11GlobalShortcuts> shortcuts;
    {
        const ServerHold hold(desktop.display(), 2s);
        ASSERT_TRUE(hold.isHeld());
        const FrameClock frames;
        shortcuts = std::make_unique<X11GlobalShortcuts>(settings, desktop.display());
        shortcuts->setBinding(openPicker, QStringLiteral("Ctrl+Shift+F9"));
        EXPECT_TRUE(processUntil([&] { return hold.isReleased(); }, 10s));
        EXPECT_LT(frames.longestGap(), longestFrame);
    }
    // Answered once the server answers: both are in force.
    EXPECT_TRUE(processUntil(
        [&] {
            return shortcuts->binding(openPicker) == QStringLiteral("Ctrl+Shift+F9") &&
                   shortcuts->state(openPicker) == GlobalShortcuts::BindingResult::bound &&
                   shortcuts->state(quickSplit) == GlobalShortcuts::BindingResult::bound;
        },
        10s));
    QSignalSpy released(shortcuts.get(), &GlobalShortcuts::released);
    ASSERT_EQ(desktop.run("xdotool", {"key", "ctrl+shift+F9", "ctrl+shift+F10"}), 0);
    EXPECT_TRUE(processUntil([&] { return released.count() == 2; }, 10s));
    EXPECT_EQ(released.value(0).value(0).toString(), openPicker);
    EXPECT_EQ(released.value(1).value(0).toString(), quickSplit);
}

int main(int argc, char** argv) {
    TestDesktop desktop;
    QTemporaryDir home;
    if (!desktop.error().isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(desktop.error()));
        return 1;
    }
    theDesktop = &desktop;
    theHome = &home;
    qputenv("DISPLAY", desktop.display());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:"); // no bus started on the side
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
