// The KWin backend against the real thing: headless KWin with decorations,
// real Wayland clients that say which size they received, and XWayland
// clients. KWin's own D-Bus answers, read without Quadrel's script, are the
// second pair of eyes on every frame Quadrel reports.
#include "HeadlessKWin.h"

#include "platform/OwnProcess.h"
#include "platform/kwin/KWinPlatform.h"
#include "support/BackendContract.h"
#include "support/RunTask.h"
#include "window_control/WindowClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace quadrel {
// GoogleTest finds this by the namespace of its argument, so it has to stand in the namespace of
// Rect. Failed comparisons then show the rectangle as text instead of its bytes.
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << toString(rect).toStdString();
}
} // namespace quadrel

namespace {

/// Headless KWin with the backend, for the cases every backend passes.
class KWinTestDesktop {
public:
    static std::optional<QString> missingPackage() { return HeadlessKWin::missingPackage(); }
    // Returns the sentence of what went wrong, empty on success. The other methods use the three
    // pointers set here without a check, so they may be called only after a success.
    QString start() {
        m_desktop = std::make_unique<HeadlessKWin>();
        if (!m_desktop->error().isEmpty())
            return m_desktop->error();
        QString problem;
        m_platform = KWinPlatform::open(m_desktop->busAddress(), &problem);
        if (!m_platform)
            return problem;
        // Made last, from the window system and the screens of the open platform.
        m_client = std::make_unique<WindowClient>(m_platform->windowSystem(), m_platform->screens(),
                                                  ownProcess());
        return {};
    }
    KWinWindowSystem& windows() { return m_platform->windowSystem(); }
    WindowClient& client() { return *m_client; }
    // value(0) gives an empty geometry when no screen is known, where an index would be out of
    // range.
    Rect usableArea() { return m_platform->screens().screens().value(0).visibleFrame; }
    HeadlessSession::Window* open(const QString& title) {
        // The app id is the title in lower case, "notes" for "Notes"; the listing test checks the
        // applicationId against that.
        return m_desktop->startWindow(title.toLower(), title);
    }
    void close(HeadlessSession::Window* window) { m_desktop->stop(window->process); }
    WindowId idOf(const QString& title) {
        const auto window = find(title);
        // 0 stands for no window, after find() has waited for one in vain.
        return window ? window->id : 0;
    }
    // The script is used only to turn the title into KWin's uuid. The frame itself then comes from
    // KWin's own D-Bus answer, so it can be held against what the backend reports.
    std::optional<Rect> frameOf(const QString& title) {
        const auto window = find(title);
        return window ? m_desktop->frameOf(window->uuid) : std::nullopt;
    }

protected:
    /// The window KWin lists with this title, as the script gives it.
    std::optional<KWinWindow> find(const QString& title) {
        // The loop does not stop at the first match, so of two windows with one title the last
        // listed is returned. Windows that are open together in a test need different titles.
        std::optional<KWinWindow> found;
        eventuallyTrue([&] {
            // A read that fails is no error yet; it is tried again until eventuallyTrue() gives
            // up.
            const auto all = windows().readWindows(2s);
            if (all)
                for (const KWinWindow& window : all->windows)
                    if (window.title == title)
                        found = window;
            return found.has_value();
        });
        return found;
    }

