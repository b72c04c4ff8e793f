// What the backend makes of the extension's answers, and where the panel goes
// among several monitors (the headless Shell has only one).
#include "platform/gnome/GnomePanelWindowing.h"
#include "platform/gnome/GnomeShellReadings.h"

#include <gtest/gtest.h>

using namespace quadrel;

TEST(GnomeReadings, AWindowIsReadWithinBoundsAndOnlyWithAnIdAndAFrame) {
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
    EXPECT_FALSE(read->state().maximizedHorizontally);
    EXPECT_EQ(read->xWindow, 0x400006u);
    EXPECT_EQ(read->extraHeight, 37);
    // Missing flags take the harmless side.
    EXPECT_TRUE(read->onCurrentWorkspace && read->shown && read->canMove);

    for (const char* missing : {"id", "x", "width"}) {
        QVariantMap without = window;
        without.remove(missing);
        EXPECT_FALSE(readGnomeWindow(without)) << missing;
    }
    window["height"] = 0;
    EXPECT_FALSE(readGnomeWindow(window)) << "not yet drawn";
}

TEST(GnomeReadings, ThePanelIsCentredOnTheMonitorWithTheFocus) {
    const GnomeMonitor left{{0, 0, 1920, 1080}, {0, 32, 1920, 1048}, true, false};
    const GnomeMonitor right{{1920, 0, 2560, 1440}, {1920, 0, 2560, 1440}, false, false};
    struct Case {
        const char* name;
        QList<GnomeMonitor> monitors;
        std::optional<Rect> expected;
    };
    GnomeMonitor focusedRight = right;
    focusedRight.current = true;
    const Case cases[] = {
        {"focus on the second", {left, focusedRight}, Rect{2990, 440, 420, 560}},
        {"no focus: the primary", {right, left}, Rect{750, 276, 420, 560}},
        {"neither: the first", {right}, Rect{2990, 440, 420, 560}},
        {"no monitors", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GnomePanelWindowing::centredOnFocusedMonitor(c.monitors, 420, 560), c.expected)
            << c.name;
}
