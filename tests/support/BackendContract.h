#pragma once

// What every window-control backend over a desktop of its own must do,
// written once and run by each backend's tests over its own desktop:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, BackendContract, ::testing::Types<ItsDesktop>);
//
// A desktop type offers, with its backend's platform and window client
// (and, when it has them, static startSuite() and stopSuite() around all the
// cases, for a desktop shared by them):
//   static std::optional<QString> missingPackage();
//   QString start();                                  // what went wrong; empty when ready
//   WindowSystem& windows();
//   WindowClient& client();
//   Rect usableArea();                                // of its one screen
//   HeadlessSession::Window* open(const QString& title);
//   void close(HeadlessSession::Window* window);
//   WindowId idOf(const QString& title);
//   std::optional<Rect> frameOf(const QString& title); // as the desktop itself shows it

#include "support/HeadlessSession.h"
#include "support/RunTask.h"

#include "platform/WindowSystem.h"
#include "split/Rect.h"
#include "window_control/WindowClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>

namespace quadrel::test {

/// The window client's identifiers of these windows, in this order, once it
/// lists them all (none for a window it does not list by then).
inline QList<QUuid> discoveredIds(WindowClient& client, const QStringList& titles) {
    QList<WindowDescriptor> found;
    eventuallyTrue([&] {
        found = runTask(client.discoverWindows({}), std::chrono::seconds(10))
                    .value_or(QList<WindowDescriptor>{});
        return std::all_of(titles.begin(), titles.end(), [&](const QString& title) {
            return std::any_of(found.begin(), found.end(),
                               [&](const WindowDescriptor& w) { return w.title == title; });
        });
    });
    QList<QUuid> ids;
    for (const QString& title : titles)
        for (const WindowDescriptor& window : found)
            if (window.title == title)
                ids.append(window.id);
    return ids;
}

template <class Desktop>
class BackendContract : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if constexpr (requires { Desktop::startSuite(); })
            Desktop::startSuite();
    }
    static void TearDownTestSuite() {
        if constexpr (requires { Desktop::stopSuite(); })
            Desktop::stopSuite();
    }

    void SetUp() override {
        if (const auto package = Desktop::missingPackage())
            GTEST_SKIP() << package->toStdString();
        const QString error = desktop.start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    Desktop desktop;
};

TYPED_TEST_SUITE_P(BackendContract);

TYPED_TEST_P(BackendContract, AWindowClosedMidSplitFailsAloneAndIsAnnounced) {
    auto& desktop = this->desktop;
    auto* stays = desktop.open("Stays");
    auto* goes = desktop.open("Goes");
    ASSERT_TRUE(stays && goes);
    const QList<QUuid> ids = discoveredIds(desktop.client(), {"Stays", "Goes"});
    ASSERT_EQ(ids.size(), 2);
    QSignalSpy closed(&desktop.windows(), &WindowSystem::windowsClosed);
    const WindowId gone = desktop.idOf("Goes");
    desktop.close(goes);

    const auto report = runTask(
        desktop.client().arrangeWindows(ids, SplitLayout::twoColumns, SplitRatio::equal, false, 8),
        std::chrono::seconds(30));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->arrangedCount, 1);
    EXPECT_EQ(report->failures.size(), 1);
    // The desktop's frame: a client whose neighbour was killed may take its
    // new size late (a Qt client under sway 1.7 sometimes for seconds).
    const Rect area = desktop.usableArea();
    const Rect left{area.x + 8, area.y + 8, (area.width - 24) / 2, area.height - 16};
    EXPECT_TRUE(eventuallyTrue([&] { return desktop.frameOf("Stays") == left; }))
        << toString(desktop.frameOf("Stays").value_or(Rect{})).toStdString() << " instead of "
        << toString(left).toStdString();
    ASSERT_TRUE(!closed.isEmpty() || closed.wait(5000));
    EXPECT_EQ(closed.front().front().template value<QList<WindowId>>(), QList<WindowId>{gone});
}

TYPED_TEST_P(BackendContract, WindowsActivatedOneRightAfterTheOtherAreEachAnnouncedInOrder) {
    auto& desktop = this->desktop;
    // Each activation returns once the window is active: a loaded desktop
    // (GNOME Shell among a full test run) may take a few seconds.
    const std::chrono::seconds activationWait{10};
    QSignalSpy announced(&desktop.windows(), &WindowSystem::activeWindowChanged);
    const auto announcedWindows = [&] {
        QCoreApplication::processEvents();
        QList<WindowId> windows;
        for (const QList<QVariant>& signal : announced)
            windows.append(signal.front().template value<WindowActivation>().window);
        return windows;
    };
    ASSERT_TRUE(desktop.open("Earlier") && desktop.open("Later"));
    ASSERT_EQ(discoveredIds(desktop.client(), {"Earlier", "Later"}).size(), 2);
    const WindowId earlier = desktop.idOf("Earlier");
    const WindowId later = desktop.idOf("Later");
    // A known start: Later active (as it opened, or made so now), and announced.
    const auto active = desktop.windows().readActiveWindow(std::chrono::seconds(2));
    if (!active || !active.value() || active.value()->window != later) {
        ASSERT_EQ(desktop.windows().activate(later, activationWait), std::nullopt);
    }
    ASSERT_TRUE(eventuallyTrue([&] {
        const QList<WindowId> windows = announcedWindows();
        return !windows.isEmpty() && windows.last() == later;
    }));
    announced.clear();

    // Both before the notices are read: they arrive together.
    ASSERT_EQ(desktop.windows().activate(earlier, activationWait), std::nullopt);
    ASSERT_EQ(desktop.windows().activate(later, activationWait), std::nullopt);

    // Each announced, in order, the last one last. A client that takes the
    // focus it was offered late (an X client under a loaded GNOME Shell) may
    // move it once more in between, and that is announced too.
    QList<WindowId> windows;
    EXPECT_TRUE(eventuallyTrue([&] {
        windows = announcedWindows();
        return windows.size() >= 2 && windows.last() == later;
    })) << windows.size();
    EXPECT_EQ(windows.value(0), earlier);
    EXPECT_EQ(windows.value(windows.size() - 1), later);
}

REGISTER_TYPED_TEST_SUITE_P(BackendContract, AWindowClosedMidSplitFailsAloneAndIsAnnounced,
                            WindowsActivatedOneRightAfterTheOtherAreEachAnnouncedInOrder);

} // namespace quadrel::test
