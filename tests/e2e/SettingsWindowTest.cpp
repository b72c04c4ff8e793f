// The application's object graph built in this process over a desktop of its
// own (Xvfb + openbox): the settings window reached from the tray's menu, and
// launch at login switched on and off from it.
#include "shell/QuadrelShell.h"
#include "x11/TestDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

TestDesktop* desktop = nullptr;
QTemporaryDir* home = nullptr;

QWidget* topLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name)
            return widget;
    return nullptr;
}

QString autostartEntry() {
    return home->filePath(".config/autostart/" QUADREL_APP_ID ".desktop");
}

} // namespace

TEST(SettingsWindow, OpensFromTheTrayMenuHidesThePanelAndSwitchesLaunchAtLogin) {
    SessionFacts facts;
    facts.x11Display = desktop->display();
    const std::unique_ptr<QuadrelShell> shell = QuadrelShell::create(facts, chooseBackend(facts));
    ASSERT_TRUE(shell);
    shell->finishLaunching(); // the very first launch: the panel shows
    QWidget* panel = topLevel("picker-panel");
    ASSERT_TRUE(panel);
    QTRY_VERIFY(panel->isVisible());

    auto* menu = qobject_cast<QMenu*>(topLevel("tray-menu"));
    ASSERT_TRUE(menu);
    auto* openSettings = menu->findChild<QAction*>("open-settings");
    ASSERT_TRUE(openSettings);
    openSettings->trigger();
    QWidget* window = topLevel("settings-window");
    ASSERT_TRUE(window);
    QTRY_VERIFY(window->isVisible());
    EXPECT_FALSE(panel->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), 5000);

    auto* launchAtLogin = window->findChild<QAbstractButton*>("launch-at-login");
    ASSERT_TRUE(launchAtLogin);
    EXPECT_FALSE(launchAtLogin->isChecked());
    launchAtLogin->click();
    ASSERT_TRUE(QFile::exists(autostartEntry()));
    QFile entry(autostartEntry());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        entry.readAll().contains("Exec=" + QCoreApplication::applicationFilePath().toLocal8Bit()));
    EXPECT_TRUE(launchAtLogin->isChecked());

    launchAtLogin->click();
    EXPECT_FALSE(QFile::exists(autostartEntry()));
    EXPECT_FALSE(launchAtLogin->isChecked());
}

int main(int argc, char** argv) {
    TestDesktop testDesktop;
    QTemporaryDir testHome;
    if (!testDesktop.error().isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(testDesktop.error()));
        return 1;
    }
    desktop = &testDesktop;
    home = &testHome;
    qputenv("DISPLAY", testDesktop.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:"); // no bus started on the side
    qputenv("HOME", testHome.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", testHome.filePath(".config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", testHome.filePath(".local/share").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", testHome.path().toLocal8Bit());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
