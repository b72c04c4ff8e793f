#pragma once

#include "QuadrelSession.h"

#include <gtest/gtest.h>

namespace quadrel::test {

/// A desktop of its own for each test: Xvfb, openbox, trayer in a panel at
/// the top right (reserving its strip of the screen), an xterm and an xclock.
class E2eTest : public ::testing::Test {
protected:
    explicit E2eTest(const QString& screen = QStringLiteral("1920x1080x24"));

    void SetUp() override;

    /// Runs xdotool on the desktop; true when it succeeded.
    bool xdotool(const QStringList& arguments);
    /// The visible picker panel, if there is one.
    std::optional<xcb_window_t> panel() const;
    /// Waits until the panel is on the screen; none after `timeout`.
    std::optional<xcb_window_t> waitForPanel(std::chrono::milliseconds timeout);
    /// Whether the panel's window exists at all, on the screen or not.
    bool panelWindowExists() const;
    /// Opens the tray icon's menu; its window once it is on the screen.
    std::optional<xcb_window_t> openTrayMenu();
    /// Presses `keys` in the menu.
    void pressInMenu(xcb_window_t menu, const QStringList& keys);
    /// Chooses "Quit Quadrel" in the tray icon's menu.
    bool quitFromTrayMenu();

    TestDesktop desktop;
    std::unique_ptr<DesktopProbe> probe;
    pid_t xterm = -1;
    pid_t xclock = -1;
};

} // namespace quadrel::test
