// What `quadrel --diagnose` says the window manager announces, under each
// window manager the tests know and under none.
#include "TestDesktop.h"
#include "WindowManagers.h"

#include "platform/x11/WindowManagerSupport.h"

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

// Opens a connection of its own for one reading and closes it before returning. The display must
// accept connections, since the root window is read from the setup straight away; the callers
// first assert that the desktop started without error.
QList<WindowManagerFeature> supportOn(const QByteArray& display) {
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto features = readWindowManagerSupport(connection, root);
    xcb_disconnect(connection);
    return features;
}

// An atom missing from the list fails the test instead of just reading as not announced; otherwise
// an EXPECT_FALSE on it would pass for a feature that nobody looked up.
bool announces(const QList<WindowManagerFeature>& features, const QByteArray& atom) {
    for (const WindowManagerFeature& feature : features)
        if (feature.atomName == atom)
            return feature.isAnnounced;
    ADD_FAILURE() << atom.constData() << " is not among the features";
    return false;
}

class WindowManagerSupportTest : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST(WindowManagerSupport, WithoutAWindowManagerNothingIsAnnounced) {
    TestDesktop desktop(false);
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    const auto features = supportOn(desktop.display());
    // Every feature relied on is reported even with nothing to announce it. Without this check an
    // empty list would pass the loop below.
    ASSERT_EQ(features.size(), reliedOnWindowManagerFeatures().size());
    for (const WindowManagerFeature& feature : features)
        EXPECT_FALSE(feature.isAnnounced) << feature.atomName.constData();
    EXPECT_TRUE(supportsLine(features).startsWith(
        "supports\t_NET_CLIENT_LIST no\t_NET_CLIENT_LIST_STACKING no\t"))
        << supportsLine(features).toStdString();
}

TEST_P(WindowManagerSupportTest, AnswersWhatTheWindowManagerIsKnownToAnnounce) {
    const auto manager = windowManagerNamed(QString::fromStdString(GetParam()));
    ASSERT_TRUE(manager);
    if (const auto reason = reasonToSkip(*manager))
        GTEST_SKIP() << reason->toStdString();
    TestDesktop desktop(*manager);
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    const auto features = supportOn(desktop.display());
    for (const char* everywhere :
         {"_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW",
          "_NET_MOVERESIZE_WINDOW", "_NET_FRAME_EXTENTS", "_NET_WM_STATE_HIDDEN"})
        EXPECT_TRUE(announces(features, everywhere)) << everywhere;
    // Compared for equality with the table, so a flag in WindowManagers.cpp that is wrong in
    // either direction fails: xfwm4 and marco must answer no here, and fluxbox must answer no for
    // partial struts.
    EXPECT_EQ(announces(features, "_NET_RESTACK_WINDOW"), manager->announcesRestack);
    EXPECT_EQ(announces(features, "_NET_WM_STRUT_PARTIAL"), manager->announcesPartialStruts);
    // Mutter announces it; none of these does.
    EXPECT_FALSE(announces(features, "_GTK_WORKAREAS_D0"));
    EXPECT_TRUE(supportsLine(features).contains(
        manager->announcesRestack ? "\t_NET_RESTACK_WINDOW yes" : "\t_NET_RESTACK_WINDOW no"));
}

// The parameter itself becomes the test's suffix, so names in the table must be unique and hold
// only letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(, WindowManagerSupportTest, ::testing::ValuesIn(knownWindowManagerNames()),
                         [](const auto& info) { return info.param; });
