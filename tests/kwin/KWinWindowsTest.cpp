// The script's answers read alone: what comes from other applications
// through KWin is bounded, and the order and the states come out right.
#include "platform/kwin/KWinWindows.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace quadrel;

namespace {

QJsonValue json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

} // namespace

TEST(KWinWindows, WindowKeysRoundTripAndRejectAnythingElse) {
    EXPECT_EQ(kwinWindowKey(0xd1ac38be4e6e4a9aULL), "d1ac38be4e6e4a9a");
    EXPECT_EQ(parseKWinWindowKey("d1ac38be4e6e4a9a"), 0xd1ac38be4e6e4a9aULL);
    EXPECT_EQ(parseKWinWindowKey(kwinWindowKey(42)), 42u);
    for (const char* bad :
         {"", "d1ac38be4e6e4a9", "d1ac38be4e6e4a9a0", "zzac38be4e6e4a9a", "0000000000000000"})
        EXPECT_FALSE(parseKWinWindowKey(bad)) << bad;
}
