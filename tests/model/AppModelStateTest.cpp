/*
 * Checks the settings and derived state of AppModel: defaults, limits, what is written to the
 * settings and read back at the next start, and the flags that tell which actions are possible.
 * Stored values are planted through settingsFile.settings() before makeModel(), so that the model
 * starts with them, and written ones are read through settingsFile.reopened() instead of being
 * asked of the model. Gap and layout are stored again even when the assigned value is unchanged,
 * but settingsChanged is then not emitted. The flags combine permission, selection, the
 * full-screen option and a running refresh.
 */
#include "ModelFixture.h"

#include "persistence/RecipeJson.h"

#include <QMetaProperty>

#include <limits>

using namespace quadrel;
using namespace quadrel::test;

namespace {

class AppModelState : public ModelFixture {};

} // namespace

TEST_F(AppModelState, FreshModelStartsFromDefaultsWithoutTouchingAnything) {
    AppModel& m = makeModel();

    EXPECT_EQ(m.selectedLayout(), SplitLayout::twoColumns);
    EXPECT_EQ(m.selectedRatio(), SplitRatio::equal);
    EXPECT_EQ(m.gap(), 8);
    EXPECT_FALSE(m.edgeToEdgeWindows());
    EXPECT_TRUE(m.bringArrangedWindowsForward());
    EXPECT_FALSE(m.hideOtherApplicationsAfterSplit());
    EXPECT_TRUE(m.fullScreenForSingleWindow());
    EXPECT_TRUE(m.suggestionsEnabled());
    EXPECT_FALSE(m.lastArrangement());
    EXPECT_FALSE(m.canRepeatLastSplit());
    EXPECT_FALSE(m.permissionGranted());
    EXPECT_EQ(m.statusMessage(), std::nullopt);
    EXPECT_EQ(m.applicationDisplayName(), "Quadrel");

    // Making a model neither writes its defaults to the settings nor asks the client anything.
    // Permission therefore starts as not granted, even where window control is available.
    EXPECT_TRUE(settingsFile.reopened()->allKeys().isEmpty());
    EXPECT_TRUE(client.discoveryCalls.isEmpty());
    EXPECT_EQ(client.availabilityChecks, 0);
}

TEST_F(AppModelState, GapIsLimitedWhenAssignedAndANumberThatIsNoneBecomesTheDefault) {
    settingsFile.settings().setValue("windowGap", 50);
    AppModel& m = makeModel();
    EXPECT_EQ(m.gap(), 50); // stored values are used unchanged until assigned

    const auto changes = countEmissions(m, &AppModel::settingsChanged);
    // Values are limited to 0 to 32. NaN needs a rule of its own, since it compares false with
    // both limits and would slip through a plain clamp; it becomes the default 8. Infinity
    // compares normally and ends at 32.
    const struct {
        double assigned;
        double kept;
    } cases[] = {{50, 32},
                 {-4, 0},
                 {12.5, 12.5},
                 {std::numeric_limits<double>::quiet_NaN(), 8},
                 {std::numeric_limits<double>::infinity(), 32}};
    for (const auto& c : cases) {
        m.setGap(c.assigned);
        EXPECT_EQ(m.gap(), c.kept) << c.assigned;
        EXPECT_EQ(settingsFile.reopened()->value("windowGap").toDouble(), c.kept) << c.assigned;
    }
    // The kept gap goes from the stored 50 to 32, 0, 12.5, 8 and 32, a real change each time,
    // hence five signals. Reordering the cases could put equal values next to each other and lower
    // the count.
    EXPECT_EQ(*changes, 5);

    // An equal value notifies nobody but is stored again.
    settingsFile.settings().remove("windowGap");
    m.setGap(32);
    EXPECT_EQ(*changes, 5);
    EXPECT_EQ(settingsFile.reopened()->value("windowGap").toDouble(), 32);
}

TEST_F(AppModelState, EverySettingIsWrittenBackOnAssignment) {
    AppModel& m = makeModel();
    // Each setting is moved away from its default, so a default that was merely left in place
    // cannot pass for a stored value.
    m.setSelectedRatio(SplitRatio::leading);
    m.setEdgeToEdgeWindows(true);
    m.setBringArrangedWindowsForward(false);
    m.setHideOtherApplicationsAfterSplit(true);
    m.setFullScreenForSingleWindow(false);
    m.setSuggestionsEnabled(false);
    m.setSelectedLayout(SplitLayout::twoRows);

    const auto file = settingsFile.reopened();
    EXPECT_EQ(file->value("selectedLayout").toString(), "twoRows");
    EXPECT_EQ(file->value("selectedRatio").toString(), "leading");
    EXPECT_EQ(file->value("edgeToEdgeWindows").toBool(), true);
    EXPECT_EQ(file->value("bringArrangedWindowsForward").toBool(), false);
    EXPECT_EQ(file->value("hideOtherApplicationsAfterSplit").toBool(), true);
    EXPECT_EQ(file->value("fullScreenForSingleWindow").toBool(), false);
    EXPECT_EQ(file->value("suggestionsEnabled").toBool(), false);

    // The next start reads them back.
    model.reset();
    AppModel& next = makeModel();
    EXPECT_EQ(next.selectedLayout(), SplitLayout::twoRows);
    EXPECT_EQ(next.selectedRatio(), SplitRatio::leading);
    EXPECT_TRUE(next.edgeToEdgeWindows());
    EXPECT_FALSE(next.bringArrangedWindowsForward());
    EXPECT_TRUE(next.hideOtherApplicationsAfterSplit());
    EXPECT_FALSE(next.fullScreenForSingleWindow());
    EXPECT_FALSE(next.suggestionsEnabled());
}

