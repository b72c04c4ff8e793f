// The X11 layer against a real X server, window manager and clients: each test
// brings its own Xvfb and openbox (TestDesktop).
#include "TestDesktop.h"

#include "platform/x11/X11Platform.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

class X11PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_desktop.error().isEmpty()) << m_desktop.error().toStdString();
        m_platform = X11Platform::open(m_desktop.display());
        ASSERT_TRUE(m_platform);
        m_ax = &m_platform->accessibility();
    }

    std::shared_ptr<const X11DesktopSnapshot> snapshot() {
        return m_platform->cache().snapshot(0ms, std::chrono::steady_clock::now() + 2s);
    }

    /// The managed client with this title, once the window manager has framed it.
    std::optional<X11ClientState> client(const QString& title) {
        std::optional<X11ClientState> found;
        eventually([&] {
            const auto current = snapshot();
            for (xcb_window_t window : current->topFirst) {
                const X11ClientState& state = *current->client(window);
                if (state.title == title && state.frameExtents.top > 0) {
                    found = state;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    AccessibilityElementRef element(const QString& title) {
        const auto state = client(title);
        if (!state)
            return {};
        return AccessibilityElementRef::forWindow(snapshot()->ownerOf(state->window),
                                                  state->window);
    }

    std::optional<Rect> frame(const AccessibilityElementRef& window) {
        const auto position = m_ax->position(window).valueIfSucceeded();
        const auto size = m_ax->size(window).valueIfSucceeded();
        if (!position || !size)
            return std::nullopt;
        return Rect{position->x(), position->y(), size->width(), size->height()};
    }

    Rect decoratedFrame(xcb_window_t client) {
        return test::decoratedFrame(*m_platform->connection(), client);
    }

    /// What window control does to place a window: size, position, size.
    void place(const AccessibilityElementRef& window, const Rect& destination) {
        m_ax->setMessagingTimeout(window, 500ms);
        EXPECT_EQ(m_ax->setSize(window, {destination.width, destination.height}), 0);
        EXPECT_EQ(m_ax->setPosition(window, {destination.x, destination.y}), 0);
        EXPECT_EQ(m_ax->setSize(window, {destination.width, destination.height}), 0);
    }

    void sendState(xcb_window_t window, bool add, X11Atom first, X11Atom second = X11Atom::count) {
        const XcbConnection& c = *m_platform->connection();
        c.sendRootMessage(
            window, c.atom(X11Atom::_NET_WM_STATE),
            {add ? 1u : 0u, c.atom(first), second == X11Atom::count ? 0u : c.atom(second), 2, 0});
    }

    TestDesktop m_desktop;
    std::unique_ptr<X11Platform> m_platform;
    X11Accessibility* m_ax = nullptr;
};

QStringList titles(Accessibility& ax, const QList<AccessibilityElementRef>& windows) {
    QStringList result;
    for (const auto& window : windows)
        result << ax.title(window).value.value_or("?");
    return result;
}

} // namespace

TEST_F(X11PlatformTest, TrustNeedsAnEwmhWindowManager) {
    EXPECT_TRUE(m_ax->isProcessTrusted());
    TestDesktop bare(false);
    ASSERT_TRUE(bare.error().isEmpty());
    auto platform = X11Platform::open(bare.display());
    ASSERT_TRUE(platform);
    EXPECT_FALSE(platform->accessibility().isProcessTrusted());
    EXPECT_FALSE(platform->windowManager());
}

TEST_F(X11PlatformTest, ListsAnApplicationsWindowsWithTheirRolesAndLeavesOutPanels) {
    const pid_t editor = m_desktop.startTestClient(
        {"class=Editor,title=Main,pos=10,10", "class=Editor,title=Dialog,type=dialog",
         "class=Editor,title=Child,type=none,transient=0,pid=1",
         "class=Editor,title=Palette,type=utility", "class=Editor,title=Untyped,type=none",
         "class=Editor,title=Panel,type=dock,strut=0,0,0,40,pos=0,1040,size=1920x40"});
    const pid_t tray = m_desktop.startTestClient({"class=Tray,title=Tray menu,skip-taskbar"});
    ASSERT_TRUE(client("Untyped") && client("Child") && client("Tray menu"));

    const auto windows = m_ax->windows(m_ax->applicationElement(editor));
    ASSERT_EQ(windows.code, 0);
    QStringList listed = titles(*m_ax, *windows.value);
    listed.sort();
    // The transient window belongs to its parent's application, whatever its own pid says.
    EXPECT_EQ(listed, (QStringList{"Child", "Dialog", "Main", "Palette", "Untyped"}));
    const std::pair<const char*, const char*> subroles[] = {{"Main", "AXStandardWindow"},
                                                            {"Dialog", "AXDialog"},
                                                            {"Child", "AXDialog"},
                                                            {"Palette", "AXFloatingWindow"},
                                                            {"Untyped", "AXStandardWindow"}};
    for (auto [title, subrole] : subroles) {
        const auto window = element(title);
        EXPECT_EQ(m_ax->role(window).value, "AXWindow") << title;
        EXPECT_EQ(m_ax->subrole(window).value, subrole) << title;
        EXPECT_EQ(m_ax->processIdentifier(window).value, editor) << title;
    }

    const RunningApplication application = m_platform->workspace().runningApplication(editor);
    ASSERT_TRUE(application);
    EXPECT_EQ(application->activationPolicy(), ActivationPolicy::regular);
    EXPECT_EQ(application->bundleIdentifier(), "Editor");
    EXPECT_EQ(application->localizedName(), "Editor");
    // An application that shows only windows that skip the task bar is not an ordinary one.
    EXPECT_EQ(m_platform->workspace().runningApplication(tray)->activationPolicy(),
              ActivationPolicy::accessory);
}

TEST_F(X11PlatformTest, ReportsMinimizedAndFullScreenWindows) {
    m_desktop.startTestClient({"title=Tucked away", "title=Movie"});
    const auto tucked = element("Tucked away");
    const auto movie = element("Movie");
    ASSERT_FALSE(tucked.isNull() || movie.isNull());
    EXPECT_EQ(m_ax->isMinimized(tucked).value, false);

    const XcbConnection& c = *m_platform->connection();
    c.sendRootMessage(xcb_window_t(tucked.windowToken()), c.atom(X11Atom::WM_CHANGE_STATE),
                      {3, 0, 0, 0, 0});
    sendState(xcb_window_t(movie.windowToken()), true, X11Atom::_NET_WM_STATE_FULLSCREEN);
    EXPECT_TRUE(eventually([&] { return m_ax->isMinimized(tucked).value == true; }));
    // Full screen: the outer frame is the whole screen, which discovery leaves out.
    EXPECT_TRUE(eventually([&] { return frame(movie) == Rect{0, 0, 1920, 1080}; }));
}

TEST_F(X11PlatformTest, OuterFramesAreWhatTheUserSees) {
    m_desktop.startTestClient({"title=Plain,pos=100,120,size=500x300",
                               "title=Shadowed,pos=700,200,size=520x340,gtk-extents=10,10,8,12"});
    const auto plain = client("Plain");
    const auto shadowed = client("Shadowed");
    ASSERT_TRUE(plain && shadowed);
    // The decorated frame, as xwininfo -frame reports it.
    const Rect plainFrame = decoratedFrame(plain->window);
    EXPECT_EQ(frame(element("Plain")), plainFrame);
    EXPECT_EQ(plainFrame.width, 500 + plain->frameExtents.left + plain->frameExtents.right);
    // Client-side shadows are not part of the window.
    const Rect shadowedFrame = decoratedFrame(shadowed->window);
    EXPECT_EQ(frame(element("Shadowed")),
              (Rect{shadowedFrame.x + 10, shadowedFrame.y + 8, shadowedFrame.width - 20,
                    shadowedFrame.height - 20}));
}

TEST_F(X11PlatformTest, PlacesPlainWindowsExactly) {
    m_desktop.startTestClient({"title=Left,pos=300,300", "title=Shadowed,gtk-extents=12,12,10,14"});
    const Rect destinations[] = {{8, 8, 948, 1064}, {964, 8, 948, 520}, {0, 0, 1920, 1080}};
    for (const char* title : {"Left", "Shadowed"}) {
        const auto window = element(title);
        ASSERT_FALSE(window.isNull()) << title;
        for (const Rect& destination : destinations) {
            place(window, destination);
            EXPECT_TRUE(eventually([&] { return frame(window) == destination; }, 2s))
                << title << " at " << toString(destination).toStdString() << " is at "
                << toString(frame(window).value_or(Rect{})).toStdString();
        }
    }
}

TEST_F(X11PlatformTest, MaximizedWindowIsReleasedForTheMoveAndMaximizedAgainByUndo) {
    m_desktop.startTestClient({"title=Big,pos=200,200"});
    const auto window = element("Big");
    ASSERT_FALSE(window.isNull());
    const auto xid = xcb_window_t(window.windowToken());
    sendState(xid, true, X11Atom::_NET_WM_STATE_MAXIMIZED_VERT,
              X11Atom::_NET_WM_STATE_MAXIMIZED_HORZ);
    ASSERT_TRUE(eventually([&] { return client("Big")->states & maximizedHorizontalState; }));
    ASSERT_TRUE(eventually([&] { return frame(window) && frame(window)->width == 1920; }));
    const Rect maximized = *frame(window);

    const Rect destination{8, 8, 948, 1064};
    place(window, destination);
    EXPECT_TRUE(eventually([&] { return frame(window) == destination; }, 2s));
    EXPECT_FALSE(client("Big")->states & statesBlockingMoves);

    // Undo puts the frame back; the window is maximized again, as it was.
    place(window, maximized);
    EXPECT_TRUE(eventually(
        [&] {
            return (client("Big")->states & maximizedHorizontalState) && frame(window) == maximized;
        },
        2s));
}

TEST_F(X11PlatformTest, TerminalTakesTheFrameItsSizeStepsAllow) {
    m_desktop.start("xterm", {"-T", "Terminal", "-geometry", "80x24+40+40"});
    const auto window = element("Terminal");
    ASSERT_FALSE(window.isNull());
    ASSERT_GT(client("Terminal")->sizeHints.widthIncrement, 1);
    const Rect requested{961, 8, 951, 1064};
    const Rect achievable = m_ax->achievableFrame(window, requested);
    EXPECT_EQ(achievable.x, requested.x);
    EXPECT_EQ(achievable.y, requested.y);
    EXPECT_LT(achievable.width, requested.width);
    EXPECT_LE(achievable.height, requested.height);
    place(window, requested);
    EXPECT_TRUE(eventually([&] { return frame(window) == achievable; }, 2s))
        << toString(frame(window).value_or(Rect{})).toStdString() << " instead of "
        << toString(achievable).toStdString();
    // Asked for what it can take, it stays exactly there.
    EXPECT_EQ(m_ax->achievableFrame(window, achievable), achievable);
}

TEST_F(X11PlatformTest, HidesAndShowsWholeApplications) {
    const pid_t pid =
        m_desktop.startTestClient({"class=Mail,title=Inbox", "class=Mail,title=Draft"});
    ASSERT_TRUE(client("Inbox") && client("Draft"));
    const RunningApplication mail = m_platform->workspace().runningApplication(pid);
    ASSERT_TRUE(mail);
    EXPECT_FALSE(mail->isHidden());
    EXPECT_TRUE(mail->hide());
    EXPECT_TRUE(eventually([&] { return mail->isHidden(); }));
    EXPECT_TRUE(mail->unhide());
    EXPECT_TRUE(eventually([&] {
        return !mail->isHidden() && !m_ax->isMinimized(element("Inbox")).value.value_or(true) &&
               !m_ax->isMinimized(element("Draft")).value.value_or(true);
    }));
    EXPECT_FALSE(mail->isTerminated());
}

TEST_F(X11PlatformTest, ActivationIsRequestedAnnouncedAndRaisesInOrder) {
    const pid_t first = m_desktop.startTestClient({"class=One,title=A"});
    const pid_t second = m_desktop.startTestClient({"class=Two,title=B"});
    const pid_t third = m_desktop.startTestClient({"class=Three,title=C"});
    const auto a = element("A"), b = element("B"), c = element("C");
    ASSERT_FALSE(a.isNull() || b.isNull() || c.isNull());
    QList<std::int32_t> announced;
    QObject::connect(&m_platform->workspace(), &ApplicationWorkspace::applicationActivated,
                     [&](const RunningApplication& application) {
                         announced.append(application->processIdentifier());
                     });
    // Window control brings C, B, A forward in that order; A ends up in front.
    for (const auto& window : {c, b, a}) {
        EXPECT_EQ(m_ax->setFocused(window, true), 0);
        EXPECT_EQ(m_ax->raise(window), 0);
        const std::int32_t owner = window.processIdentifier();
        EXPECT_TRUE(
            waitUntil([&] { return !announced.isEmpty() && announced.last() == owner; }, 3s));
    }
    EXPECT_TRUE(eventually([&] {
        const auto current = snapshot();
        return current->topFirst.mid(0, 3) == QList<xcb_window_t>{xcb_window_t(a.windowToken()),
                                                                  xcb_window_t(b.windowToken()),
                                                                  xcb_window_t(c.windowToken())};
    }));
    EXPECT_EQ(m_platform->workspace().frontmostApplication()->processIdentifier(), first);
    EXPECT_TRUE(m_platform->workspace().runningApplication(first)->isActive());
    EXPECT_FALSE(m_platform->workspace().runningApplication(second)->isActive());
    EXPECT_TRUE(m_platform->workspace().runningApplication(third)->activate());
    EXPECT_TRUE(
        eventually([&] { return m_platform->workspace().runningApplication(third)->isActive(); }));
}

TEST_F(X11PlatformTest, TwoMonitorsHaveTheirOwnUsableAreas) {
    // Two monitors side by side on the one screen.
    VirtualMonitors split(m_desktop.display(), {{"LEFT", {0, 0, 960, 1080}, true},
                                                {"RIGHT", {960, 0, 960, 1080}, false}});
    ASSERT_TRUE(split.isReady());
    // A panel along the bottom of the right monitor.
    m_desktop.startTestClient({"title=Panel,type=dock,pos=960,1050,size=960x30,strut=0,0,0,30"});
    QList<X11Monitor> monitors;
    EXPECT_TRUE(eventually([&] {
        monitors = m_platform->screens().monitors();
        return monitors.size() == 2 && monitors[1].usableArea.height < 1080;
    }));
    ASSERT_EQ(monitors.size(), 2);
    EXPECT_EQ(monitors[0].name, "LEFT");
    EXPECT_TRUE(monitors[0].isPrimary);
    EXPECT_EQ(monitors[0].frame, (Rect{0, 0, 960, 1080}));
    EXPECT_EQ(monitors[1].frame, (Rect{960, 0, 960, 1080}));
    EXPECT_EQ(monitors[1].usableArea, (Rect{960, 0, 960, 1050}));
    EXPECT_EQ(m_platform->screens().screens().size(), 2);
}

TEST_F(X11PlatformTest, WindowThatClosesMidArrangementIsReportedGone) {
    m_desktop.startTestClient({"title=Fleeting,close-on-move"});
    const auto window = element("Fleeting");
    ASSERT_FALSE(window.isNull());
    m_ax->setMessagingTimeout(window, 500ms);
    EXPECT_EQ(m_ax->setSize(window, {640, 480}), 0);
    // It destroys itself once resized: everything after that finds no window.
    EXPECT_TRUE(eventually([&] {
        return m_ax->setPosition(window, {10, 10}) == AccessibilityError::invalidElement;
    }));
    EXPECT_EQ(m_ax->size(window).code, AccessibilityError::invalidElement);
    EXPECT_EQ(m_ax->raise(window), AccessibilityError::invalidElement);
}

TEST_F(X11PlatformTest, HostileClientIsReadWithinBounds) {
    const pid_t pid = m_desktop.startTestClient(
        {"class=Hostile,title=Honest,icon=32", "class=Hostile,title=x,huge-title,lying-icon"});
    std::optional<X11ClientState> hostile;
    ASSERT_TRUE(eventually(
        [&] {
            const auto current = snapshot();
            for (xcb_window_t window : current->topFirst)
                if (current->client(window)->title.startsWith("AAAA"))
                    hostile = *current->client(window);
            return hostile.has_value();
        },
        10s));
    EXPECT_EQ(hostile->title.size(), maximumTitleLength);
    const auto huge = AccessibilityElementRef::forWindow(pid, hostile->window);
    m_platform->cache().invalidate();
    EXPECT_EQ(m_ax->title(huge).value->size(), maximumTitleLength);
    // The lying icon is refused, whichever window of the application is asked first.
    const auto icon = m_platform->workspace().runningApplication(pid)->icon();
    EXPECT_TRUE(!icon || (icon->width == 32 && icon->hasPixels()));
}

TEST_F(X11PlatformTest, UnansweredRequestsGiveUpAtTheElementsTimeout) {
    m_desktop.startTestClient({"title=Patient"});
    const auto window = element("Patient");
    ASSERT_FALSE(window.isNull());
    auto grabber = XcbConnection::open(m_desktop.display());
    ASSERT_TRUE(grabber);
    xcb_grab_server(grabber->get());
    // Once the grabber has an answer, the grab is in force.
    ASSERT_TRUE(grabber->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(grabber->get()),
                                                            std::chrono::steady_clock::now() + 2s));
    m_ax->setMessagingTimeout(window, 250ms);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(m_ax->setSize(window, {300, 300}), AccessibilityError::cannotComplete);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    xcb_ungrab_server(grabber->get());
    xcb_flush(grabber->get());
    EXPECT_TRUE(eventually([&] { return m_ax->size(window).code == 0; }));
}

TEST_F(X11PlatformTest, LostConnectionFailsCallsInsteadOfCrashing) {
    m_desktop.startTestClient({"title=Orphan"});
    const auto window = element("Orphan");
    ASSERT_FALSE(window.isNull());
    m_desktop.stopServer();
    EXPECT_TRUE(eventually(
        [&] { return m_platform->connection()->isBroken() || m_ax->size(window).code != 0; }));
    EXPECT_FALSE(m_ax->isProcessTrusted());
    EXPECT_EQ(m_ax->setSize(window, {300, 300}), AccessibilityError::cannotComplete);
    EXPECT_EQ(m_ax->windows(m_ax->applicationElement(window.processIdentifier())).code,
              AccessibilityError::cannotComplete);
    EXPECT_TRUE(m_platform->workspace().runningApplications().isEmpty());
    EXPECT_TRUE(m_platform->screens().screens().isEmpty());
}

TEST_F(X11PlatformTest, WaitingForAFrameChangeEndsWhenTheWindowManagerReportsOne) {
    m_desktop.startTestClient({"title=Watched"});
    const auto window = element("Watched");
    ASSERT_FALSE(window.isNull());
    auto timed = [&](std::chrono::milliseconds limit) {
        const auto started = std::chrono::steady_clock::now();
        m_ax->waitForFrameChange(window, limit);
        return std::chrono::steady_clock::now() - started;
    };
    place(window, {100, 100, 640, 480});
    EXPECT_LT(timed(5s), 2s);
    // Drain the notices of the three writes; then nothing changes and the wait runs out.
    while (timed(300ms) < 250ms) {
    }
    EXPECT_GE(timed(100ms), 90ms);
}
