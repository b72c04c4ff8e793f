// The X11 layer against a real X server, window manager and clients: each test
// brings its own Xvfb and openbox (TestDesktop).
#include "DesktopProbe.h"
#include "TestDesktop.h"

#include "platform/x11/X11Platform.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMap>
#include <QTimer>

#include <signal.h>

#include <future>
#include <thread>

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
        m_windows = &m_platform->windowSystem();
    }

    DesktopState desktop() {
        return m_windows->readDesktop(2s).optional().value_or(DesktopState{});
    }

    /// The managed window with this title, once the window manager has framed it.
    std::optional<WindowInfo> window(const QString& title) {
        std::optional<WindowInfo> found;
        eventually([&] {
            for (const WindowInfo& info : desktop().windows) {
                if (info.title != title)
                    continue;
                const auto read = m_platform->reader().readClients(
                    {xcb_window_t(info.id)}, X11DesktopReader::Detail::frame,
                    std::chrono::steady_clock::now() + 1s);
                if (read.front().state && read.front().state->frameExtents.top > 0) {
                    found = info;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    WindowId id(const QString& title) {
        const auto info = window(title);
        return info ? info->id : 0;
    }

    std::optional<Rect> frame(WindowId window) {
        const auto placement = m_windows->readPlacement(window, 1s);
        return placement ? std::optional(placement->frame) : std::nullopt;
    }

    void sendState(WindowId window, bool add, X11Atom first, X11Atom second = X11Atom::count) {
        const XcbConnection& c = *m_platform->connection();
        c.sendRootMessage(
            xcb_window_t(window), c.atom(X11Atom::_NET_WM_STATE),
            {add ? 1u : 0u, c.atom(first), second == X11Atom::count ? 0u : c.atom(second), 2, 0});
    }

    std::uint64_t roundTrips() const { return m_platform->connection()->roundTrips(); }

    /// Requests sent on the platform's connection so far (this count asks one more).
    unsigned requestsSent() const {
        xcb_connection_t* c = m_platform->connection()->get();
        const unsigned sequence = xcb_get_input_focus(c).sequence;
        xcb_discard_reply(c, sequence);
        return sequence;
    }

    /// Writes the root's active window as a window manager does.
    void setActiveWindow(const XcbConnection& connection, WindowId window) {
        const auto value = xcb_window_t(window);
        xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, connection.root(),
                            connection.atom(X11Atom::_NET_ACTIVE_WINDOW), XCB_ATOM_WINDOW, 32, 1,
                            &value);
        xcb_flush(connection.get());
    }

    TestDesktop m_desktop;
    std::unique_ptr<X11Platform> m_platform;
    X11WindowSystem* m_windows = nullptr;
};

} // namespace

TEST_F(X11PlatformTest, WindowControlNeedsAnEwmhWindowManager) {
    EXPECT_TRUE(m_windows->isAvailable());
    TestDesktop bare(false);
    ASSERT_TRUE(bare.error().isEmpty());
    auto platform = X11Platform::open(bare.display());
    ASSERT_TRUE(platform);
    // Asked in the background: the answer may need more than a moment.
    EXPECT_TRUE(eventually([&] { return !platform->windowSystem().isAvailable(); }));
    EXPECT_FALSE(platform->windowSystem().checkAvailability());
    EXPECT_EQ(platform->windowSystem().windowManager(1s).failure(), WindowFailure::unavailable);
}

TEST_F(X11PlatformTest, AWindowManagerStartingLaterMakesWindowControlAvailableUnasked) {
    TestDesktop bare(false);
    ASSERT_TRUE(bare.error().isEmpty());
    auto platform = X11Platform::open(bare.display());
    ASSERT_TRUE(platform);
    // Asked in the background: until the answer comes, control counts as there.
    ASSERT_TRUE(eventually([&] { return !platform->windowSystem().isAvailable(); }));
    QList<bool> changes;
    QObject::connect(&platform->windowSystem(), &WindowSystem::availabilityChanged,
                     [&](bool available) { changes.append(available); });
    ASSERT_GT(bare.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}), 0);
    // The first answer (no window manager) may still be on its way as a
    // notice of its own; the window manager's arrival is the one that counts.
    EXPECT_TRUE(waitUntil([&] { return changes.contains(true); }, 10s));
    changes.removeAll(false);
    EXPECT_EQ(changes, QList<bool>{true});
}

TEST_F(X11PlatformTest, ReadsEachWindowsKindAndTheProcessThatMadeIt) {
    const pid_t editor = m_desktop.startTestClient(
        {"class=Editor,title=Main,pos=10,10", "class=Editor,title=Dialog,type=dialog",
         "class=Editor,title=Child,type=none,transient=0,pid=1",
         "class=Editor,title=Palette,type=utility", "class=Editor,title=Untyped,type=none",
         // A window that names another process (as one in a sandbox does) is its maker's.
         "class=Editor,title=Sandboxed,pid=1",
         "class=Editor,title=Panel,type=dock,strut=0,0,0,40,pos=0,1040,size=1920x40",
         "class=Editor,title=Note,type=notification", "class=Editor,title=Menu,type=popup_menu",
         "class=Editor,title=Drop,type=dropdown_menu", "class=Editor,title=Tip,type=tooltip",
         "class=Editor,title=Combo,type=combo", "class=Editor,title=Drag,type=dnd"});
    ASSERT_TRUE(window("Untyped") && window("Child") && window("Sandboxed"));

    const struct {
        const char* title;
        WindowKind kind;
    } cases[] = {{"Main", WindowKind::normal},       {"Dialog", WindowKind::dialog},
                 {"Child", WindowKind::dialog},      {"Palette", WindowKind::utility},
                 {"Untyped", WindowKind::normal},    {"Sandboxed", WindowKind::normal},
                 {"Panel", WindowKind::desktopPart}, {"Note", WindowKind::desktopPart},
                 {"Menu", WindowKind::desktopPart},  {"Drop", WindowKind::desktopPart},
                 {"Tip", WindowKind::desktopPart},   {"Combo", WindowKind::desktopPart},
                 {"Drag", WindowKind::desktopPart}};
    const DesktopState state = desktop();
    for (const auto& c : cases) {
        const auto found = std::find_if(state.windows.begin(), state.windows.end(),
                                        [&](const WindowInfo& w) { return w.title == c.title; });
        if (found == state.windows.end())
            continue; // openbox does not manage every kind (menus, tooltips)
        EXPECT_EQ(found->kind, c.kind) << c.title;
        EXPECT_EQ(found->processIdentifier, editor) << c.title;
        EXPECT_EQ(found->applicationId, "Editor") << c.title;
        EXPECT_EQ(found->applicationName, "Editor") << c.title;
    }
}

