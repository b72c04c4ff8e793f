/*
 * Tests the controller behind the launch-at-login switch against a fake service whose status and
 * failures are set by hand. The controller reads the service only when refreshed or toggled, and
 * then shows what the service reports rather than what was asked for. Signal counters check that
 * it notifies on real changes only.
 */
#include "model/LaunchAtLoginController.h"
#include "support/FakeLaunchAtLoginService.h"

#include <gtest/gtest.h>

namespace quadrel::test {

namespace {

/// Counts the emissions of one signal.
struct Emissions {
    // The slot captures `this`, so the counter must stay where it was created and live until the
    // last emission.
    template <typename Signal>
    Emissions(LaunchAtLoginController& controller, Signal signal) {
        QObject::connect(&controller, signal, &controller, [this] { ++count; });
    }
    int count = 0;
};

} // namespace

TEST(LaunchAtLoginController, ReadsNothingUntilRefreshedThenNamesEveryStatus) {
    // Only 1 counts as on. 2 and values outside the known range, such as 7 and -1, read as
    // "Unknown" and off.
    const struct {
        int status;
        const char* text;
        bool on;
    } cases[] = {
        {0, "Off", false},         {1, "On", true},       {2, "Unknown", false},
        {3, "Unavailable", false}, {7, "Unknown", false}, {-1, "Unknown", false},
    };
    for (const auto& c : cases) {
        FakeLaunchAtLoginService service;
        service.currentStatus = c.status;
        LaunchAtLoginController controller(service);
        EXPECT_EQ(controller.statusText(), "Checking…");
        // Constructing the controller and asking for its text must not touch the service.
        EXPECT_EQ(service.statusReads, 0);
        controller.refreshStatus();
        EXPECT_TRUE(controller.hasLoadedStatus());
        EXPECT_EQ(controller.statusText(), c.text) << c.status;
        EXPECT_EQ(controller.isOn(), c.on) << c.status;
    }
}

TEST(LaunchAtLoginController, RefreshNotifiesOnlyOnChange) {
    FakeLaunchAtLoginService service;
    LaunchAtLoginController controller(service);
    controller.refreshStatus();
    // The counters are connected after the first refresh, because that one already changes the
    // text from "Checking…".
    Emissions status(controller, &LaunchAtLoginController::statusChanged);
    Emissions text(controller, &LaunchAtLoginController::statusTextChanged);
    controller.refreshStatus();
    EXPECT_EQ(status.count, 0);
    EXPECT_EQ(text.count, 0);
    service.currentStatus = LoginItemStatus::enabled;
    controller.refreshStatus();
    EXPECT_EQ(status.count, 1);
    EXPECT_EQ(text.count, 1);
}

TEST(LaunchAtLoginController, TogglingShowsWhatTheSystemDidAndKeepsFailures) {
    FakeLaunchAtLoginService service;
    LaunchAtLoginController controller(service);

    // The fake takes on this status when registration succeeds, and the controller picks it up
    // without a separate refresh.
    service.statusAfterRegister = LoginItemStatus::enabled;
    controller.setEnabled(true);
    EXPECT_EQ(controller.statusText(), "On");
    EXPECT_TRUE(controller.isOn());
    EXPECT_FALSE(controller.errorMessage());

    service.unregisterFailure = "Permission denied";
    controller.setEnabled(false);
    EXPECT_EQ(controller.errorMessage(), "Permission denied");
    EXPECT_TRUE(controller.isOn()); // the system kept it

    // The next attempt clears the old failure before it tries.
    service.unregisterFailure.reset();
    Emissions error(controller, &LaunchAtLoginController::errorMessageChanged);
    controller.setEnabled(false);
    EXPECT_FALSE(controller.errorMessage());
    // One emission, for clearing the old message; the successful attempt adds none.
    EXPECT_EQ(error.count, 1);
    EXPECT_EQ(controller.statusText(), "Off");

    service.registerFailure = "No space left on device";
    controller.setEnabled(true);
    EXPECT_EQ(controller.errorMessage(), "No space left on device");
    EXPECT_FALSE(controller.isOn());
    // The two attempts to switch on, one successful and one failed; switching off does not count
    // here.
    EXPECT_EQ(service.registerCalls, 2);
}

} // namespace quadrel::test