    // Members are destroyed in reverse order: the client, then the platform it was made from, and
    // KWin last, so that the platform can still reach KWin while it closes. Keep them in this
    // order.
    std::unique_ptr<HeadlessKWin> m_desktop;
    std::unique_ptr<KWinPlatform> m_platform;
    std::unique_ptr<WindowClient> m_client;
};

// The cases for KWin alone. GoogleTest makes a new fixture for each test, so each has its own
// KWin, bus and backend and no window carries over to the next.
class KWinBackend : public ::testing::Test, protected KWinTestDesktop {
protected:
    void SetUp() override {
        // A skip or a failed assertion in SetUp() also keeps the test's body from running, so the
        // bodies can rely on an open platform.
        if (const auto package = missingPackage())
            GTEST_SKIP() << package->toStdString();
        const QString error = start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Hides the open() of KWinTestDesktop and adds XWayland and further arguments. A window that
    // does not appear is reported here but still returned as null, so the tests assert the pointer
    // before they use it.
    HeadlessKWin::Window* open(const QString& title, bool x11 = false,
                               const QStringList& extra = {}) {
        auto* window = m_desktop->startWindow(title.toLower(), title, x11, extra);
        EXPECT_TRUE(window) << title.toStdString() << " did not appear";
        return window;
    }

    // These are the client's own ids, the ones arrangeWindows() takes, and not the uuid strings
    // KWin uses. The tests check the count before they index the list.
    QList<QUuid> uuidsOf(const QStringList& titles) { return discoveredIds(*m_client, titles); }

    /// KWin shows the frame asked for, and the client received a size that
    /// fits inside it (decorations take the rest).
    void expectExactly(HeadlessKWin::Window* window, const Rect& frame) {
        // The result of the wait is not looked at, because the comparison below fails with both
        // frames in its message.
        eventuallyTrue([&] { return frameOf(window->title) == frame; });
        EXPECT_EQ(frameOf(window->title), frame) << window->title.toStdString();
        const QStringList size = window->lastSize.split(u' ');
        // Reads on for 200 ms, so that the last size the client printed is the one checked; no
        // client is given 0 by 0.
        window->received(0, 0, 200ms);
        const QStringList last = window->lastSize.split(u' ');
        // The line has the form "size W H", so it splits into three parts and the numbers are at 1
        // and 2. A failure here ends only this method, and the test goes on.
        ASSERT_EQ(last.size(), 3) << window->lastSize.toStdString();
        // The width may equal the frame's, since a decoration need not have side borders. The
        // height must be smaller, because the title bar takes part of it: in a frame of 628 by 784
        // the client may be 628 wide but has to be less than 784 high.
        EXPECT_LE(last[1].toInt(), frame.width) << window->title.toStdString();
        EXPECT_LT(last[2].toInt(), frame.height) << window->title.toStdString();
    }
};

} // namespace

// Runs the shared cases of BackendContract with KWinTestDesktop as their desktop. The tests below
// add what is particular to KWin.
INSTANTIATE_TYPED_TEST_SUITE_P(KWin, BackendContract, ::testing::Types<KWinTestDesktop>);

TEST_F(KWinBackend, ListsWindowsWithTheFramesKWinShowsAndTheOutput) {
    auto* notes = open("Notes");
    auto* terminal = open("Terminal");
    ASSERT_TRUE(notes && terminal);
    EXPECT_EQ(m_platform->apiVersion(), m_desktop->scriptingApi());
    // Only the two test windows wait on the focus; the last one has it.
    ASSERT_TRUE(eventuallyTrue([&] {
        // The focus may arrive after the window has drawn its first size, so the desktop is read
        // anew on each try.
        const auto desktop = windows().readDesktop(2s);
        return desktop && desktop->activeWindow == idOf("Terminal");
    }));
    const auto desktop = windows().readDesktop(2s);
    ASSERT_TRUE(desktop);
    for (HeadlessKWin::Window* window : {notes, terminal}) {
        const auto found = find(window->title);
        ASSERT_TRUE(found);
        const WindowInfo* info = desktop->window(found->id);
        ASSERT_TRUE(info) << window->title.toStdString();
        EXPECT_EQ(info->title, window->title);
        EXPECT_EQ(info->applicationId, window->title.toLower());
        // The two sides come by different ways: the frame in the backend's list, and KWin's direct
        // answer for the same uuid.
        EXPECT_EQ(info->frame, m_desktop->frameOf(found->uuid)) << window->title.toStdString();
        EXPECT_EQ(info->processIdentifier, window->process->processId());
        EXPECT_EQ(info->kind, WindowKind::normal);
        EXPECT_TRUE(info->state.isPlain());
        EXPECT_TRUE(info->isOnCurrentWorkspace);
    }
    // Topmost first.
    EXPECT_EQ(desktop->windows.front().id, idOf("Terminal"));
    const auto active = windows().readActiveWindow(1s);
    // Two questions in one: whether the read succeeded, and whether it found an active window at
    // all.
    ASSERT_TRUE(active && active.value());
    EXPECT_EQ(active.value()->processIdentifier, terminal->process->processId());

    const QList<ScreenGeometry> screens = m_platform->screens().screens();
    ASSERT_EQ(screens.size(), 1);
    // The parentheses keep the macro from taking the commas between the braces for its own. With
    // no panel running, the usable area is the whole output.
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1280, 800}));
    EXPECT_EQ(screens[0].visibleFrame, (Rect{0, 0, 1280, 800}));
}