TEST_F(X11PlatformTest, WindowsOfOtherWorkspacesAreNotOnTheCurrentOneUnlessSticky) {
    m_desktop.startTestClient({"title=Here", "title=Elsewhere", "title=Everywhere"});
    const WindowId elsewhere = id("Elsewhere"), everywhere = id("Everywhere");
    ASSERT_TRUE(elsewhere && everywhere && id("Here"));
    const XcbConnection& c = *m_platform->connection();
    c.sendRootMessage(xcb_window_t(elsewhere), c.atom(X11Atom::_NET_WM_DESKTOP), {1, 2, 0, 0, 0});
    c.sendRootMessage(xcb_window_t(everywhere), c.atom(X11Atom::_NET_WM_DESKTOP),
                      {allDesktops, 2, 0, 0, 0});
    EXPECT_TRUE(eventually([&] {
        const DesktopState state = desktop();
        const WindowInfo* here = state.window(id("Here"));
        const WindowInfo* away = state.window(elsewhere);
        const WindowInfo* sticky = state.window(everywhere);
        return here && away && sticky && here->isOnCurrentWorkspace &&
               !away->isOnCurrentWorkspace && sticky->isOnCurrentWorkspace;
    }));
}

TEST_F(X11PlatformTest, ReportsMinimizedAndFullScreenWindows) {
    m_desktop.startTestClient({"title=Tucked away", "title=Movie"});
    const WindowId tucked = id("Tucked away"), movie = id("Movie");
    ASSERT_TRUE(tucked && movie);
    EXPECT_FALSE(desktop().window(tucked)->isMinimized);
    EXPECT_EQ(m_windows->iconify({tucked}), QList<WindowOutcome>{std::nullopt});
    sendState(movie, true, X11Atom::_NET_WM_STATE_FULLSCREEN);
    EXPECT_TRUE(eventually([&] { return desktop().window(tucked)->isMinimized; }));
    // Full screen: the outer frame is the whole screen, which discovery leaves out.
    EXPECT_TRUE(eventually([&] { return frame(movie) == Rect{0, 0, 1920, 1080}; }));
    EXPECT_TRUE(desktop().window(movie)->state.fullScreen);
}

TEST_F(X11PlatformTest, OuterFramesAreWhatTheUserSees) {
    m_desktop.startTestClient({"title=Plain,pos=100,120,size=500x300",
                               "title=Shadowed,pos=700,200,size=520x340,gtk-extents=10,10,8,12"});
    const WindowId plain = id("Plain"), shadowed = id("Shadowed");
    ASSERT_TRUE(plain && shadowed);
    const Rect plainFrame = decoratedFrame(*m_platform->connection(), xcb_window_t(plain));
    EXPECT_EQ(frame(plain), plainFrame);
    EXPECT_EQ(desktop().window(plain)->frame, plainFrame);
    const Rect shadowedFrame = decoratedFrame(*m_platform->connection(), xcb_window_t(shadowed));
    EXPECT_EQ(frame(shadowed), (Rect{shadowedFrame.x + 10, shadowedFrame.y + 8,
                                     shadowedFrame.width - 20, shadowedFrame.height - 20}));
}

TEST_F(X11PlatformTest, PlacesPlainWindowsExactlyAndSaysWhereTheyStand) {
    m_desktop.startTestClient({"title=Left,pos=300,300", "title=Shadowed,gtk-extents=12,12,10,14"});
    const Rect destinations[] = {{8, 8, 948, 1064}, {964, 8, 948, 520}, {0, 0, 1920, 1080}};
    for (const char* title : {"Left", "Shadowed"}) {
        const WindowId window = id(title);
        ASSERT_TRUE(window) << title;
        for (const Rect& destination : destinations) {
            const auto reached = m_windows->place(window, destination, 2s);
            EXPECT_EQ(reached.optional(), destination) << title;
            EXPECT_EQ(frame(window), destination) << title;
        }
    }
}

