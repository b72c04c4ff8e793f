// Global shortcuts of the real program, pressed as a user presses them.
#include "E2eFixture.h"

#include <QSettings>

#include <X11/keysym.h>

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
    // The keys are grabbed on a thread of their own: pressed before they are
    // held, they would reach nobody.
    constexpr std::uint16_t ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    ASSERT_TRUE(eventually(
        [&] { return probe->keyIsHeld(XK_s, ctrlAlt) && probe->keyIsHeld(XK_p, ctrlAlt); }, 15s));
    // The two applications used last: the clock, then the terminal (the only
    // two, so the split takes them whatever order Quadrel noticed).
    for (const QByteArray& instance : {QByteArray("xclock"), QByteArray("xterm")})
        ASSERT_TRUE(xdotool(
            {"windowactivate", "--sync", QString::number(probe->clientsOf(instance).front())}));
    auto splits = [&] { return quadrel.log().count("Arranged 2 windows"); };

    ASSERT_TRUE(xdotool({"key", "ctrl+alt+s"}));
    EXPECT_TRUE(eventually([&] { return splits() == 1; }, 10s)) << quadrel.log().toStdString();
    EXPECT_FALSE(panel()) << "a quick split that can proceed opens no picker";

    // Held until the server has repeated the key a few times: one more split, on release.
    const std::optional<std::chrono::milliseconds> hold = repeatingHold(desktop.display());
    ASSERT_TRUE(hold);
    ASSERT_TRUE(
        xdotool({"keydown", "ctrl+alt+s", "sleep", QString::number(hold->count() / 1000.0)}));
    EXPECT_EQ(splits(), 1) << "nothing happens before the release";
    ASSERT_TRUE(xdotool({"keyup", "ctrl+alt+s"}));
    EXPECT_TRUE(eventually([&] { return splits() == 2; }, 10s)) << quadrel.log().toStdString();

    // The other shortcut shows the panel, with the keyboard. Quadrel reads
    // the keys in order: once it shows, the held key has been handled whole.
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+p"}));
    const std::optional<xcb_window_t> shown = waitForPanel(5s);
    ASSERT_TRUE(shown);
    EXPECT_EQ(splits(), 2) << "the held key split once";
    EXPECT_TRUE(eventually([&] { return probe->activeWindow() == *shown; }));
}
