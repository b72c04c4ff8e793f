// The script's answers read alone: what comes from other applications
// through KWin is bounded, and the order and the states come out right.
#include "platform/kwin/KWinWindows.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quadrel;

TEST(KWinWindows, WindowKeysRoundTripAndRejectAnythingElse) {
    EXPECT_EQ(kwinWindowKey(0xd1ac38be4e6e4a9aULL), "d1ac38be4e6e4a9a");
    EXPECT_EQ(parseKWinWindowKey("d1ac38be4e6e4a9a"), 0xd1ac38be4e6e4a9aULL);
    // 42 is 2a in hexadecimal, so this round trip depends on the writer padding it to sixteen
    // digits.
    EXPECT_EQ(parseKWinWindowKey(kwinWindowKey(42)), 42u);
    // One digit too few, one too many, letters outside hexadecimal, and zero, which has the right
    // shape but is no window's number.
    for (const char* bad :
         {"", "d1ac38be4e6e4a9", "d1ac38be4e6e4a9a0", "zzac38be4e6e4a9a", "0000000000000000"})
        EXPECT_FALSE(parseKWinWindowKey(bad)) << bad;
}

TEST(KWinWindows, ReadsTheScriptsListTopmostFirstBoundingWhatApplicationsSay) {
    const QString longTitle(5000, u'x');
    const QJsonObject answer{
        {"active", "00000000000000b2"},
        {"windows",
         QJsonArray{
             QJsonObject{{"id", "00000000000000a1"},
                         {"title", longTitle},
                         {"frame", QJsonArray{0, 0, 484, 353}},
                         {"increment", QJsonArray{6, 13}},
                         {"stacking", 1},
                         {"kind", "normal"},
                         {"maximized", QJsonObject{{"vertical", true}, {"horizontal", false}}}},
             QJsonObject{{"id", "00000000000000b2"},
                         {"frame", QJsonArray{10, 10, 300, 200}},
                         {"stacking", 5},
                         {"kind", "part"}},
             // Unreadable: no id, a frame that is no rectangle, an absurd one.
             QJsonObject{{"frame", QJsonArray{0, 0, 10, 10}}},
             QJsonObject{{"id", "00000000000000c3"}, {"frame", "0,0,10,10"}},
             QJsonObject{{"id", "00000000000000d4"}, {"frame", QJsonArray{0, 0, 1e300, 10}}},
         }}};
    // Five entries go in and two come out: an entry that cannot be read is dropped alone, without
    // costing the answer its readable ones.
    const auto desktop = parseKWinDesktop(answer);
    ASSERT_TRUE(desktop);
    ASSERT_EQ(desktop->windows.size(), 2);
    EXPECT_EQ(desktop->active, 0xb2u);
    // b2 comes second in the answer but has stacking 5 against 1, so it leads the list.
    EXPECT_EQ(desktop->windows[0].id, 0xb2u);
    EXPECT_EQ(desktop->windows[0].kind, WindowKind::desktopPart);
    // The steps checked below count from the frame the window has now, 484 by 353. Up to 801 there
    // are 317 to spare, 52 whole steps of 6, giving 484 + 312 = 796; up to 601 there are 248, 19
    // steps of 13, giving 353 + 247 = 600.
    const KWinWindow& terminal = desktop->windows[1];
    EXPECT_EQ(terminal.title.size(), maximumTitleLength);
    EXPECT_EQ(terminal.maximized, std::pair(true, false));
    // Any outer size it has now is one of its steps.
    EXPECT_EQ(terminal.constraints.achievable({0, 0, 801, 601}), (Rect{0, 0, 796, 600}));
    // This entry said nothing about being maximized, which stays distinct from saying no to both
    // directions.
    EXPECT_FALSE(desktop->windows[0].maximized);

    // A window list of the wrong type refuses the whole answer, unlike a single bad entry.
    EXPECT_FALSE(parseKWinDesktop(QJsonObject{{"windows", "none"}}));
}

TEST(KWinWindows, PutsTheActiveOutputFirstAndDropsOutputsWithoutArea) {
    const QJsonObject answer{
        {"outputs", QJsonArray{QJsonObject{{"name", "A"},
                                           {"frame", QJsonArray{0, 0, 1280, 800}},
                                           {"usable", QJsonArray{0, 0, 1280, 768}}},
                               QJsonObject{{"name", "B"},
                                           {"frame", QJsonArray{1280, 0, 1024, 768}},
                                           {"usable", QJsonArray{1280, 0, 1024, 768}},
                                           {"active", true}},
                               QJsonObject{{"name", "C"},
                                           {"frame", QJsonArray{0, 0, 0, 0}},
                                           {"usable", QJsonArray{0, 0, 0, 0}}}}}};
    // B is active and moves ahead of A; C measures 0 by 0 and goes.
    const QList<KWinOutput> outputs = parseKWinOutputs(answer);
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_EQ(outputs[0].name, "B");
    // A, now second, keeps its frame and its usable part apart: 800 high against 768.
    EXPECT_EQ(screenGeometries(outputs)[1], (ScreenGeometry{{0, 0, 1280, 800}, {0, 0, 1280, 768}}));
}