TEST_F(X11PlatformTest, MaximizedWindowIsReleasedForTheMoveAndGetsItsStateBack) {
    m_desktop.startTestClient({"title=Big,pos=200,200"});
    const WindowId window = id("Big");
    ASSERT_TRUE(window);
    sendState(window, true, X11Atom::_NET_WM_STATE_MAXIMIZED_VERT,
              X11Atom::_NET_WM_STATE_MAXIMIZED_HORZ);
    ASSERT_TRUE(eventually([&] { return frame(window) && frame(window)->width == 1920; }));
    const auto maximized = m_windows->readPlacement(window, 1s);
    ASSERT_TRUE(maximized);
    EXPECT_TRUE(maximized->state.maximizedHorizontally && maximized->state.maximizedVertically);

    const Rect destination{8, 8, 948, 1064};
    EXPECT_EQ(m_windows->place(window, destination, 2s).optional(), destination);
    EXPECT_TRUE(m_windows->readPlacement(window, 1s)->state.isPlain());

    EXPECT_EQ(m_windows->restoreState(window, maximized->state), std::nullopt);
    EXPECT_TRUE(eventually([&] {
        const auto now = m_windows->readPlacement(window, 1s);
        return now && now->state == maximized->state && now->frame == maximized->frame;
    }));
}

TEST_F(X11PlatformTest, AWindowManagerThatLeavesMaximizedLateIsWaitedForWithoutPolling) {
    m_desktop.startTestClient({"title=Big,pos=200,200"});
    const WindowId window = id("Big");
    ASSERT_TRUE(window);
    sendState(window, true, X11Atom::_NET_WM_STATE_MAXIMIZED_VERT,
              X11Atom::_NET_WM_STATE_MAXIMIZED_HORZ);
    ASSERT_TRUE(eventually([&] { return frame(window) && frame(window)->width == 1920; }));
    const pid_t manager = m_desktop.windowManagerProcess();
    ASSERT_GT(manager, 0);

    // The window manager is stopped while the window is asked out of its state.
    ::kill(-manager, SIGSTOP);
    const Rect destination{8, 8, 948, 1064};
    auto placing =
        std::async(std::launch::async, [&] { return m_windows->place(window, destination, 3s); });
    std::this_thread::sleep_for(50ms);
    const std::uint64_t asked = roundTrips();
    std::this_thread::sleep_for(150ms);
    const std::uint64_t whileWaiting = roundTrips() - asked;
    // Stopped for longer than a window manager usually takes, well within the wait given.
    std::this_thread::sleep_for(600ms);
    ::kill(-manager, SIGCONT);
    EXPECT_EQ(placing.get().optional(), destination);
    EXPECT_LE(whileWaiting, 1u);
}

TEST_F(X11PlatformTest, AWindowManagerThatAnswersSlowlyIsGivenTheTimeToSettle) {
    // Grows 100 ms after every size it is given: later than a quick desktop
    // needs to settle, but within what a desktop this slow may take.
    m_desktop.startTestClient({"title=Busy,pos=300,300,grow=22,grow-after=100"});
    const WindowId window = id("Busy");
    ASSERT_TRUE(window);
    ASSERT_TRUE(eventually([&] { return frame(window).has_value(); }));
    const pid_t manager = m_desktop.windowManagerProcess();
    ASSERT_GT(manager, 0);

    // The window manager takes 200 ms to answer the request, counted from
    // when the request went out.
    DesktopProbe probe(m_desktop.display());
    ASSERT_TRUE(probe.isConnected());
    probe.watchRootMessages();
    ::kill(-manager, SIGSTOP);
    const Rect destination{8, 8, 948, 520};
    auto placing =
        std::async(std::launch::async, [&] { return m_windows->place(window, destination, 2s); });
    const bool asked = probe.awaitRootMessage(xcb_window_t(window), "_NET_MOVERESIZE_WINDOW", 5s);
    std::this_thread::sleep_for(200ms);
    ::kill(-manager, SIGCONT);
    const auto reached = placing.get();
    ASSERT_TRUE(asked);
    ASSERT_TRUE(reached);
    EXPECT_NE(reached.optional(), destination) << "reported there before it grew";
    EXPECT_EQ(reached.optional(), frame(window));
}

TEST_F(X11PlatformTest, TerminalTellsTheFrameItsSizeStepsAllow) {
    m_desktop.start("xterm", {"-T", "Terminal", "-geometry", "80x24+40+40"});
    const WindowId window = id("Terminal");
    ASSERT_TRUE(window);
    const auto placement = m_windows->readPlacement(window, 1s);
    ASSERT_TRUE(placement);
    ASSERT_GT(placement->constraints.increment.width(), 1);
    const Rect requested{961, 8, 951, 1064};
    const Rect achievable = placement->constraints.achievable(requested);
    EXPECT_LT(achievable.width, requested.width);
    EXPECT_LE(achievable.height, requested.height);
    EXPECT_EQ(m_windows->place(window, requested, 1s).optional(), achievable);
    EXPECT_EQ(m_windows->place(window, achievable, 1s).optional(), achievable);
}

TEST_F(X11PlatformTest, IconifiesAndRestoresExactlyTheWindowsNamed) {
    m_desktop.startTestClient(
        {"class=Mail,title=Inbox", "class=Mail,title=Draft", "class=Mail,title=Old"});
    const WindowId inbox = id("Inbox"), draft = id("Draft"), old = id("Old");
    ASSERT_TRUE(inbox && draft && old);
    m_windows->iconify({old});
    ASSERT_TRUE(eventually([&] { return desktop().window(old)->isMinimized; }));
    EXPECT_EQ(m_windows->iconify({inbox, draft}),
              (QList<WindowOutcome>{std::nullopt, std::nullopt}));
    EXPECT_TRUE(eventually([&] {
        const DesktopState s = desktop();
        return s.window(inbox)->isMinimized && s.window(draft)->isMinimized;
    }));
    m_windows->deiconify({inbox, draft});
    EXPECT_TRUE(eventually([&] {
        const DesktopState s = desktop();
        return !s.window(inbox)->isMinimized && !s.window(draft)->isMinimized;
    }));
    EXPECT_TRUE(desktop().window(old)->isMinimized);
    EXPECT_EQ(m_windows->iconify({0x7fffff}), QList<WindowOutcome>{WindowFailure::closed});
}

