/*
 * Checks the list of recently used applications, newest first, that the tracker builds from two
 * sources: one question about the active window when it starts, and the activations it hears of
 * afterwards. The answer to the question comes back through the event loop, so tests that depend
 * on it call started(), which processes events until it is there. SlowToAnswerDesktop holds that
 * answer back, which lets a test put an activation between question and answer.
 */
#include "window_control/RecentApplicationTracker.h"
#include "support/FakeDesktop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

/// Processes events until the tracker has the answer to its first question,
/// for at most five seconds.
bool started(RecentApplicationTracker& tracker) {
    // Set by the callback, which can run only while events are processed; a plain wait would block
    // the very answer it waits for.
    bool answered = false;
    tracker.whenStarted([&] { answered = true; });
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!answered && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // False means that the time ran out, so callers assert on the result before they look at the
    // list.
    return answered;
}

/// A desktop whose answer to "which window is active" arrives only when the
/// test lets it go (or after a few seconds), telling what was active when asked.
class SlowToAnswerDesktop : public FakeDesktop {
public:
    WindowResult<std::optional<WindowActivation>>
    readActiveWindow(std::chrono::milliseconds timeout) override {
        // Read before the wait, so the answer is already out of date when an activation happens in
        // the meantime.
        auto active = FakeDesktop::readActiveWindow(timeout);
        // A promise can be set only once, so this desktop serves a single question; a second one
        // would throw.
        m_wasAsked.set_value();
        // The limit keeps a failed test from blocking the asking thread for good.
        m_answer.wait_for(3s);
        return active;
    }
    bool waitUntilAsked() { return m_asked.wait_for(3s) == std::future_status::ready; }
    void answer() { m_letGo.set_value(); }

private:
    std::promise<void> m_wasAsked;
    // Members are initialised in the order of declaration, so each promise must stand above the
    // future taken from it.
    std::future<void> m_asked = m_wasAsked.get_future();
    std::promise<void> m_letGo;
    std::shared_future<void> m_answer = m_letGo.get_future().share();
};

} // namespace

TEST(RecentApplicationTracker, StartsWithTheFrontmostApplicationAndPutsEachActivationFirst) {
    FakeDesktop desktop;
    for (std::int32_t pid : {10, 20, 30}) {
        desktop.addApplication(pid, "App");
        desktop.addWindow(pid, "window", {0, 40, 400, 300});
    }
    // Happens before the tracker exists, so only its opening question can bring 30 into the list.
    desktop.activateApplication(30);

    RecentApplicationTracker tracker(desktop, 1);
    ASSERT_TRUE(started(tracker));
    EXPECT_EQ(tracker.processIdentifiers(), QList<std::int32_t>({30}));
    desktop.activateApplication(10);
    desktop.activateApplication(20);
    // Application 10 is already listed. It has to move to the front, not appear twice.
    desktop.activateApplication(10);
    EXPECT_EQ(tracker.processIdentifiers(), QList<std::int32_t>({10, 20, 30}));
}

TEST(RecentApplicationTracker, IgnoresThisProgramAndApplicationsWithoutOrdinaryWindows) {
    FakeDesktop desktop;
    for (auto [pid, name] :
         {std::pair{1, "Quadrel"}, {10, "Editor"}, {20, "Tray"}, {30, "Panel"}}) {
        desktop.addApplication(pid, name);
        desktop.addWindow(pid, name, {0, 40, 400, 300});
    }
    // Each of the two has one window, but not one that counts: the first is kept off the taskbar,
    // the second is part of the desktop itself.
    desktop.window(desktop.application(20).windowTokens.first()).skipsTaskbar = true;
    desktop.window(desktop.application(30).windowTokens.first()).kind = WindowKind::desktopPart;
    // The tracker is told to ignore process 1. With it in front at the start, the opening answer
    // must be dropped as well, hence the empty list.
    desktop.activateApplication(1);

    RecentApplicationTracker tracker(desktop, 1);
    ASSERT_TRUE(started(tracker));
    EXPECT_TRUE(tracker.processIdentifiers().isEmpty());
    for (std::int32_t pid : {10, 1, 20, 30})
        desktop.activateApplication(pid);
    EXPECT_EQ(tracker.processIdentifiers(), QList<std::int32_t>({10}));
}

TEST(RecentApplicationTracker, KeepsTheTwentyMostRecentNewestFirst) {
    FakeDesktop desktop;
    RecentApplicationTracker tracker(desktop, 1);
    // Makes 25 activations, from 100 to 124, so the five oldest, 100 to 104, must fall out.
    for (std::int32_t pid = 100; pid < 125; ++pid) {
        desktop.addApplication(pid, "App");
        desktop.addWindow(pid, "window", {0, 40, 400, 300});
        desktop.activateApplication(pid);
    }
    // 110 is still among the kept ones, 105 to 124. It moves to the front and pushes nobody out.
    desktop.activateApplication(110);
    QList<std::int32_t> expected{110};
    // Counts down from 124 and skips 110, which gives 19 more entries and ends at 105.
    for (std::int32_t pid = 124; expected.size() < 20; --pid)
        if (pid != 110)
            expected.append(pid);
    EXPECT_EQ(tracker.processIdentifiers(), expected);
}

TEST(RecentApplicationTracker, AsksForTheActiveWindowWithoutWaitingAndPutsItAfterLaterActivations) {
    SlowToAnswerDesktop desktop;
    for (std::int32_t pid : {10, 30}) {
        desktop.addApplication(pid, "App");
        desktop.addWindow(pid, "window", {0, 40, 400, 300});
    }
    desktop.activateApplication(30);

    RecentApplicationTracker tracker(desktop, 1);
    ASSERT_TRUE(desktop.waitUntilAsked()) << "asked while this thread goes on";
    bool listed = false;
    tracker.whenStarted([&] { listed = true; });
    // Arrives while the question is still open, so it is newer than the answer, which will name
    // 30.
    desktop.activateApplication(10);
    // Gives a callback that was queued too early the chance to run and be caught.
    QCoreApplication::processEvents();
    EXPECT_FALSE(listed) << "what waits for the first answer ran before it";
    EXPECT_EQ(tracker.processIdentifiers(), QList<std::int32_t>({10}));

    desktop.answer();
    // started() adds a second callback. Once that one has run, the first must have run too.
    EXPECT_TRUE(started(tracker));
    EXPECT_TRUE(listed);
    // The late answer goes behind 10, because it tells of an earlier moment than the activation.
    EXPECT_EQ(tracker.processIdentifiers(), QList<std::int32_t>({10, 30}));
}
