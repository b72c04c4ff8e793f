// Which windows the desktop reader takes as managed, from the root window's
// lists as a window manager leaves them, including half-way through taking a
// new window in (openbox stacks a window before it lists it as a client).
#include "TestDesktop.h"

#include "platform/x11/X11Atoms.h"
#include "platform/x11/X11DesktopReader.h"
#include "platform/x11/XcbConnection.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

struct ClientListCase {
    const char* name;
    /// Bottom first, as on the wire; none: the property is not set.
    std::optional<std::vector<std::uint32_t>> stacking;
    std::optional<std::vector<std::uint32_t>> clients;
    QList<xcb_window_t> topFirst;
};

void PrintTo(const ClientListCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class X11ClientListTest : public ::testing::TestWithParam<ClientListCase> {};

void setWindows(const XcbConnection& c, X11Atom property,
                const std::optional<std::vector<std::uint32_t>>& windows) {
    if (windows)
        xcb_change_property(c.get(), XCB_PROP_MODE_REPLACE, c.root(), c.atom(property),
                            XCB_ATOM_WINDOW, 32, std::uint32_t(windows->size()), windows->data());
    else
        xcb_delete_property(c.get(), c.root(), c.atom(property));
}

} // namespace

TEST_P(X11ClientListTest, ListsTheWindowsTheWindowManagerManages) {
    const ClientListCase& testCase = GetParam();
    TestDesktop desktop(false);
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    const auto connection = XcbConnection::open(desktop.display());
    ASSERT_TRUE(connection);
    setWindows(*connection, X11Atom::_NET_CLIENT_LIST_STACKING, testCase.stacking);
    setWindows(*connection, X11Atom::_NET_CLIENT_LIST, testCase.clients);
    X11DesktopReader reader(connection);
    const auto list = reader.readClientList(std::chrono::steady_clock::now() + 5s);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->topFirst, testCase.topFirst);
}

INSTANTIATE_TEST_SUITE_P(
    , X11ClientListTest,
    ::testing::Values(
        ClientListCase{"BothListsAgree",
                       {{0x100, 0x200, 0x300}},
                       {{0x300, 0x100, 0x200}},
                       {0x300, 0x200, 0x100}},
        // Stacked, not yet a client: the window manager is still framing it.
        ClientListCase{"AWindowBeingTakenInIsLeftOut",
                       {{0x100, 0x200, 0x300}},
                       {{0x100, 0x300}},
                       {0x300, 0x100}},
        ClientListCase{"AClientMissingFromTheStackingComesLast",
                       {{0x100, 0x200}},
                       {{0x100, 0x200, 0x300}},
                       {0x200, 0x100, 0x300}},
        ClientListCase{"OnlyTheStacking", {{0x100, 0x200}}, std::nullopt, {0x200, 0x100}},
        ClientListCase{"OnlyTheClientList", std::nullopt, {{0x100, 0x200}}, {0x100, 0x200}}),
    [](const auto& info) { return std::string(info.param.name); });