TEST_F(X11PlatformTest, ActivatesExactlyTheWindowAskedForAndAnnouncesIt) {
    const pid_t first = m_desktop.startTestClient({"class=One,title=A", "class=One,title=A2"});
    const pid_t second = m_desktop.startTestClient({"class=Two,title=B"});
    const WindowId a = id("A"), a2 = id("A2"), b = id("B");
    ASSERT_TRUE(a && a2 && b);
    QList<WindowActivation> announced;
    QObject::connect(m_windows, &WindowSystem::activeWindowChanged,
                     [&](const WindowActivation& activation) { announced.append(activation); });
    // A2 is the topmost window of its application; A is the one asked for.
    ASSERT_EQ(m_windows->activate(b, 1s), std::nullopt);
    ASSERT_EQ(m_windows->activate(a2, 1s), std::nullopt);
    EXPECT_EQ(m_windows->activate(a, 1s), std::nullopt);
    EXPECT_EQ(desktop().activeWindow, a);
    EXPECT_TRUE(
        waitUntil([&] { return !announced.isEmpty() && announced.last().window == a; }, 3s));
    EXPECT_EQ(announced.last(), (WindowActivation{a, first, true}));
    EXPECT_NE(second, first);

    EXPECT_EQ(m_windows->raise({a, a2, b}),
              (QList<WindowOutcome>{std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_TRUE(eventually([&] {
        const DesktopState s = desktop();
        return s.windows.size() >= 3 && s.windows[0].id == b && s.windows[1].id == a2 &&
               s.windows[2].id == a;
    }));
    EXPECT_EQ(m_windows->activate(0x7fffff, 1s), WindowFailure::closed);
}

TEST_F(X11PlatformTest, ABurstOfActivationsIsAnnouncedInOrderFromOneBatchOfReads) {
    // Many windows that take no focus: openbox may still be focusing new
    // windows seconds after it listed them, writing the property this test
    // writes.
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many << QStringLiteral("class=Many,title=W%1,no-input").arg(i);
    m_desktop.startTestClient(many);
    m_desktop.startTestClient({"class=One,title=A", "class=One,title=B", "class=One,title=C"});
    const WindowId a = id("A"), b = id("B"), c = id("C");
    ASSERT_TRUE(a && b && c && id("W19"));
    auto other = XcbConnection::open(m_desktop.display());
    ASSERT_TRUE(other);
    QList<WindowId> announced;
    QObject::connect(
        m_windows, &WindowSystem::activeWindowChanged,
        [&](const WindowActivation& activation) { announced.append(activation.window); });

    ASSERT_EQ(m_windows->activate(c, 2s), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !announced.isEmpty() && announced.last() == c; }, 3s));
    announced.clear();

    // openbox may write the property too, now and then for one of the many
    // windows it focused while they were mapped: what counts is what is
    // announced of the windows this test activates.
    const auto ours = [&] {
        QList<WindowId> windows;
        for (WindowId window : std::as_const(announced))
            if (window == a || window == b || window == c)
                windows.append(window);
        return windows;
    };
    const auto windowsAnnounced = [&] {
        std::string names;
        for (WindowId window : std::as_const(announced))
            names += window == a ? "A " : window == b ? "B " : window == c ? "C " : "other ";
        return names;
    };

    // Apart, each is announced; the notice reads the active window, not every window.
    m_windows->forgetMirror();
    const unsigned before = requestsSent();
    setActiveWindow(*other, a);
    ASSERT_TRUE(waitUntil([&] { return ours().endsWith(a); }, 3s)) << windowsAnnounced();
    // Reading every window would ask well over 200 questions per notice.
    EXPECT_LT(requestsSent() - before, 60u * unsigned(announced.size())) << windowsAnnounced();
    setActiveWindow(*other, b);
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<WindowId> windows = ours();
            return windows.size() >= 2 && windows.sliced(windows.size() - 2) == QList{a, b};
        },
        3s))
        << windowsAnnounced();

    // A burst: the watcher notes three changes before this thread looks at
    // any of them. They are announced in order, ending with the last, from
    // one batch of reads: reading at every notice would read three times.
    // (Which of them the watcher saw depends on the window manager, which may
    // write the property too.)
    X11EventWatcher& watcher = *m_platform->events();
    for (WindowId window : {a, b, c}) {
        const std::uint64_t seen = watcher.activeWindowChanges();
        setActiveWindow(*other, window);
        ASSERT_NE(watcher.waitForActiveWindowChange(seen, deadlineIn(3s)), seen);
    }
    announced.clear();
    const std::uint64_t tripsBefore = roundTrips();
    ASSERT_TRUE(waitUntil([&] { return ours().endsWith(c); }, 3s)) << windowsAnnounced();
    // Each one after the one before it, none twice.
    const QList<WindowId> burst{a, b, c};
    qsizetype position = -1;
    for (WindowId window : ours()) {
        EXPECT_GT(burst.indexOf(window), position) << "announced out of order";
        position = burst.indexOf(window);
    }
    // One batch, unless the window manager's own write made another.
    if (ours() == announced) {
        EXPECT_LE(roundTrips() - tripsBefore, 3u);
    }
}

