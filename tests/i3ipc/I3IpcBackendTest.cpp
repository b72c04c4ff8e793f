// The i3 IPC backend against the real thing: headless sway and i3 on a
// virtual X server, with real clients that say which size they received.
// The compositor's own tree, read without Quadrel's code, is the second pair
// of eyes on every frame Quadrel reports.
#include "CompositorDesktop.h"

#include "platform/OwnProcess.h"
#include "platform/i3ipc/I3IpcPlatform.h"
#include "support/BackendContract.h"
#include "support/RunTask.h"
#include "window_control/WindowClient.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>

#include <csignal>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace quadrel {
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << toString(rect).toStdString();
}
} // namespace quadrel

namespace {

/// sway or i3 with the backend.
class I3Desktop {
public:
    QString start(CompositorDesktop::Kind kind, const QStringList& swayArguments = {}) {
        m_desktop = std::make_unique<CompositorDesktop>(kind, swayArguments);
        if (!m_desktop->error().isEmpty())
            return m_desktop->error();
        m_platform = I3IpcPlatform::open(m_desktop->socketPath(), I3IpcPlatform::Events::watched,
                                         m_desktop->xDisplay());
        if (!m_platform)
            return QStringLiteral("the backend did not open");
        m_client = std::make_unique<WindowClient>(m_platform->windowSystem(), m_platform->screens(),
                                                  ownProcess());
        return {};
    }
    WindowSystem& windows() { return m_platform->windowSystem(); }
    WindowClient& client() { return *m_client; }
    Rect usableArea() { return m_platform->screens().screens().value(0).visibleFrame; }
    HeadlessSession::Window* open(const QString& title) {
        return m_desktop->startWindow(title.toLower(), title);
    }
    void close(HeadlessSession::Window* window) { m_desktop->closeWindow(window); }
    WindowId idOf(const QString& title) {
        const auto seen = m_desktop->seen(title);
        return seen ? WindowId(seen->id) : 0;
    }
    std::optional<Rect> frameOf(const QString& title) {
        const auto seen = m_desktop->seen(title);
        return seen ? std::optional(seen->frame) : std::nullopt;
    }

protected:
    std::unique_ptr<CompositorDesktop> m_desktop;
    std::unique_ptr<I3IpcPlatform> m_platform;
    std::unique_ptr<WindowClient> m_client;
};

/// The one compositor, for the cases every backend passes.
template <CompositorDesktop::Kind kind>
class I3DesktopOf : public I3Desktop {
public:
    static std::optional<QString> missingPackage() {
        return CompositorDesktop::missingPackage(kind);
    }
    QString start() { return I3Desktop::start(kind); }
};

class I3IpcBackend : public ::testing::TestWithParam<std::string>, protected I3Desktop {
protected:
    void SetUp() override {
        const auto kind = CompositorDesktop::kindNamed(GetParam());
        ASSERT_TRUE(kind);
        if (const auto package = CompositorDesktop::missingPackage(*kind))
            GTEST_SKIP() << package->toStdString();
        const QString error = start(*kind);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    CompositorDesktop::Window* open(const QString& title, const QStringList& extra = {}) {
        auto* window = m_desktop->startWindow(title.toLower(), title, extra);
        EXPECT_TRUE(window) << title.toStdString() << " did not appear";
        return window;
    }

    QList<QUuid> uuidsOf(const QStringList& titles) { return discoveredIds(*m_client, titles); }

    /// The frame the compositor shows is the one asked for, and the client
    /// received the size of the area inside it.
    void expectExactly(const QString& title, CompositorDesktop::Window* window, const Rect& frame) {
        // A client busy with its old size may still commit it once; sway then
        // asks it for that size again, and the window would stay there.
        eventuallyTrue([&] {
            const auto shown = m_desktop->seen(title);
            return shown && shown->frame == frame;
        });
        const auto seen = m_desktop->seen(title);
        ASSERT_TRUE(seen) << title.toStdString();
        EXPECT_EQ(seen->frame, frame) << title.toStdString();
        EXPECT_TRUE(window->received(int(seen->content.width), int(seen->content.height)))
            << title.toStdString() << " got " << window->lastSize.toStdString() << ", shown "
            << toString(seen->content).toStdString();
    }
};

} // namespace

using BothCompositors = ::testing::Types<I3DesktopOf<CompositorDesktop::Kind::sway>,
                                         I3DesktopOf<CompositorDesktop::Kind::i3>>;
INSTANTIATE_TYPED_TEST_SUITE_P(Compositors, BackendContract, BothCompositors);

TEST_P(I3IpcBackend, ListsWindowsWithTheFramesAndProcessesTheCompositorShows) {
    auto* notes = open("Notes");
    auto* terminal = open("Terminal");
    ASSERT_TRUE(notes && terminal);
    const auto desktop = windows().readDesktop(2s);
    ASSERT_TRUE(desktop);
    for (const auto& [title, window] : {std::pair{"Notes", notes}, {"Terminal", terminal}}) {
        const WindowInfo* info = desktop->window(idOf(title));
        ASSERT_TRUE(info) << title;
        EXPECT_EQ(info->title, title);
        EXPECT_EQ(info->frame, m_desktop->seen(title)->frame) << title;
        EXPECT_EQ(info->processIdentifier, window->process->processId()) << title;
        EXPECT_TRUE(info->state.tiled);
        EXPECT_TRUE(info->isOnCurrentWorkspace);
    }
    // The window opened last has the focus.
    EXPECT_EQ(desktop->activeWindow, idOf("Terminal"));
    const auto active = windows().readActiveWindow(1s);
    ASSERT_TRUE(active && active.value());
    EXPECT_EQ(active.value()->processIdentifier, terminal->process->processId());

    const QList<ScreenGeometry> screens = m_platform->screens().screens();
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1920, 1080}));
}

