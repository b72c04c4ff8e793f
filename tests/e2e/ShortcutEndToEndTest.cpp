// Global shortcuts of the real program, pressed as a user presses them.
#include "E2eFixture.h"

#include <QSettings>
#include <QThread>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

TEST_F(E2eTest, ARecordedShortcutRunsItsActionOnceEvenWhenHeldDown) {
    QuadrelSession quadrel(desktop);
    {
        QSettings settings(quadrel.configFile(), QSettings::IniFormat);
        settings.setValue("hasShownInitialPicker", true);
        settings.setValue("shortcuts/quickSplit", "Ctrl+Alt+S");
        settings.setValue("shortcuts/openPicker", "Ctrl+Alt+P");
    }
    ASSERT_TRUE(quadrel.start());
    ASSERT_TRUE(eventually([&] { return probe->trayIconGeometry("quadrel").has_value(); }, 15s));
    // The two applications used last: the clock, then the terminal.
    for (const QByteArray& instance : {QByteArray("xclock"), QByteArray("xterm")}) {
        ASSERT_TRUE(xdotool(
            {"windowactivate", "--sync", QString::number(probe->clientsOf(instance).front())}));
        QThread::msleep(200);
    }
    auto splits = [&] { return quadrel.log().count("Arranged 2 windows"); };

    ASSERT_TRUE(xdotool({"key", "ctrl+alt+s"}));
    EXPECT_TRUE(eventually([&] { return splits() == 1; }, 10s)) << quadrel.log().toStdString();
    EXPECT_FALSE(panel()) << "a quick split that can proceed opens no picker";

    // Held for a second (the server repeats the key meanwhile): one more split, on release.
    ASSERT_TRUE(xdotool({"keydown", "ctrl+alt+s"}));
    QThread::msleep(1200);
    EXPECT_EQ(splits(), 1) << "nothing happens before the release";
    ASSERT_TRUE(xdotool({"keyup", "ctrl+alt+s"}));
    EXPECT_TRUE(eventually([&] { return splits() == 2; }, 10s));
    QThread::msleep(700);
    EXPECT_EQ(splits(), 2);

    // The other shortcut shows the panel, with the keyboard.
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+p"}));
    const std::optional<xcb_window_t> shown = waitForPanel(5s);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(eventually([&] { return probe->activeWindow() == *shown; }));
}