TEST_F(X11PlatformTest, NoticesAreReadWithoutHoldingUpThisThreadWhileTheServerIsHeld) {
    ASSERT_TRUE(m_windows->isAvailable());
    const auto grabber = holdServer(m_desktop.display());
    ASSERT_TRUE(grabber);
    // Notices keep coming (as the watcher gives them) while nothing can be read.
    X11EventWatcher& watcher = *m_platform->events();
    QTimer notices;
    QObject::connect(&notices, &QTimer::timeout, [&] {
        emit watcher.activeWindowChanged();
        emit watcher.clientsChanged();
    });
    notices.start(50ms);
    QList<std::chrono::steady_clock::time_point> ticks;
    QTimer frame;
    QObject::connect(&frame, &QTimer::timeout,
                     [&] { ticks.append(std::chrono::steady_clock::now()); });
    frame.start(100ms);
    waitUntil([] { return false; }, 1500ms);
    xcb_ungrab_server(grabber->get());
    xcb_flush(grabber->get());

    ASSERT_GE(ticks.size(), 2);
    std::chrono::steady_clock::duration longest{};
    for (qsizetype i = 1; i < ticks.size(); ++i)
        longest = std::max(longest, ticks[i] - ticks[i - 1]);
    // A read on this thread would hold it for its whole timeout (500 ms) each time.
    EXPECT_LT(longest, 400ms);
}

TEST_F(X11PlatformTest, AWindowThatTakesNoInputIsAskedForButNotWaitedFor) {
    m_desktop.startTestClient({"class=Clock,title=Clock,no-input"});
    m_desktop.startTestClient({"class=Editor,title=Editor"});
    const WindowId clock = id("Clock"), editor = id("Editor");
    ASSERT_TRUE(clock && editor);
    ASSERT_EQ(m_windows->activate(editor, 1s), std::nullopt);
    // It can never become the active window, so that is no failure (it used
    // to end in "the owning application did not become active" after every split).
    EXPECT_EQ(m_windows->activate(clock, 1s), std::nullopt);
    EXPECT_NE(desktop().activeWindow, clock);
}

TEST_F(X11PlatformTest, OtherPathsThanDiscoveryReadOnlyWhatTheyNeed) {
    // Many windows that take no focus: openbox may still be focusing new
    // windows seconds after it listed them, writing the property this test
    // writes.
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many << QStringLiteral("class=Many,title=W%1,no-input").arg(i);
    m_desktop.startTestClient(many);
    m_desktop.startTestClient({"class=Other,title=Target"});
    const WindowId target = id("Target");
    ASSERT_TRUE(target && id("W19"));

    ASSERT_TRUE(m_windows->isAvailable());
    auto cost = [&](const std::function<void()>& work) {
        const std::uint64_t before = roundTrips();
        work();
        return roundTrips() - before;
    };
    EXPECT_LE(cost([&] { m_windows->readActiveWindow(1s); }), 3u);
    EXPECT_LE(cost([&] { m_windows->readPlacement(target, 1s); }), 1u);
    // The change it makes is read by the event watcher on its own connection.
    EXPECT_LE(cost([&] { EXPECT_EQ(m_windows->activate(target, 2s), std::nullopt); }), 1u);
    EXPECT_LE(cost([&] { m_windows->iconify({target}); }), 1u);
    EXPECT_LE(cost([&] { m_windows->raise({target}); }), 1u);
    // What an activation needs was read with the raise that came before it.
    EXPECT_EQ(cost([&] { EXPECT_EQ(m_windows->activate(target, 2s), std::nullopt); }), 0u);
}

TEST_F(X11PlatformTest, DiscoveryFromScratchCostsTwoRoundTripsIconsIncluded) {
    // More applications than one batch of icon reads takes, each with an icon.
    constexpr int applications = 12;
    for (int a = 0; a < applications; ++a)
        m_desktop.startTestClient(
            {QStringLiteral("class=App%1,title=App %1,icon=%2,size=200x100").arg(a).arg(16 + a)});
    ASSERT_TRUE(eventually([&] { return desktop().windows.size() == applications; }));
    auto readAfresh = [&](std::uint64_t& cost) {
        m_windows->forgetMirror();
        const std::uint64_t before = roundTrips();
        const DesktopState state = desktop();
        cost = roundTrips() - before;
        return state;
    };
    auto iconEdges = [](const DesktopState& state) {
        QMap<QString, int> edges;
        for (const WindowInfo& window : state.windows)
            edges.insert(window.title,
                         window.applicationIcon && window.applicationIcon->sizes.size() == 1
                             ? window.applicationIcon->sizes[0].width
                             : 0);
        return edges;
    };
    QMap<QString, int> expected;
    for (int a = 0; a < applications; ++a)
        expected.insert(QStringLiteral("App %1").arg(a), 16 + a);
    std::uint64_t cost = 0;
    EXPECT_EQ(iconEdges(readAfresh(cost)), expected);
    // The list (with who made which window), then the windows with their icons.
    EXPECT_EQ(cost, 2u);

    // An icon longer than the first read takes is read again, whole.
    m_desktop.startTestClient({"class=Large,title=Large,icon=400,size=200x100"});
    expected.insert(QStringLiteral("Large"), 400);
    ASSERT_TRUE(eventually([&] { return desktop().windows.size() == applications + 1; }));
    EXPECT_EQ(iconEdges(readAfresh(cost)), expected);
    EXPECT_EQ(cost, 3u);
}

