/*
 * Checks the sentences shown to the user for each kind of window failure, and the way frames are
 * written in them. One failure has two wordings, one for bringing a window forward and one for
 * placing it. The functions are called directly, without a desktop.
 */
#include "window_control/WindowFailureSentences.h"

#include <gtest/gtest.h>

using namespace quadrel;

TEST(WindowFailureSentences, FailuresBecomeTheirSentences) {
    const struct {
        // Printed as a number when a comparison fails, because the cases carry no name of their
        // own.
        WindowFailure failure;
        const char* sentence;
        const char* placementSentence;
    } cases[] = {
        {WindowFailure::unsupported,
         "the application does not support having its window brought forward",
         "the application does not implement window resizing"},
        {WindowFailure::refused, "the window could not be brought forward",
         "the window does not support resizing"},
        {WindowFailure::timedOut,
         "the application did not respond while the window was being brought forward",
         "the application did not respond"},
        {WindowFailure::closed, "the window closed before it could be brought forward",
         "the window is no longer available"},
        {WindowFailure::unavailable,
         "the window could not be brought forward (window control is unavailable)",
         "window control is unavailable"},
    };
    for (const auto& c : cases) {
        // The action is passed in as words and becomes part of the sentence. The wording for
        // placement takes no such argument.
        EXPECT_EQ(describeFailure(c.failure, "brought forward"), QString::fromUtf8(c.sentence))
            << int(c.failure);
        EXPECT_EQ(describeFrameWriteFailure(c.failure), QString::fromUtf8(c.placementSentence))
            << int(c.failure);
    }
}

TEST(WindowFailureSentences, FormatFrameRoundsHalvesAwayFromZero) {
    EXPECT_EQ(formatFrame({0, 25, 800, 600}), QString::fromUtf8("(0, 25), 800\u00D7600"));
    // Halves move away from zero on both sides: 0.5 becomes 1, -0.5 becomes -1 and 2.5 becomes 3,
    // while 99.49 goes down to 99.
    EXPECT_EQ(formatFrame({0.5, -0.5, 2.5, 99.49}), QString::fromUtf8("(1, -1), 3\u00D799"));
    EXPECT_EQ(formatFrame({-1280, -3.5, 720.4999, 875.5}),
              QString::fromUtf8("(-1280, -4), 720\u00D7876"));
}