TEST_F(KWinBackend, SplitsTwoThenThreeWindowsExactlyWithDecorationsAndUndoPutsThemBack) {
    auto* a = open("Alpha");
    auto* b = open("Beta");
    auto* c = open("Gamma");
    ASSERT_TRUE(a && b && c);
    // Read before anything moves; the undo is measured against these frames.
    const auto alphaBefore = frameOf("Alpha");
    const auto betaBefore = frameOf("Beta");
    const QList<QUuid> ids = uuidsOf({"Alpha", "Beta", "Gamma"});
    ASSERT_EQ(ids.size(), 3);

    // Two columns with a gap of 8 at the edges and between them: (1280 - 3 × 8) / 2 = 628 wide and
    // 800 - 2 × 8 = 784 high. The second column starts at 8 + 628 + 8 = 644.
    const auto two = runTask(m_client->arrangeWindows({ids[0], ids[1]}, SplitLayout::twoColumns,
                                                      SplitRatio::equal, true, 8),
                             30s);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->arrangedCount, 2) << two->failures.join("; ").toStdString();
    expectExactly(a, {8, 8, 628, 784});
    expectExactly(b, {644, 8, 628, 784});

    // Gamma took no part in the first arrangement, so the undo counts two windows.
    const auto undone = runTask(m_client->restoreLastArrangement(), 30s);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->arrangedCount, 2) << undone->failures.join("; ").toStdString();
    EXPECT_EQ(frameOf("Alpha"), alphaBefore);
    EXPECT_EQ(frameOf("Beta"), betaBefore);

    // Three columns have four gaps: (1280 - 4 × 8) / 3 = 416 wide, starting at 8, 432 and 856. The
    // last one ends at 1272, which leaves the gap of 8 at the right edge.
    const auto three = runTask(
        m_client->arrangeWindows(ids, SplitLayout::threeColumns, SplitRatio::equal, true, 8), 30s);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->arrangedCount, 3) << three->failures.join("; ").toStdString();
    expectExactly(a, {8, 8, 416, 784});
    expectExactly(b, {432, 8, 416, 784});
    expectExactly(c, {856, 8, 416, 784});
}

TEST_F(KWinBackend, AnXWaylandTerminalTakesTheFrameItsSizeStepsAllowAndIsToldSo) {
    if (QStandardPaths::findExecutable("xterm").isEmpty())
        GTEST_SKIP() << "xterm";
    QProcess* xterm = m_desktop->startClient("xterm", {"-T", "Shell"});
    ASSERT_TRUE(xterm);
    // startClient() does not wait for a window as open() does; here find() does the waiting.
    const auto shell = find("Shell");
    ASSERT_TRUE(shell);
    // KWin 5 holds an X client to its size steps; KWin 6 gives it the frame
    // asked for and says nothing of them.
    const bool steps = m_desktop->scriptingApi() == 5;
    if (steps) {
        // A step of 1 would allow any size, and the checks on KWin 5 below would have nothing to
        // show.
        EXPECT_GT(shell->constraints.increment.width(), 1);
        EXPECT_GT(shell->constraints.increment.height(), 1);
    }
    const Rect asked{100, 100, 801, 601};
    const auto placed = windows().place(shell->id, asked, 2s);
    ASSERT_TRUE(placed);
    // It never claims the rectangle the window did not take.
    EXPECT_EQ(placed.value(), m_desktop->frameOf(shell->uuid));
    // Holds as long as the terminal's steps do not happen to meet 801 by 601 exactly.
    if (steps) {
        EXPECT_NE(placed.value(), asked);
    }
    // The frame worked out beforehand from the window's constraints has to agree with the one KWin
    // really gave, on both releases.
    EXPECT_EQ(placed.value(), shell->constraints.achievable(asked));

    // Split beside a Wayland window, it counts as arranged at the frame its
    // steps allow, and the other is exact.
    auto* notes = open("Notes");
    ASSERT_TRUE(notes);
    const QList<QUuid> ids = uuidsOf({"Shell", "Notes"});
    ASSERT_EQ(ids.size(), 2);
    const auto report = runTask(
        m_client->arrangeWindows(ids, SplitLayout::twoColumns, SplitRatio::equal, true, 8), 30s);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->arrangedCount, 2) << report->failures.join("; ").toStdString();
    const auto shellFrame = m_desktop->frameOf(shell->uuid);
    ASSERT_TRUE(shellFrame);
    // The steps cost the terminal size, not position: its corner stays where the column begins.
    // Notes likewise keeps its own column at 644, however much narrower the terminal turns out.
    EXPECT_EQ(shellFrame->x, 8);
    EXPECT_EQ(shellFrame->y, 8);
    EXPECT_EQ(*shellFrame, shell->constraints.achievable({8, 8, 628, 784}));
    expectExactly(notes, {644, 8, 628, 784});
}