TEST_F(X11PlatformTest, PlacingAndRaisingWaitForAnswersThatCome) {
    // A client that answers pings: it and the window manager are asked once
    // the window is there, and their answers end the wait (openbox answers
    // the question only about a window it does not manage).
    m_desktop.startTestClient({"title=Answering,pos=100,100"});
    const WindowId window = id("Answering");
    ASSERT_TRUE(window);
    const X11PlacementPhases before = m_windows->placementPhases();
    ASSERT_EQ(m_windows->place(window, {8, 8, 700, 500}, 2s).optional(), (Rect{8, 8, 700, 500}));
    ASSERT_EQ(m_windows->raise({window}).front(), std::nullopt);
    const X11PlacementPhases after = m_windows->placementPhases();
    EXPECT_GE(after.clientsAnswered - before.clientsAnswered, 1u);
    EXPECT_GE(after.windowManagerAsked - before.windowManagerAsked, 1u);
    EXPECT_EQ(after.windowManagerAnswered - before.windowManagerAnswered,
              after.windowManagerAsked - before.windowManagerAsked);
    EXPECT_EQ(after.settled - before.settled, 1u);
    EXPECT_EQ(after.heldToSettlingEnd - before.heldToSettlingEnd, 0u);
    EXPECT_EQ(after.raisesAwaited - before.raisesAwaited, 1u);
    EXPECT_EQ(after.raisesAnswered - before.raisesAnswered, 1u);
}

TEST_F(X11PlatformTest, ARereadOfAnUnchangedDesktopCostsNoRoundTripYetSeesEveryChange) {
    m_desktop.startTestClient({"class=Stay,title=Before", "class=Stay,title=Other"});
    const WindowId window = id("Before");
    ASSERT_TRUE(window && id("Other"));
    // The window manager keeps focusing and stacking the new windows for a
    // moment, now and then a while later; once it has let them be, a reread
    // asks the server nothing and gives the same desktop.
    DesktopState unchanged;
    EXPECT_TRUE(eventually([&] {
        unchanged = desktop();
        const std::uint64_t before = roundTrips();
        const DesktopState again = desktop();
        return roundTrips() == before && again == unchanged;
    }));

    // Another client renames the window, and the window manager moves it.
    auto other = XcbConnection::open(m_desktop.display());
    ASSERT_TRUE(other);
    const QByteArray title = "After";
    xcb_change_property(other->get(), XCB_PROP_MODE_REPLACE, xcb_window_t(window),
                        other->atom(X11Atom::_NET_WM_NAME), other->atom(X11Atom::UTF8_STRING), 8,
                        title.size(), title.constData());
    xcb_flush(other->get());
    ASSERT_TRUE(m_windows->place(window, {40, 50, 600, 400}, 2s));
    const DesktopState changed = desktop();
    ASSERT_TRUE(changed.window(window));
    EXPECT_EQ(changed.window(window)->title, "After");
    EXPECT_EQ(changed.window(window)->frame, (Rect{40, 50, 600, 400}));

    // A new window is listed; a closed one is gone.
    const pid_t later = m_desktop.startTestClient({"class=Later,title=Later"});
    ASSERT_TRUE(id("Later"));
    m_desktop.stop(later);
    EXPECT_TRUE(eventually([&] {
        const DesktopState s = desktop();
        return std::none_of(s.windows.begin(), s.windows.end(),
                            [](const WindowInfo& w) { return w.title == "Later"; });
    }));
}

TEST_F(X11PlatformTest, WindowsThatCloseOrStopBeingClientsAreNoLongerWatched) {
    m_desktop.startTestClient({"class=Stay,title=Stay"});
    ASSERT_TRUE(id("Stay"));
    X11EventWatcher& events = *m_platform->events();
    const std::size_t before = events.watchedWindowCount();
    auto other = XcbConnection::open(m_desktop.display());
    ASSERT_TRUE(other);
    for (int round = 0; round < 3; ++round) {
        QStringList descriptions;
        for (int i = 0; i < 10; ++i)
            descriptions << QStringLiteral("class=Brief,title=R%1W%2").arg(round).arg(i);
        const pid_t client = m_desktop.startTestClient(descriptions);
        QList<WindowId> windows;
        for (int i = 0; i < 10; ++i)
            windows << id(QStringLiteral("R%1W%2").arg(round).arg(i));
        ASSERT_FALSE(windows.contains(0)) << round;
        EXPECT_EQ(events.watchedWindowCount(), before + 10) << round;

        // Withdrawn by their client: no longer clients, though they still exist.
        for (int i = 0; i < 5; ++i)
            xcb_unmap_window(other->get(), xcb_window_t(windows[i]));
        xcb_flush(other->get());
        EXPECT_TRUE(eventually([&] {
            desktop();
            return events.watchedWindowCount() == before + 5;
        })) << round;
        // Destroyed: forgotten at once, before any read.
        m_desktop.stop(client);
        EXPECT_TRUE(eventually([&] { return events.watchedWindowCount() == before; })) << round;
        // Asked to move after the read that saw it gone.
        desktop();
        EXPECT_EQ(m_windows->place(windows.last(), {0, 0, 300, 300}, 100ms).failure(),
                  WindowFailure::closed);
        EXPECT_TRUE(eventually([&] { return events.watchedWindowCount() == before; })) << round;
    }
    desktop();
    EXPECT_EQ(events.watchedWindowCount(), before);
}

