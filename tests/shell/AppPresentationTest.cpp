/*
 * Checks when the controller runs the callback that shows the picker: at launch only while the
 * stored flag is missing, on a reopen each time. Controllers built one after the other on the same
 * settings file stand for successive launches.
 */
#include "shell/AppPresentationController.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

TEST(AppPresentation, ShowsThePickerOnTheVeryFirstLaunchOnly) {
    TemporarySettings file;
    int shown = 0;
    {
        AppPresentationController first(file.settings(), [&] { ++shown; });
        first.showInitialPickerIfNeeded();
        EXPECT_EQ(shown, 1);
        // Stored before the picker shows, and on disk at once.
        EXPECT_TRUE(file.reopened()->value("hasShownInitialPicker").toBool());
    }
    // The second launch reads the flag through settings opened anew, and the count stays at 1.
    const auto reopened = file.reopened();
    AppPresentationController later(*reopened, [&] { ++shown; });
    later.showInitialPickerIfNeeded();
    EXPECT_EQ(shown, 1);

    // Deleting the key brings the first-launch picker back, once.
    file.settings().remove("hasShownInitialPicker");
    AppPresentationController again(file.settings(), [&] { ++shown; });
    again.showInitialPickerIfNeeded();
    again.showInitialPickerIfNeeded();
    EXPECT_EQ(shown, 2);
}

TEST(AppPresentation, ReopenShowsThePickerEveryTime) {
    TemporarySettings file;
    // With the flag already set, both showings counted below can only come from reopening.
    file.settings().setValue("hasShownInitialPicker", true);
    int shown = 0;
    AppPresentationController controller(file.settings(), [&] { ++shown; });
    controller.handleReopen();
    controller.handleReopen();
    EXPECT_EQ(shown, 2);
}
