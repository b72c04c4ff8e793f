/*
 * Drives a monitor that keeps asking a yes-or-no question until the answer is yes, the allowed
 * checks run out or it is stopped. The harness counts the checks and both callbacks. Polls need a
 * running event loop, so counts read right after a start show what the start did by itself, and
 * letting the loop run on shows that nothing more follows.
 */
#include "window_control/AvailabilityMonitor.h"
#include "support/RunTask.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;
using std::chrono::milliseconds;

namespace {

/// A monitor checking every 5 ms, at most `maximumChecks` times, with a trust
/// answer that turns yes at a given check.
struct MonitorHarness {
    explicit MonitorHarness(int maximumChecks = 4)
        : monitor(milliseconds(5), maximumChecks) {}

    void start(int grantedAtCheck = -1) {
        // The post-increment compares the number of earlier checks, so check 0 is the one made by
        // start itself and the default of -1 never matches.
        monitor.start([this, grantedAtCheck] { return checks++ == grantedAtCheck; },
                      [this] { ++granted; }, [this] { ++expired; });
    }

    /// Lets the event loop run for a while.
    static void settle(milliseconds time = milliseconds(80)) {
        // The condition never holds, so the full time passes: 80 ms has room for about 16 checks
        // of 5 ms, well over the default 4.
        waitUntil([] { return false; }, time);
    }

    AvailabilityMonitor monitor;
    int checks = 0;
    int granted = 0;
    int expired = 0;
};

} // namespace

TEST(PermissionMonitor, AlreadyGrantedCallsBackAtOnceWithoutPolling) {
    MonitorHarness h;
    h.start(0);
    EXPECT_EQ(h.granted, 1);
    EXPECT_FALSE(h.monitor.isMonitoring());
    h.settle();
    EXPECT_EQ(h.checks, 1);
    EXPECT_EQ(h.expired, 0);
}

TEST(PermissionMonitor, ReportsTheGrantAtTheFirstCheckThatSeesIt) {
    MonitorHarness h;
    h.start(2); // the start's own check, then two polls
    EXPECT_EQ(h.granted, 0);
    EXPECT_TRUE(h.monitor.isMonitoring());
    EXPECT_TRUE(waitUntil([&] { return h.granted == 1; }, milliseconds(2000)));
    h.settle();
    EXPECT_EQ(h.checks, 3);
    EXPECT_EQ(h.granted, 1);
    EXPECT_EQ(h.expired, 0);
    EXPECT_FALSE(h.monitor.isMonitoring());
}

TEST(PermissionMonitor, ExpiresOnceAfterTheLastCheck) {
    MonitorHarness h(4);
    h.start();
    EXPECT_TRUE(waitUntil([&] { return h.expired == 1; }, milliseconds(2000)));
    h.settle();
    // The maximum limits the polls only; the check made by start comes on top.
    EXPECT_EQ(h.checks, 1 + 4);
    EXPECT_EQ(h.expired, 1);
    EXPECT_EQ(h.granted, 0);
    EXPECT_FALSE(h.monitor.isMonitoring());
}

TEST(PermissionMonitor, WithNoChecksAllowedExpiresRightAfterStarting) {
    MonitorHarness h(0);
    h.start();
    EXPECT_EQ(h.expired, 0); // not from within start
    EXPECT_TRUE(waitUntil([&] { return h.expired == 1; }, milliseconds(2000)));
    EXPECT_EQ(h.checks, 1);
}

TEST(PermissionMonitor, StoppingOrStartingAgainSilencesThePollingBefore) {
    MonitorHarness stopped;
    stopped.start();
    stopped.monitor.stop();
    stopped.settle();
    EXPECT_EQ(stopped.granted + stopped.expired, 0);
    EXPECT_EQ(stopped.checks, 1);

    MonitorHarness restarted;
    int firstCallbacks = 0;
    restarted.monitor.start([] { return false; }, [&] { ++firstCallbacks; },
                            [&] { ++firstCallbacks; });
    // The first question leaves the counter alone, so this run counts from 0 and is granted at its
    // third poll, within the 4 allowed.
    restarted.start(3);
    EXPECT_TRUE(waitUntil([&] { return restarted.granted == 1; }, milliseconds(2000)));
    restarted.settle();
    EXPECT_EQ(firstCallbacks, 0);
    EXPECT_EQ(restarted.expired, 0);
}

TEST(PermissionMonitor, ACallbackMayStartMonitoringAgain) {
    MonitorHarness h(1);
    int secondExpiries = 0;
    // The expiry callback starts a new run while the old one is still reporting, so the monitor
    // must not clear its state after calling back, or it would end the new run.
    h.monitor.start(
        [] { return false; }, [] {},
        [&] { h.monitor.start([] { return false; }, [] {}, [&] { ++secondExpiries; }); });
    EXPECT_TRUE(waitUntil([&] { return secondExpiries == 1; }, milliseconds(2000)));
    h.settle();
    EXPECT_EQ(secondExpiries, 1);
    EXPECT_FALSE(h.monitor.isMonitoring());
}