TEST_F(KWinBackend, AWindowThatResizesItselfOnceArrivedIsReportedWhereItStands) {
    // Clients that take the size they are given, draw it, then make
    // themselves 22 pixels wider: on Wayland and through XWayland.
    for (const bool x11 : {false, true}) {
        // The first window is still open during the second round, so the titles must differ for
        // find() to tell them apart.
        const QString title = x11 ? QStringLiteral("Restless X") : QStringLiteral("Restless");
        auto* window = open(title, x11, {"--grow", "22"});
        // It has grown from the 400 × 300 it started at.
        ASSERT_TRUE(window && window->received(422, 300)) << title.toStdString();
        const auto restless = find(title);
        ASSERT_TRUE(restless);
        const Rect asked{100, 100, 600, 500};
        // The client answers the 600 it is given by asking for 22 more, so the frame should settle
        // at 622 wide. A backend that reported the first frame it saw would give 600 and fail both
        // checks below.
        const auto placed = windows().place(restless->id, asked, 1s);
        ASSERT_TRUE(placed) << title.toStdString();
        // Where it stands, not where it was for a moment.
        EXPECT_EQ(placed.value(), m_desktop->frameOf(restless->uuid)) << title.toStdString();
        EXPECT_EQ(placed->width, asked.width + 22) << title.toStdString();
    }
}

TEST_F(KWinBackend, AMaximizedWindowIsArrangedAndMaximizedAgainOnUndo) {
    auto* big = open("Big");
    auto* other = open("Other");
    ASSERT_TRUE(big && other);
    const auto found = find("Big");
    ASSERT_TRUE(found);
    // Maximized in height only: a window as large as the screen is taken
    // for the desktop's own and not offered.
    ASSERT_EQ(windows().restoreState(found->id, {true, false}), std::nullopt);
    // Waits for KWin's own word, so that the arrangement does not start before the window is
    // really maximized.
    ASSERT_TRUE(eventuallyTrue(
        [&] { return m_desktop->windowInfo(found->uuid).value("maximizeVertical").toInt() != 0; }));
    const auto placement = windows().readPlacement(found->id, 1s);
    ASSERT_TRUE(placement);
    EXPECT_TRUE(placement->state.maximizedVertically);
    EXPECT_FALSE(placement->state.maximizedHorizontally);

    const QList<QUuid> ids = uuidsOf({"Big", "Other"});
    ASSERT_EQ(ids.size(), 2);
    const auto report = runTask(
        m_client->arrangeWindows(ids, SplitLayout::twoColumns, SplitRatio::equal, true, 8), 30s);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->arrangedCount, 2) << report->failures.join("; ").toStdString();
    expectExactly(big, {8, 8, 628, 784});
    // Arranging has to end the maximized state as well; the undo below brings it back.
    EXPECT_EQ(m_desktop->windowInfo(found->uuid).value("maximizeVertical").toInt(), 0);

    const auto undone = runTask(m_client->restoreLastArrangement(), 30s);
    ASSERT_TRUE(undone);
    EXPECT_TRUE(eventuallyTrue([&] {
        // Both values are taken from one reply, so they hold at the same moment. The width is
        // checked too, because an undo that maximized the window fully would be wrong.
        const QVariantMap info = m_desktop->windowInfo(found->uuid);
        return info.value("maximizeVertical").toInt() != 0 &&
               info.value("maximizeHorizontal").toInt() == 0;
    }));
}

