/*
 * Checks how settings are read from and written to the settings file, including values that a
 * person may have edited by hand. Most tests store a raw value, reopen the file and read it
 * through ModelSettings, so that the value passes through its text form first. Text that cannot be
 * understood gives the default of that setting alone and leaves the others untouched.
 */
#include "model/ModelSettings.h"

#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>

using namespace quadrel;

TEST(ModelSettings, FreshInstallationReadsDefaultsAndWritesNothing) {
    test::TemporarySettings file;
    const SettingValues values = ModelSettings(file.settings()).read();

    EXPECT_EQ(values.selectedLayout, SplitLayout::twoColumns);
    EXPECT_EQ(values.selectedRatio, SplitRatio::equal);
    EXPECT_EQ(values.gap, 8);
    EXPECT_FALSE(values.edgeToEdgeWindows);
    EXPECT_TRUE(values.bringArrangedWindowsForward);
    EXPECT_FALSE(values.hideOtherApplicationsAfterSplit);
    EXPECT_TRUE(values.fullScreenForSingleWindow);
    EXPECT_TRUE(values.suggestionsEnabled);
    EXPECT_EQ(values, ModelSettings::defaults());
    EXPECT_FALSE(ModelSettings(file.settings()).readLastArrangement());
    // Reading must not store the defaults: the reopened file still has no keys.
    EXPECT_TRUE(file.reopened()->allKeys().isEmpty());
}

// Names are matched exactly, including case: "threeColumns" is accepted, while "ThreeColumns" and
// the unknown "fourColumns" give the default.
TEST(ModelSettings, ReadRulesForStoredText) {
    // Each row stores one key, so the column of the other setting holds its default.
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
        // Reopening makes the value come from the file as text and not from the object that wrote
        // it.
        const auto values = ModelSettings(*file.reopened()).read();
        EXPECT_EQ(values.selectedLayout, c.layout) << c.key << "=" << c.stored;
        EXPECT_EQ(values.selectedRatio, c.ratio) << c.key << "=" << c.stored;
    }
}

// Reading checks only that the text is a number and sets no range, so -4 comes back as -4. Text
// without a number, including empty text, gives the default of 8.
TEST(ModelSettings, GapIsUsedUnchangedWhenItIsANumber) {
    const struct {
        const char* stored;
        double gap;
    } cases[] = {{"50", 50}, {"-4", -4}, {"12.5", 12.5}, {"wide", 8}, {"", 8}};
    for (const auto& c : cases) {
        test::TemporarySettings file;
        file.settings().setValue("windowGap", QString::fromUtf8(c.stored));
        EXPECT_EQ(ModelSettings(*file.reopened()).read().gap, c.gap) << c.stored;
    }
}

TEST(ModelSettings, FlagsFallBackToTheirDefaultsWhenUnreadable) {
    test::TemporarySettings file;
    file.settings().setValue("edgeToEdgeWindows", "true");
    file.settings().setValue("bringArrangedWindowsForward", false);
    // The two unreadable flags have opposite defaults, false here and true for the next one, so
    // falling back cannot be confused with reading such text as a fixed value.
    file.settings().setValue("hideOtherApplicationsAfterSplit", "yes please");
    file.settings().setValue("fullScreenForSingleWindow", "maybe");
    // A number is readable as a flag: 0 means false, although the default is true.
    file.settings().setValue("suggestionsEnabled", 0);
    const auto values = ModelSettings(*file.reopened()).read();

    EXPECT_TRUE(values.edgeToEdgeWindows);
    EXPECT_FALSE(values.bringArrangedWindowsForward);
    EXPECT_FALSE(values.hideOtherApplicationsAfterSplit);
    EXPECT_TRUE(values.fullScreenForSingleWindow);
    EXPECT_FALSE(values.suggestionsEnabled);
}

TEST(ModelSettings, WritesKeepTheFilesKeysAndValuesAndReadBack) {
    test::TemporarySettings file;
    ModelSettings settings(file.settings());
    // The member pointer selects the setting and with it the key and the text form; `gap`, for
    // example, is stored as windowGap.
    settings.write(&SettingValues::selectedLayout, SplitLayout::leadingWithStack);
    settings.write(&SettingValues::selectedRatio, SplitRatio::leading);
    settings.write(&SettingValues::gap, 12.5);
    settings.write(&SettingValues::edgeToEdgeWindows, true);
    settings.write(&SettingValues::suggestionsEnabled, false);
    settings.writeLastArrangement(QByteArray("{\"name\":\"Last Split\"}"));
    // QSettings may hold writes back in memory, and the raw read below needs them in the file.
    file.reopened();

    // The file as earlier versions wrote it, and as a person may edit it.
    QFile stored(file.path());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(stored.readAll());
    // Keys and spellings are a file format: changing one would make existing files fall back to
    // defaults.
    for (const char* line :
         {"selectedLayout=leadingWithStack", "selectedRatio=leading", "windowGap=12.5",
          "edgeToEdgeWindows=true", "suggestionsEnabled=false"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();

    // Kept in a variable because two ModelSettings objects below refer to it.
    const auto reopened = file.reopened();
    const SettingValues values = ModelSettings(*reopened).read();
    EXPECT_EQ(values.selectedLayout, SplitLayout::leadingWithStack);
    EXPECT_EQ(values.selectedRatio, SplitRatio::leading);
    EXPECT_EQ(values.gap, 12.5);
    EXPECT_TRUE(values.edgeToEdgeWindows);
    EXPECT_FALSE(values.suggestionsEnabled);
    // The bytes contain quotes and braces, which must survive the escaping in the settings file.
    EXPECT_EQ(ModelSettings(*reopened).readLastArrangement(),
              QByteArray("{\"name\":\"Last Split\"}"));
}