TEST(X11ClientIdentity, WindowsOfAClientWithoutALocalProcessAreKeyedByTheirClient) {
    // Over TCP the server cannot tell a client's process, as for a client of
    // another machine; these windows name process 1, which did not make them.
    TestDesktop desktop(true, QStringLiteral("1920x1080x24"), TestDesktop::Listening::tcp);
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    auto platform = X11Platform::open(desktop.display());
    ASSERT_TRUE(platform);
    const pid_t local = desktop.startTestClient({"class=Local,title=Local"});
    desktop.startTestClientOverTcp({"class=Remote,title=R1,pid=1", "class=Remote,title=R2,pid=1"});
    desktop.startTestClientOverTcp({"class=Far,title=F1,pid=1"});
    const QStringList titles{"Local", "R1", "R2", "F1"};
    QHash<QString, std::int32_t> processes;
    ASSERT_TRUE(eventually([&] {
        processes.clear();
        const auto state = platform->windowSystem().readDesktop(2s);
        for (const WindowInfo& window : state.optional().value_or(DesktopState{}).windows)
            if (titles.contains(window.title))
                processes.insert(window.title, window.processIdentifier);
        return processes.size() == titles.size();
    }));
    EXPECT_EQ(processes["Local"], local);
    EXPECT_LT(processes["R1"], 0);
    EXPECT_EQ(processes["R1"], processes["R2"]);
    EXPECT_LT(processes["F1"], 0);
    EXPECT_NE(processes["F1"], processes["R1"]);
}

TEST_F(X11PlatformTest, TwoMonitorsHaveTheirOwnUsableAreas) {
    VirtualMonitors split(m_desktop.display(), {{"LEFT", {0, 0, 960, 1080}, true},
                                                {"RIGHT", {960, 0, 960, 1080}, false}});
    ASSERT_TRUE(split.isReady());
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

TEST_F(X11PlatformTest, ScreensTellWhenMonitorsOrUsableAreasChange) {
    int changes = 0;
    QObject::connect(&m_platform->screens(), &Screens::screensChanged, [&] { ++changes; });
    VirtualMonitors split(m_desktop.display(), {{"LEFT", {0, 0, 960, 1080}, true},
                                                {"RIGHT", {960, 0, 960, 1080}, false}});
    ASSERT_TRUE(split.isReady());
    EXPECT_TRUE(waitUntil([&] { return changes > 0; }, 3s));
    changes = 0;
    m_desktop.startTestClient({"title=Panel,type=dock,pos=0,1050,size=1920x30,strut=0,0,0,30"});
    EXPECT_TRUE(waitUntil([&] { return changes > 0; }, 3s));
}

TEST_F(X11PlatformTest, StalePerMonitorWorkAreasOfAnotherWindowManagerAreIgnored) {
    // Left behind by a window manager that is gone: openbox does not keep them.
    const XcbConnection& c = *m_platform->connection();
    const std::uint32_t stale[] = {0, 0, 100, 100};
    xcb_change_property(c.get(), XCB_PROP_MODE_REPLACE, c.root(),
                        c.atom(X11Atom::_GTK_WORKAREAS_D0), XCB_ATOM_CARDINAL, 32, 4, stale);
    xcb_flush(c.get());
    EXPECT_TRUE(eventually([&] {
        const auto screens = m_platform->screens().screens();
        return screens.size() == 1 && screens[0].visibleFrame.width == 1920;
    }));
}

TEST_F(X11PlatformTest, WindowThatClosesMidArrangementIsReportedGone) {
    m_desktop.startTestClient({"title=Fleeting,close-on-move"});
    const WindowId window = id("Fleeting");
    ASSERT_TRUE(window);
    m_windows->place(window, {10, 10, 640, 480}, 500ms);
    EXPECT_TRUE(eventually([&] {
        return m_windows->place(window, {20, 20, 600, 400}, 100ms).failure() ==
               WindowFailure::closed;
    }));
    EXPECT_EQ(m_windows->readPlacement(window, 1s).failure(), WindowFailure::closed);
    EXPECT_EQ(m_windows->raise({window}), QList<WindowOutcome>{WindowFailure::closed});
}

TEST_F(X11PlatformTest, PlacesWindowsTogetherEachWithItsOwnAnswer) {
    // A plain window, a maximized one, one that closes when resized and one
    // that grows itself after every resize.
    m_desktop.startTestClient({"title=Plain,pos=100,100", "title=Big,pos=200,200",
                               "title=Fleeting,pos=300,300,close-on-move",
                               "title=Restless,pos=400,400,grow=22"});
    const WindowId plain = id("Plain"), big = id("Big"), fleeting = id("Fleeting"),
                   restless = id("Restless");
    ASSERT_TRUE(plain && big && fleeting && restless);
    sendState(big, true, X11Atom::_NET_WM_STATE_MAXIMIZED_VERT,
              X11Atom::_NET_WM_STATE_MAXIMIZED_HORZ);
    ASSERT_TRUE(eventually([&] { return frame(big) && frame(big)->width == 1920; }));

    const QList<FramePlacement> placements{{plain, {8, 8, 600, 500}},
                                           {big, {620, 8, 600, 500}},
                                           {fleeting, {8, 520, 600, 500}},
                                           {restless, {620, 520, 600, 500}}};
    const QList<WindowResult<Rect>> reached = m_windows->place(placements, 1s);
    ASSERT_EQ(reached.size(), placements.size());
    EXPECT_EQ(reached[0].optional(), placements[0].frame);
    EXPECT_EQ(reached[1].optional(), placements[1].frame);
    EXPECT_TRUE(m_windows->readPlacement(big, 1s)->state.isPlain());
    EXPECT_EQ(reached[2].failure(), WindowFailure::closed);
    // Reported where it really stands, not where it was for a moment.
    ASSERT_TRUE(reached[3]);
    EXPECT_NE(reached[3].value(), placements[3].frame);
    EXPECT_EQ(reached[3].optional(), frame(restless));
    EXPECT_EQ(frame(plain), placements[0].frame);
}

TEST_F(X11PlatformTest, HostileClientIsReadWithinBounds) {
    const pid_t pid = m_desktop.startTestClient(
        {"class=Hostile,title=Honest,icon=32", "class=Hostile,title=x,huge-title,lying-icon"});
    // openbox takes in 32 MB of titles at its own pace, many seconds on a
    // busy machine: Quadrel's read counts from when it lists the window.
    ASSERT_TRUE(eventually(
        [&] {
            const auto clients =
                m_platform->reader().readClientList(std::chrono::steady_clock::now() + 1s);
            return clients && clients->topFirst.size() >= 2;
        },
        90s));
    std::optional<WindowInfo> hostile;
    ASSERT_TRUE(eventually(
        [&] {
            for (const WindowInfo& info : desktop().windows)
                if (info.title.startsWith("AAAA"))
                    hostile = info;
            return hostile.has_value();
        },
        10s));
    EXPECT_EQ(hostile->title.size(), maximumTitleLength);
    EXPECT_EQ(hostile->processIdentifier, pid);
    // The lying icon is refused, whichever window of the application is asked
    // first: the application has the honest window's icon, or the 48 px one
    // openbox puts on a window whose icon it refused too, or none.
    const auto icon = hostile->applicationIcon;
    ASSERT_TRUE(!icon || icon->sizes.size() == 1) << icon->sizes.size() << " sizes";
    if (icon) {
        EXPECT_TRUE(icon->sizes[0].width == 32 || icon->sizes[0].width == 48)
            << icon->sizes[0].width;
        EXPECT_TRUE(icon->hasPixels());
    }
}

TEST_F(X11PlatformTest, ASmallIconAfterOneTooLargeToReadIsFound) {
    m_desktop.startTestClient({"class=Painter,title=Canvas,big-icon-first"});
    ASSERT_TRUE(window("Canvas"));
    const auto icon = window("Canvas")->applicationIcon;
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->sizes.size(), 1u);
    EXPECT_EQ(icon->sizes[0].width, 48);
    EXPECT_TRUE(icon->hasPixels());
}

