// Focus notices turned into activations when a read of who owns the window
// fails, as a busy compositor's late answer makes it fail.
#include "platform/ActivationNotices.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace quadrel;

TEST(ActivationNotices, AfterAReadThatFailedTheWindowActiveBeforeIsAnnouncedAgainWhenItComesBack) {
    // Window 2's read fails (no answer in time); the others are read.
    ActivationNotices notices([](const QList<WindowId>& windows) {
        QList<std::optional<WindowActivation>> read;
        for (WindowId window : windows)
            read.append(window == 2 ? std::nullopt
                                    : std::optional(WindowActivation{window, 100, true}));
        return read;
    });
    QSignalSpy activations(&notices, &ActivationNotices::activated);

    notices.noticed(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations.size() == 1; }, 5000));
    notices.noticed(2);
    notices.noticed(1);
    // Window 2 became active in between: that window 1 is active again is
    // news, though it was the last one announced.
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations.size() == 2; }, 5000))
        << activations.size() << " activations";
    ASSERT_FALSE(activations.isEmpty());
    EXPECT_EQ(activations.last().front().value<WindowActivation>().window, WindowId(1));
}