TEST_P(I3IpcBackend, SplitsTwoThenThreeWindowsExactlyAndUndoPutsThemBackInTheirTiles) {
    auto* a = open("Alpha");
    auto* b = open("Beta");
    auto* c = open("Gamma");
    ASSERT_TRUE(a && b && c);
    const Rect alphaTile = m_desktop->seen("Alpha")->frame;
    const Rect betaTile = m_desktop->seen("Beta")->frame;
    const QList<QUuid> ids = uuidsOf({"Alpha", "Beta", "Gamma"});
    ASSERT_EQ(ids.size(), 3);

    const auto two = runTask(m_client->arrangeWindows({ids[0], ids[1]}, SplitLayout::twoColumns,
                                                      SplitRatio::equal, true, 8),
                             30s);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->arrangedCount, 2) << two->failures.join("; ").toStdString();
    expectExactly("Alpha", a, {8, 8, 948, 1064});
    expectExactly("Beta", b, {964, 8, 948, 1064});
    EXPECT_TRUE(m_desktop->seen("Alpha")->floating);

    const auto undone = runTask(m_client->restoreLastArrangement(), 30s);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->arrangedCount, 2) << undone->failures.join("; ").toStdString();
    EXPECT_FALSE(m_desktop->seen("Alpha")->floating);
    EXPECT_FALSE(m_desktop->seen("Beta")->floating);
    // Back in the layout; where exactly is the compositor's choice, and the
    // report says when it is not the old tile.
    const bool sameTiles =
        m_desktop->seen("Alpha")->frame == alphaTile && m_desktop->seen("Beta")->frame == betaTile;
    EXPECT_EQ(undone->warnings.isEmpty(), sameTiles) << undone->warnings.join("; ").toStdString();
    // Their clients take those tiles (Gamma's shrank for them) before the
    // windows float again.
    for (const auto& [title, window] :
         {std::pair{"Alpha", a}, std::pair{"Beta", b}, std::pair{"Gamma", c}}) {
        EXPECT_TRUE(eventuallyTrue([&] {
            const auto shown = m_desktop->seen(title);
            return shown &&
                   window->received(int(shown->content.width), int(shown->content.height), 20ms);
        })) << title
            << " got " << window->lastSize.toStdString();
    }

    const auto three = runTask(
        m_client->arrangeWindows(ids, SplitLayout::threeColumns, SplitRatio::equal, true, 8), 30s);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->arrangedCount, 3) << three->failures.join("; ").toStdString();
    double left = 8;
    for (const auto& [title, window] :
         {std::pair{"Alpha", a}, std::pair{"Beta", b}, std::pair{"Gamma", c}}) {
        eventuallyTrue([&] {
            const auto shown = m_desktop->seen(title);
            return shown && shown->frame.x == left && shown->frame.height == 1064;
        });
        const auto seen = m_desktop->seen(title);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->frame.x, left) << title;
        EXPECT_EQ(seen->frame.y, 8) << title;
        EXPECT_EQ(seen->frame.height, 1064) << title;
        EXPECT_TRUE(window->received(int(seen->content.width), int(seen->content.height)))
            << title << " got " << window->lastSize.toStdString();
        left = seen->frame.right() + 8;
    }
    EXPECT_EQ(left, 1920);
}

