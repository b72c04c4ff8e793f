#include "platform/x11/X11Gravity.h"

#include <gtest/gtest.h>

using namespace quadrel;

TEST(Gravity, ConfigurePositionFollowsTheClientsWindowGravity) {
    // Borders of 2 (left), 4 (right), 20 (title bar) and 6 (bottom); the client
    // area is to stand at (100, 200).
    const Rect client{100, 200, 640, 480};
    const FrameExtents extents{2, 4, 20, 6};
    const struct {
        int gravity;
        std::pair<std::int32_t, std::int32_t> position;
    } cases[] = {
        {1, {98, 180}},  {2, {101, 180}},  {3, {104, 180}}, {4, {98, 193}},
        {5, {101, 193}}, {6, {104, 193}},  {7, {98, 206}},  {8, {101, 206}},
        {9, {104, 206}}, {10, {100, 200}}, {0, {98, 180}},  {11, {98, 180}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gravityPosition(client, extents, c.gravity), c.position) << c.gravity;
}
