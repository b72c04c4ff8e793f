/*
 * Pins the exact wording that error codes and window frames turn into, so any change to a sentence
 * shows up here. Two tables run codes through their describing functions, and the last test checks
 * how a frame's numbers are rounded.
 */
#include "window_control/AccessibilitySentences.h"

#include <gtest/gtest.h>

using namespace quadrel;

// An unlisted code such as -25201 or 7 gets the general sentence with its number in brackets;
// -25206 and -25205 get it without one.
TEST(AccessibilitySentences, ErrorCodesBecomeTheirSentences) {
    const struct {
        AccessibilityErrorCode code;
        const char* sentence;
    } cases[] = {
        {-25208, "the application does not support having its window brought forward"},
        {-25206, "the window could not be brought forward"},
        {-25205, "the window could not be brought forward"},
        {-25204, "the application did not respond while the window was being brought forward"},
        {-25202, "the window closed before it could be brought forward"},
        {-25201, "the window could not be brought forward (-25201)"},
        {7, "the window could not be brought forward (7)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeAccessibilityError(c.code, "brought forward"),
                  QString::fromUtf8(c.sentence))
            << c.code;
}

// The same code can read differently here: -25205 names missing resize support, but gives only the
// general sentence when bringing forward.
TEST(AccessibilitySentences, FrameWriteErrorsBecomeTheirSentences) {
    const struct {
        AccessibilityErrorCode code;
        const char* sentence;
    } cases[] = {
        {-25211, "Accessibility access is disabled"},
        {-25208, "the application does not implement window resizing"},
        {-25205, "the window does not support resizing"},
        {-25204, "the application did not respond"},
        {-25202, "the window is no longer available"},
        {-25200, "window update failed (-25200)"},
        {12, "window update failed (12)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeFrameWriteError(c.code), QString::fromUtf8(c.sentence)) << c.code;
}

TEST(AccessibilitySentences, FormatFrameRoundsHalvesAwayFromZero) {
    EXPECT_EQ(formatFrame({0, 25, 800, 600}), QString::fromUtf8("(0, 25), 800\u00D7600"));
    // Rounding half to even would give 0, 0 and 2 for the first three; 99.49 is below the half and
    // drops to 99.
    EXPECT_EQ(formatFrame({0.5, -0.5, 2.5, 99.49}), QString::fromUtf8("(1, -1), 3\u00D799"));
    EXPECT_EQ(formatFrame({-1280, -3.5, 720.4999, 875.5}),
              QString::fromUtf8("(-1280, -4), 720\u00D7876"));
}