TEST_P(I3IpcBackend, NeverReportsAWindowPlacedAtARectangleItDidNotTake) {
    auto* big = open("Big", {"--min", "900x700"});
    auto* small = open("Small");
    ASSERT_TRUE(big && small);
    const Rect asked{100, 100, 400, 300};
    const auto results =
        windows().place({{idOf("Big"), asked}, {idOf("Small"), {600, 100, 400, 300}}}, 1s);
    ASSERT_EQ(results.size(), 2);
    const auto seenBig = m_desktop->seen("Big");
    ASSERT_TRUE(seenBig);
    // Whatever it answers, it never claims the rectangle the window did not take.
    if (results[0].hasValue()) {
        EXPECT_EQ(results[0].value(), seenBig->frame);
    }
    if (seenBig->frame != asked) {
        EXPECT_NE(results[0].optional(), std::optional(asked));
    }
    // The other window is told as it stands too. (A client that commits its
    // old size just after the command makes sway 1.7 take that size back; the
    // arranging retries, this single request does not.)
    ASSERT_TRUE(results[1].hasValue());
    EXPECT_EQ(m_desktop->seen("Small")->frame, results[1].value());
}

TEST_P(I3IpcBackend, ActivatesHidesInTheScratchpadAndShowsAgain) {
    ASSERT_TRUE(open("First") && open("Second"));
    const WindowId first = idOf("First");
    const WindowId second = idOf("Second");
    QSignalSpy activations(&windows(), &WindowSystem::activeWindowChanged);

    EXPECT_EQ(windows().activate(first, 1s), std::nullopt);
    EXPECT_EQ(windows().readDesktop(1s)->activeWindow, first);
    ASSERT_TRUE(eventuallyTrue([&] {
        QCoreApplication::processEvents();
        return !activations.isEmpty() &&
               activations.last().front().value<WindowActivation>().window == first;
    }));

    EXPECT_EQ(windows().iconify({second}), QList<WindowOutcome>{std::nullopt});
    EXPECT_TRUE(windows().readDesktop(1s)->window(second)->isMinimized);
    EXPECT_EQ(windows().deiconify({second}), QList<WindowOutcome>{std::nullopt});
    EXPECT_FALSE(windows().readDesktop(1s)->window(second)->isMinimized);
    // Shown again, once: a second call leaves a shown window shown.
    EXPECT_EQ(windows().deiconify({second}), QList<WindowOutcome>{std::nullopt});
    EXPECT_FALSE(windows().readDesktop(1s)->window(second)->isMinimized);

    EXPECT_EQ(windows().raise({second, first}), (QList<WindowOutcome>{std::nullopt, std::nullopt}));
    EXPECT_EQ(windows().readDesktop(1s)->activeWindow, first);
    EXPECT_EQ(windows().activate(WindowId(999999), 200ms), WindowFailure::closed);
}

