// What the backend makes of the extension's answers.
#include "platform/gnome/GnomeShellReadings.h"

#include <gtest/gtest.h>

using namespace quadrel;

TEST(GnomeReadings, AWindowIsReadWithinBoundsAndOnlyWithAnIdAndAFrame) {
    // Title, application and pid are out of bounds on purpose: the reading still succeeds, with
    // the 2000 and 900 characters cut to their limits and the pid of -5 turned into 0.
    QVariantMap window{{"id", qulonglong(7)},
                       {"x", 10},
                       {"y", 20},
                       {"width", 400},
                       {"height", 300},
                       {"title", QString(2000, u'x')},
                       {"application", QString(900, u'a')},
                       {"pid", -5},
                       {"maximizedVertically", true},
                       {"xWindow", uint(0x400006)},
                       {"extraHeight", 37}};
    const auto read = readGnomeWindow(window);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->frame, (Rect{10, 20, 400, 300}));
    EXPECT_EQ(read->title.size(), maximumTitleLength);
    EXPECT_EQ(read->applicationId.size(), 256);
    EXPECT_EQ(read->processIdentifier, 0);
    EXPECT_TRUE(read->state().maximizedVertically);
    // The map has no key for this direction, so it reads as false.
    EXPECT_FALSE(read->state().maximizedHorizontally);
    EXPECT_EQ(read->xWindow, 0x400006u);
    EXPECT_EQ(read->extraHeight, 37);
    // Missing flags take the harmless side.
    EXPECT_TRUE(read->onCurrentWorkspace && read->shown && read->canMove);

    // Each round removes one key from a fresh copy, so that key alone can be the cause of the
    // refusal.
    for (const char* missing : {"id", "x", "width"}) {
        QVariantMap without = window;
        without.remove(missing);
        EXPECT_FALSE(readGnomeWindow(without)) << missing;
    }
    // Here the key is present but its value gives no area. This changes the shared map itself, so
    // checks that need a readable window belong above it.
    window["height"] = 0;
    EXPECT_FALSE(readGnomeWindow(window)) << "not yet drawn";
}