TEST_F(KWinBackend, ActivatesRaisesHidesAndShowsExactlyTheNamedWindows) {
    // && opens the windows one after the other and stops at the first that does not appear.
    ASSERT_TRUE(open("First") && open("Second") && open("Third"));
    const WindowId first = idOf("First");
    const WindowId second = idOf("Second");
    const WindowId third = idOf("Third");
    // Listens before the first activation, so the announcement cannot be missed.
    QSignalSpy activations(&windows(), &WindowSystem::activeWindowChanged);

    EXPECT_EQ(windows().activate(first, 2s), std::nullopt);
    EXPECT_EQ(windows().readDesktop(1s)->activeWindow, first);
    ASSERT_TRUE(eventuallyTrue([&] {
        QCoreApplication::processEvents();
        // Only the last announcement counts, since others may come before it while the focus
        // settles.
        return !activations.isEmpty() &&
               activations.last().front().value<WindowActivation>().window == first;
    }));

    // The outcomes come one for each window, in the order they were named; nullopt is a success.
    EXPECT_EQ(windows().iconify({second, third}),
              (QList<WindowOutcome>{std::nullopt, std::nullopt}));
    const auto hidden = windows().readDesktop(1s);
    EXPECT_TRUE(hidden->window(second)->isMinimized);
    EXPECT_TRUE(hidden->window(third)->isMinimized);
    EXPECT_FALSE(hidden->window(first)->isMinimized);
    // Only one of the two hidden windows is named, which shows that the other stays hidden.
    EXPECT_EQ(windows().deiconify({second}), QList<WindowOutcome>{std::nullopt});
    const auto shown = windows().readDesktop(1s);
    EXPECT_FALSE(shown->window(second)->isMinimized);
    EXPECT_TRUE(shown->window(third)->isMinimized);
    EXPECT_EQ(windows().deiconify({third}), QList<WindowOutcome>{std::nullopt});

    // The window named last ends on top. The desktop lists the topmost first, so the order read
    // back is the reverse of the one given: first, second, third.
    EXPECT_EQ(windows().raise({third, second, first}),
              (QList<WindowOutcome>{std::nullopt, std::nullopt, std::nullopt}));
    const auto stacked = windows().readDesktop(1s);
    ASSERT_TRUE(stacked);
    QList<WindowId> order;
    for (const WindowInfo& window : stacked->windows)
        order.append(window.id);
    EXPECT_EQ(order.mid(0, 3), (QList<WindowId>{first, second, third}));

    // An id that belongs to no window is answered as a closed one, both for a single window and in
    // a list.
    EXPECT_EQ(windows().activate(WindowId(999999), 200ms), WindowFailure::closed);
    EXPECT_EQ(windows().iconify({WindowId(999999)}), QList<WindowOutcome>{WindowFailure::closed});
}

TEST_F(KWinBackend, APanelShrinksTheUsableAreaAndTheChangeIsAnnounced) {
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer";
    // Set up before the panel starts, so that its change of the usable area is recorded.
    QSignalSpy changed(&m_platform->screens(), &Screens::screensChanged);
    // A dock along the bottom edge that keeps 32 pixels for itself.
    ASSERT_TRUE(m_desktop->startClient(
        "trayer", {"--edge", "bottom", "--height", "32", "--SetDockType", "true",
                   "--SetPartialStrut", "true", "--widthtype", "percent", "--width", "100"}));
    ASSERT_TRUE(eventuallyTrue(
        [&] {
            // Lets waiting events run, so that a change of the screens can reach the backend
            // between two looks.
            QCoreApplication::processEvents();
            const auto screens = m_platform->screens().screens();
            // The panel takes its 32 pixels from the bottom: 800 - 32 = 768, with the origin and
            // the width unchanged.
            return !screens.isEmpty() && screens[0].visibleFrame == Rect{0, 0, 1280, 768};
        },
        10s))
        << toString(m_platform->screens().screens().value(0).visibleFrame).toStdString();
    EXPECT_FALSE(changed.isEmpty());
    // The panel itself is part of the desktop, never a window to arrange.
    const auto desktop = windows().readDesktop(1s);
    ASSERT_TRUE(desktop);
    // No test window is open here, so whatever is listed has to be part of the desktop. An empty
    // list passes as well.
    for (const WindowInfo& window : desktop->windows)
        EXPECT_EQ(window.kind, WindowKind::desktopPart) << window.title.toStdString();
}