TEST_P(I3IpcBackend, AfterTheCompositorRestartsInPlaceControlComesBackAndSplitsAreExact) {
    auto* a = open("Alpha");
    auto* b = open("Beta");
    ASSERT_TRUE(a && b);
    QSignalSpy availability(&windows(), &WindowSystem::availabilityChanged);
    // i3 restarts in place (its windows stay); sway reloads its configuration.
    const bool i3 = GetParam() == "i3";
    m_desktop->command(i3 ? "restart" : "reload");
    if (i3) {
        ASSERT_TRUE(eventuallyTrue([&] {
            QCoreApplication::processEvents();
            return availability.size() == 2;
        })) << "availability changed "
            << availability.size() << " times";
        EXPECT_EQ(availability.at(0), QVariantList{false});
        EXPECT_EQ(availability.at(1), QVariantList{true});
    }
    EXPECT_TRUE(windows().checkAvailability());

    const QList<QUuid> ids = uuidsOf({"Alpha", "Beta"});
    ASSERT_EQ(ids.size(), 2);
    const auto two = runTask(m_client->arrangeWindows({ids[0], ids[1]}, SplitLayout::twoColumns,
                                                      SplitRatio::equal, true, 8),
                             30s);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->arrangedCount, 2) << two->failures.join("; ").toStdString();
    expectExactly("Alpha", a, {8, 8, 948, 1064});
    expectExactly("Beta", b, {964, 8, 948, 1064});
    // Focus still reaches Quadrel: the events are followed again.
    const QString other = m_desktop->seen("Alpha")->focused ? "Beta" : "Alpha";
    QSignalSpy activations(&windows(), &WindowSystem::activeWindowChanged);
    ASSERT_TRUE(m_desktop->command(QStringLiteral("[con_id=%1] focus").arg(idOf(other))));
    EXPECT_TRUE(eventuallyTrue([&] {
        QCoreApplication::processEvents();
        return !activations.isEmpty() &&
               activations.last().front().value<WindowActivation>().window == idOf(other);
    })) << other.toStdString();
}

