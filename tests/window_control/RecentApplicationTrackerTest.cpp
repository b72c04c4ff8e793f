#include "window_control/RecentApplicationTracker.h"
#include "support/FakeDesktop.h"

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

TEST(RecentApplicationTracker, StartsWithTheFrontmostApplicationAndPutsEachActivationFirst) {
    FakeDesktop desktop;
    for (std::int32_t pid : {10, 20, 30}) {
        desktop.addApplication(pid, "App");
        desktop.addWindow(pid, "window", {0, 40, 400, 300});
    }
    desktop.activateApplication(30);

    RecentApplicationTracker tracker(desktop);
    EXPECT_EQ(tracker.processIdentifiers(), QList<std::int32_t>({30}));
    desktop.activateApplication(10);
    desktop.activateApplication(20);
    desktop.activateApplication(10);
    EXPECT_EQ(tracker.processIdentifiers(), QList<std::int32_t>({10, 20, 30}));
}

TEST(RecentApplicationTracker, IgnoresThisProgramAndApplicationsWithoutOrdinaryWindows) {
    FakeDesktop desktop;
    desktop.ownProcessIdentifier = 1;
    for (auto [pid, name] :
         {std::pair{1, "Quadrel"}, {10, "Editor"}, {20, "Tray"}, {30, "Panel"}}) {
        desktop.addApplication(pid, name);
        desktop.addWindow(pid, name, {0, 40, 400, 300});
    }
    desktop.window(desktop.application(20).windowTokens.first()).skipsTaskbar = true;
    desktop.window(desktop.application(30).windowTokens.first()).kind = WindowKind::desktopPart;
    desktop.activateApplication(1);

    RecentApplicationTracker tracker(desktop);
    EXPECT_TRUE(tracker.processIdentifiers().isEmpty());
    for (std::int32_t pid : {10, 1, 20, 30})
        desktop.activateApplication(pid);
    EXPECT_EQ(tracker.processIdentifiers(), QList<std::int32_t>({10}));
}

TEST(RecentApplicationTracker, KeepsTheTwentyMostRecentNewestFirst) {
    FakeDesktop desktop;
    RecentApplicationTracker tracker(desktop);
    for (std::int32_t pid = 100; pid < 125; ++pid) {
        desktop.addApplication(pid, "App");
        desktop.addWindow(pid, "window", {0, 40, 400, 300});
        desktop.activateApplication(pid);
    }
    desktop.activateApplication(110);
    QList<std::int32_t> expected{110};
    for (std::int32_t pid = 124; expected.size() < 20; --pid)
        if (pid != 110)
            expected.append(pid);
    EXPECT_EQ(tracker.processIdentifiers(), expected);
}