TEST_F(KWinBackend, DiagnoseNamesTheBackendFirstThenKWinItsOutputAndItsWindows) {
    auto* notes = open("Notes");
    ASSERT_TRUE(notes);
    QProcess process;
    // Starts out empty, so the program sees nothing of the display or bus of the session the tests
    // run in. Only PATH is handed on from there.
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("QT_LOGGING_RULES", "*.debug=false");
    // Splits at the first equals sign only, because a value may hold more of them:
    // "DBUS_SESSION_BUS_ADDRESS=unix:path=/x/bus" gives the value "unix:path=/x/bus".
    for (const QString& entry : m_desktop->clientEnvironment())
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(environment);
    // Runs beside the backend this test already has open on the same KWin.
    process.start(QUADREL_EXECUTABLE, {"--diagnose"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QStringList out =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // One line each for the backend, the compositor, the single screen and the single window. The
    // line break at the end leaves an empty part, which the split drops.
    ASSERT_EQ(out.size(), 4) << out.join('\n').toStdString();
    EXPECT_EQ(out[0], "backend\tkwin\tKDE Plasma's KWin, through a KWin script on the session bus");
    // Only the beginning is compared, so the rest of KWin's version may vary within the release.
    EXPECT_TRUE(out[1].startsWith("compositor\tKWin " + m_desktop->release()))
        << out[1].toStdString();
    EXPECT_TRUE(out[1].endsWith("\tcontrol available")) << out[1].toStdString();
    EXPECT_EQ(out[2], "screen\t0,0,1280,800\tusable 0,0,1280,800\tactive");
    const QStringList window = out[3].split(u'\t');
    // The fields are separated by tabs; checked are the process at 1, the frame at 4 and the title
    // at 6.
    ASSERT_EQ(window.size(), 7) << out[3].toStdString();
    EXPECT_EQ(window[1].toLongLong(), notes->process->processId());
    EXPECT_EQ(window[4], toString(*frameOf("Notes")));
    EXPECT_EQ(window[6], "Notes");
}

TEST_F(KWinBackend, LeavesNoScriptBehindAndAStrangerCannotAnswerForKWin) {
    // Copied now, because the platform is gone by the time the name is asked for last.
    const QString plugin = m_platform->channel().pluginName();
    QDBusConnection bus = QDBusConnection::connectToBus(m_desktop->busAddress(), "stranger");
    auto loaded = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "isScriptLoaded");
        call.setArguments({plugin});
        const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
        return reply.arguments().value(0).toBool();
    };
    // Shows that the question can be answered with yes; otherwise the check at the end would prove
    // nothing.
    EXPECT_TRUE(loaded());
    // Another program on the bus calling the object the script calls is refused.
    QDBusMessage forged = QDBusMessage::createMethodCall(
        m_platform->channel().connection().baseService(), "/io/github/quadrel/KWinScript",
        "io.github.quadrel.KWinScript", "next");
    forged.setArguments({QStringLiteral(R"({"hello":{"api":6}})")});
    const QDBusMessage refused = bus.call(forged, QDBus::Block, 2000);
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.AccessDenied");
    // The forged greeting claims version 6. Under KWin 5 the backend must still say 5, which shows
    // that the message was not taken in, and it must still be available.
    EXPECT_EQ(m_platform->apiVersion(), m_desktop->scriptingApi());
    EXPECT_TRUE(windows().checkAvailability());

    // The client goes before the platform it was made from, as in the order of the members.
    // Closing the platform is what has to remove the script.
    m_client.reset();
    m_platform.reset();
    // Asked over the second connection, which does not depend on the platform, and repeated
    // because the script may take a moment to go.
    EXPECT_TRUE(eventuallyTrue([&] { return !loaded(); }));
    // Lets go of this handle before the connection is closed by its name.
    bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus("stranger");
}
