#include "model/ModelSettings.h"

#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quadrel;
using Key = ModelSettings::Key;

TEST(ModelSettings, FreshInstallationReadsDefaultsAndWritesNothing) {
    test::TemporarySettings file;
    const ModelSettings::Values values = ModelSettings(file.settings()).read();

    EXPECT_EQ(values.selectedLayout, SplitLayout::twoColumns);
    EXPECT_EQ(values.selectedRatio, SplitRatio::equal);
    EXPECT_EQ(values.gap, 8);
    EXPECT_FALSE(values.edgeToEdgeWindows);
    EXPECT_TRUE(values.bringArrangedWindowsForward);
    EXPECT_FALSE(values.hideOtherApplicationsAfterSplit);
    EXPECT_TRUE(values.fullScreenForSingleWindow);
    EXPECT_TRUE(values.suggestionsEnabled);
    EXPECT_FALSE(values.lastArrangementData.has_value());
    EXPECT_TRUE(file.reopened()->allKeys().isEmpty());
}

TEST(ModelSettings, ReadRulesForStoredText) {
    struct Case {
        const char* key;
        const char* stored;
        SplitLayout layout;
        SplitRatio ratio;
    };
    const Case cases[] = {
        {"selectedLayout", "threeColumns", SplitLayout::threeColumns, SplitRatio::equal},
        {"selectedLayout", "fourColumns", SplitLayout::twoColumns, SplitRatio::equal},
        {"selectedLayout", "ThreeColumns", SplitLayout::twoColumns, SplitRatio::equal},
        {"selectedRatio", "leading", SplitLayout::twoColumns, SplitRatio::leading},
        {"selectedRatio", "Leading", SplitLayout::twoColumns, SplitRatio::equal},
        {"selectedRatio", "golden", SplitLayout::twoColumns, SplitRatio::equal},
    };
    for (const Case& c : cases) {
        test::TemporarySettings file;
        file.settings().setValue(QString::fromUtf8(c.key), QString::fromUtf8(c.stored));
        const auto values = ModelSettings(*file.reopened()).read();
        EXPECT_EQ(values.selectedLayout, c.layout) << c.key << "=" << c.stored;
        EXPECT_EQ(values.selectedRatio, c.ratio) << c.key << "=" << c.stored;
    }
}

TEST(ModelSettings, GapIsUsedUnchangedWhenItIsANumber) {
    const struct {
        const char* stored;
        double gap;
    } cases[] = {{"50", 50}, {"-4", -4}, {"12.5", 12.5}, {"wide", 8}, {"", 8}};
    for (const auto& c : cases) {
        test::TemporarySettings file;
        file.settings().setValue(Key::windowGap, QString::fromUtf8(c.stored));
        EXPECT_EQ(ModelSettings(*file.reopened()).read().gap, c.gap) << c.stored;
    }
}

TEST(ModelSettings, FlagsFallBackToTheirDefaultsWhenUnreadable) {
    test::TemporarySettings file;
    file.settings().setValue(Key::edgeToEdgeWindows, "true");
    file.settings().setValue(Key::bringArrangedWindowsForward, false);
    file.settings().setValue(Key::hideOtherApplicationsAfterSplit, "yes please");
    file.settings().setValue(Key::fullScreenForSingleWindow, "maybe");
    file.settings().setValue(Key::suggestionsEnabled, 0);
    const auto values = ModelSettings(*file.reopened()).read();

    EXPECT_TRUE(values.edgeToEdgeWindows);
    EXPECT_FALSE(values.bringArrangedWindowsForward);
    EXPECT_FALSE(values.hideOtherApplicationsAfterSplit);
    EXPECT_TRUE(values.fullScreenForSingleWindow);
    EXPECT_FALSE(values.suggestionsEnabled);
}

TEST(ModelSettings, WritesRoundTripThroughTheFile) {
    test::TemporarySettings file;
    ModelSettings settings(file.settings());
    settings.writeSelectedLayout(SplitLayout::leadingWithStack);
    settings.writeSelectedRatio(SplitRatio::leading);
    settings.writeGap(12.5);
    settings.writeFlag(Key::edgeToEdgeWindows, true);
    settings.writeFlag(Key::suggestionsEnabled, false);
    settings.writeLastArrangement(QByteArray("{\"name\":\"Last Split\"}"));

    const auto reopened = file.reopened();
    EXPECT_EQ(reopened->value(Key::selectedLayout).toString(), "leadingWithStack");
    const auto values = ModelSettings(*reopened).read();
    EXPECT_EQ(values.selectedLayout, SplitLayout::leadingWithStack);
    EXPECT_EQ(values.selectedRatio, SplitRatio::leading);
    EXPECT_EQ(values.gap, 12.5);
    EXPECT_TRUE(values.edgeToEdgeWindows);
    EXPECT_FALSE(values.suggestionsEnabled);
    EXPECT_EQ(values.lastArrangementData, QByteArray("{\"name\":\"Last Split\"}"));
}