TEST_F(AppModelState, AssigningTheSameLayoutStoresAndNormalisesAgain) {
    AppModel& m = refreshedModel();
    ASSERT_EQ(m.selectedWindowIDs(), (QList<QUuid>{editor.id, terminal.id}));
    // Removed so that the check below proves a fresh write, although the layout assigned is the
    // one already in use.
    settingsFile.settings().remove("selectedLayout");
    m.setSelectedWindowIDs({browser.id, editor.id, terminal.id});
    // Counting starts after the selection is set, so it covers the layout assignment alone.
    const auto layoutChanges = countEmissions(m, &AppModel::settingsChanged);

    m.setSelectedLayout(SplitLayout::twoColumns);

    EXPECT_EQ(*layoutChanges, 0);
    EXPECT_EQ(settingsFile.reopened()->value("selectedLayout").toString(), "twoColumns");
    // Two columns take the first two of the three ids, in the order chosen; terminal is dropped
    // from the end.
    EXPECT_EQ(m.selectedWindowIDs(), (QList<QUuid>{browser.id, editor.id}));
}

TEST_F(AppModelState, LastArrangementIsReadFromItsJson) {
    SplitRecipe recipe;
    recipe.id = QUuid::createUuid();
    recipe.name = "Last Split";
    recipe.slotList = {{"org.example.Editor", "Editor"}, {"org.example.Browser", "Browser"}};
    recipe.spacing = ArrangementSpacing{false, 8};

    // The bad values fail at different depths: text that is no JSON, an object lacking most of a
    // recipe, and valid JSON of the wrong kind. In each case the model starts without an
    // arrangement.
    const struct {
        const char* name;
        QByteArray stored;
        bool present;
    } cases[] = {{"recipe", encodeRecipe(recipe), true},
                 {"not json", "@@@", false},
                 {"not a recipe", R"({"name":"Last Split"})", false},
                 {"array", "[]", false}};
    for (const auto& c : cases) {
        // Stored before the model is made, so that the model finds the value when it starts.
        settingsFile.settings().setValue("lastArrangement", c.stored);
        AppModel& m = makeModel();
        EXPECT_EQ(m.lastArrangement().has_value(), c.present) << c.name;
        // Repeating needs no permission; splitting does.
        EXPECT_EQ(m.canRepeatLastSplit(), c.present) << c.name;
        EXPECT_FALSE(m.canPerformSplit()) << c.name;
        if (c.present) {
            // Compares the whole recipe, including the random id, so encoding and decoding must
            // lose nothing.
            EXPECT_EQ(*m.lastArrangement(), recipe);
        }
    }
}

TEST_F(AppModelState, DerivedFlagsFollowPermissionSelectionAndWork) {
    AppModel& m = refreshedModel();
    EXPECT_TRUE(m.canSplitSelection());
    EXPECT_TRUE(m.canPerformSplit());
    EXPECT_FALSE(m.canFillScreen());

    m.setSelectedWindowIDs({editor.id});
    // One window is too few to split but can fill the screen, and canPerformSplit() stays true
    // because the full-screen option covers this case.
    EXPECT_FALSE(m.canSplitSelection());
    EXPECT_TRUE(m.canFillScreen());
    EXPECT_TRUE(m.canPerformSplit());
    // Turning the option off leaves the single window chosen: filling the screen is still
    // possible, while canPerformSplit() now turns false.
    m.setFullScreenForSingleWindow(false);
    EXPECT_TRUE(m.canFillScreen());
    EXPECT_FALSE(m.canPerformSplit());

    m.setSelectedWindowIDs({editor.id, browser.id});
    client.discoveryGate.close();
    m.refreshWindows();
    EXPECT_TRUE(m.isRefreshing());
    // The same two windows could be split a moment ago; the running pass alone blocks it.
    EXPECT_FALSE(m.canSplitSelection());
    // Opening the gate also lets the held pass finish, so no separate release() is needed.
    client.discoveryGate.open();
    EXPECT_TRUE(m.canSplitSelection());

    client.available = false;
    m.refreshWindows();
    EXPECT_FALSE(m.permissionGranted());
    EXPECT_FALSE(m.canSplitSelection());
}

TEST_F(AppModelState, EveryPropertyIsReadableAndNotifies) {
    AppModel& m = refreshedModel();
    const QMetaObject* meta = m.metaObject();
    // Starting at propertyOffset() skips properties inherited from base classes, such as
    // objectName, and tests those AppModel declares itself.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        EXPECT_TRUE(property.read(&m).isValid()) << property.name();
        // A binding can follow a property only through its notify signal; one without it has to be
        // declared constant.
        EXPECT_TRUE(property.hasNotifySignal() || property.isConstant()) << property.name();
    }
    // Views may write the settings through the property system as well.
    EXPECT_TRUE(m.setProperty("selectedLayout", QVariant::fromValue(SplitLayout::threeColumns)));
    EXPECT_EQ(m.selectedLayout(), SplitLayout::threeColumns);
    // Three columns leave room for a third window, but the partial choice of two is kept while the
    // full-screen option is on.
    EXPECT_EQ(m.selectedWindowIDs().size(), 2);
    // The write goes through the same limit as setGap(), so 40 is accepted and kept as 32.
    EXPECT_TRUE(m.setProperty("gap", 40.0));
    EXPECT_EQ(m.property("gap").toDouble(), 32);
}
