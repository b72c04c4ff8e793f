// The application's object graph built in this process over a desktop of its
// own (Xvfb + openbox): the settings window reached from the tray's menu, and
// launch at login switched on and off from it.
#include "ShellDesktop.h"
#include "platform/backend/DesktopBackends.h"
#include "shell/QuadrelShell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

QWidget* topLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name)
            return widget;
    return nullptr;
}

QString autostartEntry() {
    return ShellDesktop::home().filePath(".config/autostart/" QUADREL_APP_ID ".desktop");
}

} // namespace

TEST(SettingsWindow, OpensFromTheTrayMenuHidesThePanelAndSwitchesLaunchAtLogin) {
    // The very first launch, whatever ran before in this home.
    QSettings(ShellDesktop::home().filePath(".config/Quadrel/Quadrel.conf"), QSettings::IniFormat)
        .remove("hasShownInitialPicker");
    SessionFacts facts;
    facts.x11Display = ShellDesktop::display();
    const std::unique_ptr<QuadrelShell> shell = QuadrelShell::create(facts, chooseBackend(facts));
    ASSERT_TRUE(shell);
    shell->finishLaunching(); // the very first launch: the panel shows
    QWidget* panel = nullptr;
    QTRY_VERIFY((panel = topLevel("picker-panel")) && panel->isVisible());

    auto* menu = qobject_cast<QMenu*>(topLevel("tray-menu"));
    ASSERT_TRUE(menu);
    QAction* openSettings = nullptr;
    for (QAction* entry : menu->actions())
        if (entry->objectName() == "open-settings")
            openSettings = entry;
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
