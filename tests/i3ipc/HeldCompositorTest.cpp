// Quadrel started while i3 is held stopped (SIGSTOP): the application's own
// thread keeps running while the backend waits for i3 elsewhere, a picker
// asked for meanwhile by `quadrel --open-picker` is taken at once, and the
// panel opens once i3 is let go. i3 on a virtual X server: Quadrel's own
// windows go to the X server, which nobody holds, so the waits tested are
// the backend's alone.
#include "CompositorDesktop.h"
#include "support/HeldDesktop.h"

#include "platform/backend/DesktopBackends.h"
#include "shell/InstanceSocketPlace.h"
#include "shell/QuadrelShell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <csignal>
#include <thread>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Building the windows the first time on a loaded machine takes a few
// hundred milliseconds; a wait for i3 on this thread lasts the hold.
constexpr auto longestFrame = 1s;

class HeldCompositor : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto package = CompositorDesktop::missingPackage(CompositorDesktop::Kind::i3))
            GTEST_SKIP() << package->toStdString();
        m_desktop = std::make_unique<CompositorDesktop>(CompositorDesktop::Kind::i3);
        ASSERT_TRUE(m_desktop->error().isEmpty()) << m_desktop->error().toStdString();
    }

    std::unique_ptr<CompositorDesktop> m_desktop;
};

} // namespace

TEST_F(HeldCompositor, OpenedWhileI3IsHeldTheThreadRunsOnAndThePanelOpensOnceItIsLetGo) {
    SessionFacts facts;
    facts.x11Display = m_desktop->xDisplay();
    facts.i3Socket = m_desktop->socketPath();
    const BackendChoice choice = chooseBackend(facts);
    ASSERT_EQ(choice.backend, "i3ipc");
    std::unique_ptr<QuadrelShell> shell;
    bool opened = false;
    {
        const ProcessHold hold(m_desktop->compositorProcessId(), 2s);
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
    ASSERT_TRUE(processUntil([&] { return opened; }, 15s));
    ASSERT_TRUE(shell) << "the backend did not open";
    // Without a tray the panel opens at start.
    EXPECT_TRUE(processUntil([&] { return visibleTopLevel("picker-panel") != nullptr; }, 10s));
    shell.reset();
}

TEST_F(HeldCompositor, APickerAskedForWhileI3IsHeldAtStartIsTakenAndThePanelOpens) {
    QTemporaryDir home;
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    for (const QString& entry : m_desktop->clientEnvironment())
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    environment.insert("QT_LOGGING_RULES", "*.debug=false");
    const InstanceSocketPlace place = instanceSocketPlace(
        m_desktop->xDisplay(), environment.value("XDG_RUNTIME_DIR"), QDir::tempPath());
    ASSERT_FALSE(place.path.isEmpty()) << place.problem.toStdString();

    QProcess quadrel;
    quadrel.setProcessEnvironment(environment);
    quadrel.setStandardOutputFile(QProcess::nullDevice());
    quadrel.setStandardErrorFile(home.filePath("quadrel.log"));
    {
        const ProcessHold hold(m_desktop->compositorProcessId(), 6s);
        ASSERT_TRUE(hold.isHeld());
        quadrel.start(QUADREL_EXECUTABLE);
        ASSERT_TRUE(quadrel.waitForStarted());
        // Asked once Quadrel listens for hand-overs (else the command would
        // start a Quadrel of its own).
        ASSERT_TRUE(eventuallyTrue([&] { return QFileInfo::exists(place.path); }, 5s));
        QProcess openPicker;
        openPicker.setProcessEnvironment(environment);
        openPicker.start(QUADREL_EXECUTABLE, {"--open-picker"});
        ASSERT_TRUE(openPicker.waitForFinished(10000));
        EXPECT_EQ(openPicker.exitCode(), 0) << openPicker.readAllStandardError().toStdString();
        EXPECT_FALSE(hold.isReleased()) << "the hold ended before the picker was asked for";
    }
    EXPECT_TRUE(eventuallyTrue([&] { return m_desktop->seen("Quadrel").has_value(); }, 15s))
        << [&] {
               QFile log(home.filePath("quadrel.log"));
               return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
           }();
    EXPECT_EQ(quadrel.state(), QProcess::Running);
    quadrel.kill();
    quadrel.waitForFinished(5000);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(".local/share").toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
