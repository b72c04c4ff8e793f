/*
 * Runs a table of cases through X11ClientState, without an X server, to pin how allowed actions,
 * state bits and size hints together decide whether a window is movable and resizable.
 */
#include "platform/x11/X11ClientState.h"

#include <gtest/gtest.h>

using namespace quadrel;

namespace {

struct AllowedActionsCase {
    const char* name;
    // Empty when no allowed actions are published, which counts as allowed; false means the action
    // was withdrawn.
    std::optional<bool> canMove;
    std::optional<bool> canResize;
    unsigned states;
    bool fixedSize;
    bool movable;
    bool resizable;
};

} // namespace

TEST(X11ClientStateActions, AWithdrawnActionCountsOnlyOutsideMaximizedAndFullScreen) {
    // Both directions at once; the one-way case sets the vertical bit alone and still expects the
    // withdrawal to be disregarded.
    const unsigned maximized = maximizedVerticalState | maximizedHorizontalState;
    const AllowedActionsCase cases[] = {
        {"no allowed actions published", std::nullopt, std::nullopt, 0, false, true, true},
        {"both allowed", true, true, 0, false, true, true},
        {"both withdrawn", false, false, 0, false, false, false},
        {"withdrawn while maximized", false, false, maximized, false, true, true},
        {"withdrawn while maximized one way", false, false, maximizedVerticalState, false, true,
         true},
        {"withdrawn while full screen", false, false, fullscreenState, false, true, true},
        {"withdrawn while shaded", false, false, shadedState, false, false, false},
        {"fixed size stays fixed when maximized", true, false, maximized, true, true, false},
        {"fixed size with resizing allowed", true, true, 0, true, true, false},
    };
    for (const AllowedActionsCase& c : cases) {
        X11ClientState state;
        state.canMove = c.canMove;
        state.canResize = c.canResize;
        state.states = c.states;
        // Equal minimum and maximum, here 200 each way, make the size fixed. That rules out
        // resizing even while maximized, where a withdrawn action would not count, but leaves
        // moving alone.
        if (c.fixedSize)
            state.sizeHints.minWidth = state.sizeHints.maxWidth = state.sizeHints.minHeight =
                state.sizeHints.maxHeight = 200;
        EXPECT_EQ(state.isMovable(), c.movable) << c.name;
        EXPECT_EQ(state.isResizable(), c.resizable) << c.name;
    }
}