/// sway with clients that answer late: it holds each change of its layout
/// back until every client it resized has drawn the one before (here for as
/// long as a test may take).
class SwayWithSlowClients : public ::testing::Test, protected I3Desktop {
protected:
    void SetUp() override {
        if (const auto package = CompositorDesktop::missingPackage(CompositorDesktop::Kind::sway))
            GTEST_SKIP() << package->toStdString();
        const QString error =
            start(CompositorDesktop::Kind::sway, {QStringLiteral("-Dtxn-timeout=60000")});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    /// Whether the compositor shows the window at `frame`, and the client
    /// took the size of the area inside it.
    bool isExactly(const QString& title, HeadlessSession::Window* window, const Rect& frame) {
        const auto shown = m_desktop->seen(title);
        return shown && shown->frame == frame &&
               window->received(int(shown->content.width), int(shown->content.height), 20ms);
    }
};

/// A client held stopped (it answers nothing) until let go.
class StoppedClient {
public:
    explicit StoppedClient(const QProcess* process)
        : m_process(pid_t(process->processId())) {
        ::kill(m_process, SIGSTOP);
    }
    ~StoppedClient() { resume(); }
    StoppedClient(const StoppedClient&) = delete;
    StoppedClient& operator=(const StoppedClient&) = delete;
    void resume() {
        if (std::exchange(m_stopped, false))
            ::kill(m_process, SIGCONT);
    }

private:
    pid_t m_process;
    bool m_stopped = true;
};

TEST_F(SwayWithSlowClients, WindowsPlacedTogetherEachDrawTheSizeAskedWhileAnotherClientLags) {
    auto* alpha = open("Alpha");
    auto* beta = open("Beta");
    ASSERT_TRUE(alpha && beta);
    // Every change sway made before has reached both clients: sway carries
    // out a new border only after them, and then only once both drew it.
    ASSERT_TRUE(m_desktop->command(QStringLiteral("[con_id=%1] border normal 3; "
                                                  "[con_id=%2] border normal 3")
                                       .arg(idOf("Alpha"))
                                       .arg(idOf("Beta"))));
    ASSERT_TRUE(eventuallyTrue([&] {
        for (const auto& [title, window] : {std::pair{"Alpha", alpha}, std::pair{"Beta", beta}}) {
            const auto shown = m_desktop->seen(title);
            if (!shown || shown->appliedBorderWidth != 3 || !isExactly(title, window, shown->frame))
                return false;
        }
        return true;
    }));
    const Rect left{8, 8, 948, 1064};
    const Rect right{964, 8, 948, 1064};
    StoppedClient lagging(alpha->process);
    StoppedClient answering(beta->process);

    const auto placed = windows().place({{idOf("Alpha"), left}, {idOf("Beta"), right}}, 1s);
    ASSERT_EQ(placed.size(), 2);
    EXPECT_EQ(placed[0].optional(), std::optional(left));
    EXPECT_EQ(placed[1].optional(), std::optional(right));
    // Beta answers while Alpha still lags: what sway asked of Beta must be
    // its floating size, not the whole-screen tile it would have had for a
    // moment had Alpha floated first. sway takes whatever size the client
    // draws for the floating window's, and would keep it there.
    answering.resume();
    EXPECT_TRUE(eventuallyTrue([&] { return isExactly("Beta", beta, right); }))
        << "Beta got " << beta->lastSize.toStdString() << ", shown at "
        << toString(m_desktop->seen("Beta")->frame).toStdString();
    lagging.resume();
    EXPECT_TRUE(eventuallyTrue([&] { return isExactly("Alpha", alpha, left); }))
        << "Alpha got " << alpha->lastSize.toStdString() << ", shown at "
        << toString(m_desktop->seen("Alpha")->frame).toStdString();
    EXPECT_EQ(m_desktop->seen("Beta")->frame, right);
}

INSTANTIATE_TEST_SUITE_P(Compositors, I3IpcBackend, ::testing::Values("sway", "i3"),
                         [](const auto& info) { return info.param; });

TEST_P(I3IpcBackend, DiagnoseNamesTheBackendFirstThenTheCompositorAndItsWindows) {
    auto* notes = open("Notes");
    ASSERT_TRUE(notes);
    QProcess process;
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("QT_LOGGING_RULES", "*.debug=false");
    for (const QString& entry : m_desktop->clientEnvironment())
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(environment);
    process.start(QUADREL_EXECUTABLE, {"--diagnose"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QStringList out =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    ASSERT_EQ(out.size(), 4) << out.join('\n').toStdString();
    const bool sway = GetParam() == "sway";
    EXPECT_EQ(out[0],
              sway ? "backend\ti3ipc\tsway's IPC socket " + m_desktop->socketPath() + " (SWAYSOCK)"
                   : "backend\ti3ipc\ti3's IPC socket " + m_desktop->socketPath());
    EXPECT_TRUE(out[1].startsWith(sway ? "compositor\tsway 1." : "compositor\ti3 4."))
        << out[1].toStdString();
    EXPECT_TRUE(out[1].endsWith("\tcontrol available")) << out[1].toStdString();
    EXPECT_EQ(out[2], "screen\t0,0,1920,1080\tusable 0,0,1920,1080\tfocused");
    const QStringList window = out[3].split(u'\t');
    ASSERT_EQ(window.size(), 7) << out[3].toStdString();
    EXPECT_EQ(window[1].toLongLong(), notes->process->processId());
    EXPECT_EQ(window[4], toString(m_desktop->seen("Notes")->frame));
    EXPECT_EQ(window[6], "Notes");
}
