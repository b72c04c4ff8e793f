#include "E2eFixture.h"

#include "platform/x11/X11Platform.h"

#include <algorithm>

namespace quadrel::test {

using namespace std::chrono_literals;

E2eTest::E2eTest(const QString& screen)
    : desktop(true, screen) {}

void E2eTest::SetUp() {
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    probe = std::make_unique<DesktopProbe>(desktop.display());
    desktop.start("trayer",
                  {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                   "--SetDockType", "true", "--SetPartialStrut", "true", "--expand", "true"});
    xterm = desktop.start("xterm", {"-geometry", "80x24+40+80", "-title", "terminal"});
    xclock = desktop.start("xclock", {"-geometry", "300x300+700+300"});
    ASSERT_TRUE(eventually(
        [&] {
            return !probe->clientsOf("trayer").isEmpty() && !probe->clientsOf("xterm").isEmpty() &&
                   !probe->clientsOf("xclock").isEmpty();
        },
        15s));
    // The tray's strip is kept free of windows once the window manager has read its strut.
    const auto platform = X11Platform::open(desktop.display());
    ASSERT_TRUE(platform);
    ASSERT_TRUE(eventually(
        [&] {
            const QList<X11Monitor> monitors = platform->screens().monitors();
            return !monitors.isEmpty() && monitors[0].usableArea.y > 0;
        },
        15s));
}

bool E2eTest::xdotool(const QStringList& arguments) {
    return desktop.run("xdotool", arguments) == 0;
}

std::optional<xcb_window_t> E2eTest::panel() const {
    return probe->viewableClient("quadrel", QSize(420, 560));
}

std::optional<xcb_window_t> E2eTest::waitForPanel(std::chrono::milliseconds timeout) {
    std::optional<xcb_window_t> found;
    eventually([&] { return (found = panel()).has_value(); }, timeout);
    return found;
}

bool E2eTest::panelWindowExists() const {
    const QList<xcb_window_t> windows = probe->clientsOf("quadrel");
    return std::any_of(windows.begin(), windows.end(), [&](xcb_window_t window) {
        const Rect rect = probe->rootGeometry(window);
        return rect.width == 420 && rect.height == 560;
    });
}

std::optional<xcb_window_t> E2eTest::openTrayMenu() {
    const std::optional<xcb_window_t> icon = probe->trayIcon("quadrel");
    if (!icon)
        return std::nullopt;
    // The tray may still be laying out its icons: the click goes where the
    // pointer is over the icon.
    const bool overIcon = eventually([&] {
        const Rect at = probe->rootGeometry(*icon);
        return xdotool({"mousemove", QString::number(int(at.x + at.width / 2)),
                        QString::number(int(at.y + at.height / 2))}) &&
               probe->windowUnderPointer() == *icon;
    });
    if (!overIcon || !xdotool({"click", "3"}))
        return std::nullopt;
    std::optional<xcb_window_t> menu;
    eventually([&] { return (menu = probe->viewableMenu("quadrel")).has_value(); });
    return menu;
}

void E2eTest::pressInMenu(xcb_window_t menu, const QStringList& keys) {
    // Straight to the menu's window: whether the menu also managed to grab
    // the keyboard is up to the toolkit and the rest of the desktop. xdotool
    // fails when the menu's window is gone before the last key is let go
    // (Quit ends the program), so the caller looks at what the keys did.
    xdotool(QStringList{"key", "--window", QString::number(menu)} + keys);
}

bool E2eTest::quitFromTrayMenu() {
    // The menu's last item is "Quit Quadrel".
    const std::optional<xcb_window_t> menu = openTrayMenu();
    if (!menu)
        return false;
    pressInMenu(*menu, {"Up", "Return"});
    return true;
}

} // namespace quadrel::test