TEST_F(X11PlatformTest, EverySizeOfAnIconIsKeptForTheScaleItIsDrawnAt) {
    m_desktop.startTestClient({"class=Viewer,title=Sizes,icons=16/64/32"});
    ASSERT_TRUE(window("Sizes"));
    const auto icon = window("Sizes")->applicationIcon;
    ASSERT_TRUE(icon);
    std::vector<std::pair<int, std::uint32_t>> sizes;
    for (const IconPixels& size : icon->sizes)
        sizes.emplace_back(size.width, size.argb.at(0));
    EXPECT_EQ(sizes, (std::vector<std::pair<int, std::uint32_t>>{
                         {16, 0xff000010u}, {32, 0xff000020u}, {64, 0xff000040u}}));
}

TEST_F(X11PlatformTest, UnansweredRequestsGiveUpAtTheirTimeout) {
    m_desktop.startTestClient({"title=Patient"});
    const WindowId window = id("Patient");
    ASSERT_TRUE(window);
    const auto grabber = holdServer(m_desktop.display());
    ASSERT_TRUE(grabber);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(m_windows->readPlacement(window, 250ms).failure(), WindowFailure::timedOut);
    EXPECT_EQ(m_windows->readDesktop(250ms).failure(), WindowFailure::timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    xcb_ungrab_server(grabber->get());
    xcb_flush(grabber->get());
    EXPECT_TRUE(eventually([&] { return m_windows->readPlacement(window, 1s).hasValue(); }));
}

TEST_F(X11PlatformTest, ABusyWindowManagerIsNotTakenForAMissingOne) {
    ASSERT_TRUE(m_windows->isAvailable());
    const auto grabber = holdServer(m_desktop.display());
    ASSERT_TRUE(grabber);
    EXPECT_EQ(m_windows->windowManager(200ms).failure(), WindowFailure::timedOut);
    EXPECT_TRUE(m_windows->checkAvailability());
    xcb_ungrab_server(grabber->get());
    xcb_flush(grabber->get());
}

TEST_F(X11PlatformTest, AvailabilityIsAnsweredOnThisThreadWithoutWaitingForAHeldServer) {
    auto platform = X11Platform::open(m_desktop.display());
    ASSERT_TRUE(platform);
    WindowSystem& windows = platform->windowSystem();
    const auto grabber = holdServer(m_desktop.display());
    ASSERT_TRUE(grabber);
    // Neither the first answer nor a fresh look waits for the server; a busy
    // server is not taken for a missing window manager.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(windows.isAvailable());
    EXPECT_TRUE(windows.checkAvailability());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 400ms);
    xcb_ungrab_server(grabber->get());
    xcb_flush(grabber->get());
    EXPECT_TRUE(windows.checkAvailability());
}

TEST_F(X11PlatformTest, LostConnectionMakesWindowControlUnavailableAtOnce) {
    m_desktop.startTestClient({"title=Orphan"});
    const WindowId window = id("Orphan");
    ASSERT_TRUE(window);
    int changes = 0;
    QObject::connect(m_windows, &WindowSystem::availabilityChanged, [&] { ++changes; });
    m_desktop.stopServer();
    EXPECT_TRUE(waitUntil([&] { return changes > 0; }, 5s));
    EXPECT_FALSE(m_windows->isAvailable());
    EXPECT_EQ(m_windows->place(window, {0, 0, 300, 300}, 1s).failure(), WindowFailure::unavailable);
    EXPECT_EQ(m_windows->readDesktop(1s).failure(), WindowFailure::unavailable);
    EXPECT_TRUE(m_platform->screens().screens().isEmpty());
}
