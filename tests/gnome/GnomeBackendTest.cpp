// The GNOME backend against the real thing: headless GNOME Shell with
// Quadrel's extension, and real clients (Wayland and XWayland) that say which
// size they received. What the extension answers to a plain bus call, read
// without Quadrel's code, is the second pair of eyes on every frame.
#include "GnomeShellDesktop.h"
#include "StandInWindowControl.h"

#include "platform/OwnProcess.h"
#include "platform/gnome/GnomeExtensions.h"
#include "platform/gnome/GnomePlatform.h"
#include "support/BackendContract.h"
#include "support/Eventually.h"
#include "support/HeldDesktop.h"
#include "support/RunTask.h"
#include "window_control/WindowClient.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace quadrel {
// GoogleTest finds this through argument-dependent lookup, so it has to be in the namespace of
// Rect. Failed comparisons then show readable frames instead of raw bytes.
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << toString(rect).toStdString();
}
} // namespace quadrel

namespace {

using Client = GnomeShellDesktop::Client;

/// The GNOME Shell of the cases with the backend. One Shell for all the cases
/// of a suite: it takes seconds to start. Each case closes the windows it opened.
class GnomeDesktop {
public:
    static std::optional<QString> missingPackage() { return GnomeShellDesktop::missingPackage(); }
    // When a package is missing the pointer stays null: start() then answers "no Shell" and
    // finish() skips the closing of windows.
    static void startSuite() {
        if (!missingPackage())
            s_desktop = new GnomeShellDesktop;
    }
    static void stopSuite() {
        delete s_desktop;
        s_desktop = nullptr;
    }
    // A second finish() after an explicit one finds both pointers empty, and resetting those does
    // nothing.
    ~GnomeDesktop() { finish(); }

    // Returns an empty text when the backend is ready, otherwise the reason it is not. The order
    // matters: the Shell must run before the platform can open, and the client is built on the
    // platform's window system and screens.
    QString start() {
        if (!s_desktop)
            return QStringLiteral("no Shell");
        if (!s_desktop->error().isEmpty())
            return s_desktop->error();
        m_platform = GnomePlatform::open(s_desktop->bus(), s_desktop->xDisplay());
        if (!m_platform)
            return QStringLiteral("the backend did not open");
        // A loaded Shell may answer the opening late; control comes when it does.
        if (!processUntil([&] { return m_platform->windowSystem().isAvailable(); },
                          std::chrono::seconds(30)))
            return QStringLiteral("window control is unavailable");
        m_client = std::make_unique<WindowClient>(m_platform->windowSystem(), m_platform->screens(),
                                                  ownProcess());
        return {};
    }
    /// Lets the backend go and closes the windows the case opened.
    void finish() {
        // The client goes first, because it was built on objects that belong to the platform.
        m_client.reset();
        m_platform.reset();
        if (s_desktop)
            s_desktop->closeAll();
    }

    GnomeShellDesktop& desktop() { return *s_desktop; }
    WindowSystem& windows() { return m_platform->windowSystem(); }
    WindowClient& client() { return *m_client; }
    // Without any screen, value(0) gives a default geometry instead of reading past the end of the
    // list.
    Rect usableArea() { return m_platform->screens().screens().value(0).visibleFrame; }
    HeadlessSession::Window* open(const QString& title) {
        return desktop().startWindow(title.toLower(), title);
    }
    void close(HeadlessSession::Window* window) { desktop().closeWindow(window); }
    // Asks the test desktop, not the backend, for the id. 0 means that no window with this title
    // is shown.
    WindowId idOf(const QString& title) {
        const auto seen = desktop().seen(title);
        return seen ? WindowId(seen->value("id").toULongLong()) : 0;
    }
    std::optional<Rect> frameOf(const QString& title) {
        const auto seen = desktop().seen(title);
        return seen ? std::optional(GnomeShellDesktop::frameOf(*seen)) : std::nullopt;
    }

protected:
    // Static, because GoogleTest makes a new fixture object for each case, while the Shell has to
    // outlive them all. The two members below belong to a single case.
    static inline GnomeShellDesktop* s_desktop = nullptr;
    std::unique_ptr<GnomePlatform> m_platform;
    // Declared after the platform, so that it is also destroyed before it when nobody resets the
    // two.
    std::unique_ptr<WindowClient> m_client;
};

// Wraps GnomeDesktop in a GoogleTest fixture and adds a second check on sizes: open() records what
// the frame adds around a client, and expectExactly() uses that to tell which size the client must
// have received.
class GnomeBackend : public ::testing::Test, protected GnomeDesktop {
protected:
    static void SetUpTestSuite() { startSuite(); }
    static void TearDownTestSuite() { stopSuite(); }

    void SetUp() override {
        // A skip here leaves out the body of the case, but TearDown() still runs, so finish() has
        // to cope with a platform that was never opened.
        if (const auto package = missingPackage())
            GTEST_SKIP() << package->toStdString();
        const QString error = start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void TearDown() override { finish(); }

    GnomeShellDesktop::Window* open(const QString& title, Client client = Client::wayland,
                                    const QStringList& extra = {}) {
        // The lower-case title is the first argument, so "Notes" starts as "notes"; that is the
        // application id the listing case expects.
        auto* window = desktop().startWindow(title.toLower(), title, client, extra);
        EXPECT_TRUE(window) << title.toStdString() << " did not appear";
        if (window) {
            // What the frame adds to the 400 × 300 the client draws at first.
            const Rect frame = GnomeShellDesktop::frameOf(*desktop().seen(title));
            // Measured right after opening, while the client still has its first size. A frame of
            // 426 × 337, for example, gives margins of 26 × 37. Measured after a move, the
            // difference would say nothing about the frame.
            m_margins[title] = {frame.width - 400, frame.height - 300};
        }
        // Null when the window did not appear. The expectation above does not stop the case, so
        // the callers assert on the result.
        return window;
    }

    /// The Shell's frame of the window titled `title`; an empty one when it shows none.
    Rect shownFrame(const QString& title) { return frameOf(title).value_or(Rect{}); }

    QList<QUuid> uuidsOf(const QStringList& titles) { return discoveredIds(*m_client, titles); }

    /// The Shell shows the frame asked for, and the client received the size
    /// of the area inside it.
    void expectExactly(const QString& title, GnomeShellDesktop::Window* window, const Rect& frame) {
        // The result of the wait is ignored on purpose: after a timeout the comparison below fails
        // and prints the frame that was really shown.
        untilTrue([&] { return shownFrame(title) == frame; });
        EXPECT_EQ(shownFrame(title), frame) << title.toStdString();
        const QSizeF margins = m_margins.value(title);
        // A frame on the screen does not prove that the client was told to draw at that size, so
        // its own record is checked too. With margins of 26 × 37, a frame of 948 × 1000 means that
        // the client must have received 922 × 963.
        EXPECT_TRUE(window->received(int(frame.width - margins.width()),
                                     int(frame.height - margins.height())))
            << title.toStdString() << " got " << window->lastSize.toStdString() << " for "
            << toString(frame).toStdString() << " less " << margins.width() << "x"
            << margins.height();
    }

    // By title, the difference between the frame and the client's first size. Windows that share a
    // title within a case would overwrite each other's entry.
    QHash<QString, QSizeF> m_margins;
};

} // namespace

// Runs the cases of BackendContract with GnomeDesktop as their desktop, beside the cases of this
// file.
INSTANTIATE_TYPED_TEST_SUITE_P(Gnome, BackendContract, ::testing::Types<GnomeDesktop>);

TEST_F(GnomeBackend, ListsWindowsAndMonitorsWithTheTopBarLeftOutOfTheUsableArea) {
    auto* notes = open("Notes");
    auto* terminal = open("Terminal", Client::x11);
    ASSERT_TRUE(notes && terminal);
    // Makes the stacking order known, whichever of the two windows came up in front.
    ASSERT_EQ(windows().activate(idOf("Terminal"), 2s), std::nullopt);
    // XWayland confirms the new stacking order a moment later.
    std::optional<DesktopState> desktop;
    // Waits for both facts the checks below rely on: Terminal in front, and the backend's frame of
    // Notes equal to the one the Shell shows. A reading taken earlier could be correct and still
    // out of date.
    untilTrue([&] {
        desktop = windows().readDesktop(2s).optional();
        return desktop && !desktop->windows.isEmpty() &&
               desktop->windows.front().id == idOf("Terminal") &&
               desktop->window(idOf("Notes"))->frame == shownFrame("Notes");
    });
    ASSERT_TRUE(desktop);
    for (const auto& [title, window] : {std::pair{"Notes", notes}, {"Terminal", terminal}}) {
        const WindowInfo* info = desktop->window(idOf(title));
        ASSERT_TRUE(info) << title;
        EXPECT_EQ(info->title, title);
        EXPECT_EQ(info->frame, shownFrame(title)) << title;
        // Compared with the process the test itself started, once for a Wayland client and once
        // for one under XWayland.
        EXPECT_EQ(info->processIdentifier, window->process->processId()) << title;
        EXPECT_TRUE(info->state.isPlain()) << title;
        EXPECT_TRUE(info->isOnCurrentWorkspace) << title;
    }
    EXPECT_EQ(desktop->window(idOf("Notes"))->applicationId, "notes");
    // Topmost first: the window just activated.
    EXPECT_EQ(desktop->windows.front().id, idOf("Terminal"));
    EXPECT_EQ(desktop->activeWindow, idOf("Terminal"));
    const auto active = windows().readActiveWindow(1s);
    // Two conditions: the reading succeeded, and it found an active window at all.
    ASSERT_TRUE(active && active.value());
    EXPECT_EQ(active.value()->processIdentifier, terminal->process->processId());

    // The top bar is not usable: once the Shell has it, which it says (a
    // Shell that has just started may add it after the backend opened).
    QList<ScreenGeometry> screens;
    // Events are processed on each round, since a notice from the bus reaches the backend only
    // through the event loop.
    EXPECT_TRUE(untilTrue([&] {
        QCoreApplication::processEvents();
        screens = m_platform->screens().screens();
        return !screens.isEmpty() && screens[0].visibleFrame.y > 0;
    }));
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1920, 1080}));
    // The bar takes its height from the top alone: y grows, while the bottom edge stays at 1080
    // and the width at 1920. The height of the bar itself is left open.
    EXPECT_EQ(screens[0].visibleFrame.bottom(), 1080);
    EXPECT_EQ(screens[0].visibleFrame.width, 1920);
}

TEST_F(GnomeBackend, SplitsTwoThenThreeWindowsExactlyAndUndoMaximizesAgain) {
    auto* a = open("Alpha");
    auto* b = open("Beta", Client::x11);
    auto* c = open("Gamma");
    ASSERT_TRUE(a && b && c);
    const Rect area = m_platform->screens().screens().front().visibleFrame;
    // Alpha starts maximized, so the split has to take it out of that state and the undo has to
    // bring it back. Waiting for the usable area makes sure the state is reached before the client
    // records anything.
    ASSERT_EQ(windows().restoreState(idOf("Alpha"), {true, true}), std::nullopt);
    ASSERT_TRUE(untilTrue([&] { return shownFrame("Alpha") == area; }));
    // Taken before the split, as the frame that undo must bring back.
    const Rect betaBefore = shownFrame("Beta");
    const QList<QUuid> ids = uuidsOf({"Alpha", "Beta", "Gamma"});
    ASSERT_EQ(ids.size(), 3);

    const auto two = runTask(m_client->arrangeWindows({ids[0], ids[1]}, SplitLayout::twoColumns,
                                                      SplitRatio::equal, true, 8),
                             30s);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->arrangedCount, 2) << two->failures.join("; ").toStdString();
    // Two columns have three gaps of 8: left, middle and right. With a width of 1920 that leaves
    // 1896, so each column is 948 wide. Alpha spans 8 to 956 and Beta 964 to 1912, with 8 left
    // over at the right edge.
    const double half = (area.width - 3 * 8) / 2;
    expectExactly("Alpha", a, {8, area.y + 8, half, area.height - 16});
    expectExactly("Beta", b, {16 + half, area.y + 8, half, area.height - 16});
    // A window can have the right frame and still count as maximized, so the state is checked by
    // itself.
    EXPECT_FALSE(desktop().seen("Alpha")->value("maximizedVertically").toBool());

    const auto undone = runTask(m_client->restoreLastArrangement(), 30s);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->arrangedCount, 2) << undone->failures.join("; ").toStdString();
    // The flags are read rather than the frame, since a window merely sized to the usable area
    // would show the same frame without being maximized.
    EXPECT_TRUE(untilTrue([&] {
        const auto alpha = desktop().seen("Alpha");
        return alpha && alpha->value("maximizedHorizontally").toBool() &&
               alpha->value("maximizedVertically").toBool();
    }));
    EXPECT_TRUE(untilTrue([&] { return shownFrame("Beta") == betaBefore; }))
        << toString(shownFrame("Beta")).toStdString();

    // Starts from the state that undo left, so Alpha is maximized once more when this split
    // begins.
    const auto three = runTask(
        m_client->arrangeWindows(ids, SplitLayout::threeColumns, SplitRatio::equal, true, 8), 30s);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->arrangedCount, 3) << three->failures.join("; ").toStdString();
    // Four gaps of 8 leave 1888 of 1920, and a third of that is 629.33, not a whole number. The
    // loop therefore prescribes no width: it checks that each column starts 8 after the right edge
    // of the one before.
    double left = 8;
    for (const auto& [title, window] :
         {std::pair{"Alpha", a}, std::pair{"Beta", b}, std::pair{"Gamma", c}}) {
        // The width is left out of the wait, as it is of the checks. Position and height tell that
        // the window has arrived.
        untilTrue([&] {
            const Rect shown = shownFrame(title);
            return shown.x == left && shown.height == area.height - 16;
        });
        const Rect shown = shownFrame(title);
        EXPECT_EQ(shown.x, left) << title;
        EXPECT_EQ(shown.y, area.y + 8) << title;
        EXPECT_EQ(shown.height, area.height - 16) << title;
        const QSizeF margins = m_margins.value(title);
        EXPECT_TRUE(window->received(int(shown.width - margins.width()),
                                     int(shown.height - margins.height())))
            << title << " got " << window->lastSize.toStdString();
        // The next column's expected left edge comes from the width really shown, so a pixel of
        // rounding moves the expectation along with it.
        left = shown.right() + 8;
    }
    // Closes the chain: the last column must end at 1912, so that its gap reaches 1920. Rounding
    // may not add up to a strip left over or a window past the edge.
    EXPECT_EQ(left, 1920);
}

TEST_F(GnomeBackend, AnXClientWithSizeStepsEndsAtTheFrameItCanTakeAndSaysSo) {
    // The client is asked to resize only in steps of 40 × 30, which the backend must then report
    // as its increment.
    ASSERT_TRUE(open("Stepped", Client::x11, {"--increment", "40x30"}));
    const WindowId id = idOf("Stepped");
    const auto placement = windows().readPlacement(id, 1s);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->constraints.increment, QSizeF(40, 30));
    const Rect asked{100, 100, 615, 417};
    const Rect achievable = placement->constraints.achievable(asked);
    // Guards the case itself: if 615 × 417 happened to fit the steps, the comparisons below would
    // hold even for a backend that ignores them.
    ASSERT_NE(achievable, asked);
    const auto placed = windows().place(id, asked, 2s);
    ASSERT_TRUE(placed) << int(*placed.failure());
    // Told where it stands, which is where the Shell shows it.
    EXPECT_EQ(placed.value(), achievable);
    EXPECT_EQ(shownFrame("Stepped"), achievable);

    // Arranged, it counts: the steps are what it can take.
    ASSERT_TRUE(open("Plain"));
    const QList<QUuid> ids = uuidsOf({"Stepped", "Plain"});
    ASSERT_EQ(ids.size(), 2);
    // The columns are not chosen to suit the steps, so Stepped may end up smaller than its column.
    // It must still be counted as arranged, not listed as a failure.
    const auto report = runTask(
        m_client->arrangeWindows(ids, SplitLayout::twoColumns, SplitRatio::equal, false, 8), 30s);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->arrangedCount, 2) << report->failures.join("; ").toStdString();
}

TEST_F(GnomeBackend, ActivatesRaisesHidesAndShowsAgain) {
    ASSERT_TRUE(open("First") && open("Second", Client::x11));
    const WindowId first = idOf("First");
    const WindowId second = idOf("Second");
    // Set up before the first activation, so that no notice is missed.
    QSignalSpy activations(&windows(), &WindowSystem::activeWindowChanged);

    // From one to the other, so that the focus moves whichever had it.
    EXPECT_EQ(windows().activate(second, 2s), std::nullopt);
    EXPECT_EQ(windows().activate(first, 2s), std::nullopt);
    EXPECT_EQ(windows().readDesktop(1s)->activeWindow, first);
    // The notices come through the event loop and there may be several, one for Second among them.
    // Only the last has to name First.
    ASSERT_TRUE(untilTrue([&] {
        QCoreApplication::processEvents();
        return !activations.isEmpty() &&
               activations.last().front().value<WindowActivation>().window == first;
    }));

    // The answer holds one outcome for each window asked for, in a list; an outcome without a
    // value means success.
    EXPECT_EQ(windows().iconify({second}), QList<WindowOutcome>{std::nullopt});
    EXPECT_TRUE(windows().readDesktop(1s)->window(second)->isMinimized);
    EXPECT_EQ(windows().deiconify({second}), QList<WindowOutcome>{std::nullopt});
    EXPECT_FALSE(windows().readDesktop(1s)->window(second)->isMinimized);

    // Windows are raised in the order given, so the last one named ends on top. The same call with
    // the order turned round shows that the result comes from the list and not from the order
    // before it.
    EXPECT_EQ(windows().raise({first, second}), (QList<WindowOutcome>{std::nullopt, std::nullopt}));
    EXPECT_EQ(windows().readDesktop(1s)->windows.front().id, second);
    EXPECT_EQ(windows().raise({second, first}), (QList<WindowOutcome>{std::nullopt, std::nullopt}));
    EXPECT_EQ(windows().readDesktop(1s)->windows.front().id, first);

    // An id that no window has is reported as closed, the same answer a caller gets for a window
    // that went away in the meantime.
    EXPECT_EQ(windows().activate(WindowId(999999), 200ms), WindowFailure::closed);
    EXPECT_EQ(windows().iconify({WindowId(999999)}), QList<WindowOutcome>{WindowFailure::closed});
}

// Calls the extension directly over the bus, past the backend, so each refusal below is the
// extension's own. Each case must give an error reply with the exact error name, and the target
// must stay where it was.
TEST_F(GnomeBackend, TheExtensionRefusesWhatItDoesNotOffer) {
    ASSERT_TRUE(open("Target"));
    const WindowId id = idOf("Target");
    const Rect before = shownFrame("Target");
    struct Case {
        const char* name;
        const char* method;
        QVariantList arguments;
        const char* error;
    };
    // A qulonglong, so that the QVariant travels as an unsigned 64-bit integer. The case with text
    // for a number then differs from a valid call in that one argument alone.
    const qulonglong target = id;
    const Case cases[] = {
        {"unknown window",
         "Place",
         {qulonglong(999999), 0, 0, 100, 100},
         "io.github.quadrel.WindowControl.Error.UnknownWindow"},
        {"unknown window to raise",
         "Raise",
         {qulonglong(999999)},
         "io.github.quadrel.WindowControl.Error.UnknownWindow"},
        {"zero width", "Place", {target, 0, 0, 0, 100}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"beyond any screen",
         "Place",
         {target, 0, 0, 100, 40000},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"far off",
         "Place",
         {target, -90000, 0, 100, 100},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"text for a number",
         "Place",
         {target, QString("0"), 0, 100, 100},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"missing arguments", "Place", {target}, "org.freedesktop.DBus.Error.InvalidArgs"},
        // Nothing that runs code is offered.
        {"code to run",
         "Eval",
         {QString("global.context.terminate()")},
         "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    for (const Case& c : cases) {
        const QDBusMessage reply = desktop().call(c.method, c.arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << c.name;
        EXPECT_EQ(reply.errorName(), c.error)
            << c.name << ": " << reply.errorMessage().toStdString();
    }
    // Compared after all the calls, since one that is answered with an error could still have
    // moved the window first.
    EXPECT_EQ(shownFrame("Target"), before);
    // The same kinds of request through the backend: a size out of range comes back as refused, an
    // unknown window as closed, so callers can tell the two apart.
    EXPECT_EQ(windows().place(id, {0, 0, 100, 1e6}, 200ms).failure(), WindowFailure::refused);
    EXPECT_EQ(windows().place(WindowId(999999), {0, 0, 100, 100}, 200ms).failure(),
              WindowFailure::closed);
    // The Shell is still there.
    EXPECT_EQ(desktop().call("GetVersion").type(), QDBusMessage::ReplyMessage);
}

TEST_F(GnomeBackend, WithTheExtensionOffControlIsUnavailableAndSaysHowToTurnItOn) {
    // Counts the changes over the whole case: one to unavailable, then one back to available.
    QSignalSpy changes(&windows(), &WindowSystem::availabilityChanged);
    const QString uuid = desktop().extensionUuid();
    ASSERT_TRUE(desktop().extensions({"disable", uuid}));
    // Told when the name goes, without asking.
    ASSERT_TRUE(untilTrue([&] {
        QCoreApplication::processEvents();
        return !changes.isEmpty();
    }));
    EXPECT_FALSE(changes.last().front().toBool());
    // The running backend is asked in two ways, by its current state and by a fresh check, and
    // reading the desktop must name the same cause.
    EXPECT_FALSE(windows().isAvailable());
    EXPECT_FALSE(windows().checkAvailability());
    EXPECT_EQ(windows().readDesktop(1s).failure(), WindowFailure::unavailable);
    const QString reason = windows().unavailableReason();
    // The flavour this Shell runs, and not the other one.
    const QString other = uuid == GnomeExtensions::legacyUuid ? GnomeExtensions::modernUuid
                                                              : GnomeExtensions::legacyUuid;
    // The closing quotation mark is part of the text looked for, so the command must end right
    // after the id.
    EXPECT_TRUE(reason.contains("gnome-extensions enable " + uuid + "”")) << reason.toStdString();
    EXPECT_FALSE(reason.contains(other)) << reason.toStdString();
    EXPECT_TRUE(reason.contains("Extensions app")) << reason.toStdString();
    EXPECT_TRUE(reason.contains("log out")) << reason.toStdString();
    // --diagnose, which finds the extension off and asks the Shell for its
    // version, says the same.
    QProcess diagnose;
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    // Splits at the first equals sign only. An entry such as NAME=unix:path=/tmp/bus gives the
    // name NAME and the value unix:path=/tmp/bus, with the second sign kept.
    for (const QString& entry : desktop().clientEnvironment())
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    diagnose.setProcessEnvironment(environment);
    diagnose.start(QUADREL_EXECUTABLE, {"--diagnose"});
    ASSERT_TRUE(diagnose.waitForFinished(30000));
    // Without window control the program ends with 1; with it, the diagnose case below expects 0.
    EXPECT_EQ(diagnose.exitCode(), 1);
    // (Beside whatever the toolkit or the program logs there on the way.)
    const QString said = QString::fromUtf8(diagnose.readAllStandardError());
    EXPECT_TRUE(said.contains(reason)) << said.toStdString();

    // The Shell is shared by the cases of the suite, so the extension has to be on again for those
    // that follow.
    ASSERT_TRUE(desktop().extensions({"enable", uuid}));
    ASSERT_TRUE(untilTrue([&] {
        QCoreApplication::processEvents();
        // Exactly two, so a state that flickers on the way, or is announced twice, fails the case.
        return changes.size() == 2;
    }));
    EXPECT_TRUE(windows().isAvailable());
    EXPECT_TRUE(changes.last().front().toBool());
    EXPECT_TRUE(windows().unavailableReason().isEmpty());
    EXPECT_TRUE(windows().checkAvailability());
}

TEST_F(GnomeBackend, DiagnoseNamesTheBackendFirstThenTheShellAndItsWindows) {
    auto* notes = open("Notes");
    ASSERT_TRUE(notes);
    QProcess process;
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("QT_LOGGING_RULES", "*.debug=false");
    for (const QString& entry : desktop().clientEnvironment())
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(environment);
    process.start(QUADREL_EXECUTABLE, {"--diagnose"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QStringList out =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // One line each for the backend, the shell, the single screen and the single window. This
    // relies on earlier cases having closed their windows: one left open would add a line.
    ASSERT_EQ(out.size(), 4) << out.join('\n').toStdString();
    EXPECT_EQ(out[0], "backend\tgnome\tGNOME Shell on Wayland, through the Shell extension " +
                          GnomeExtensions::legacyUuid + " (GNOME 43, 44) or " +
                          GnomeExtensions::modernUuid + " (GNOME 45 and later)");
    EXPECT_TRUE(out[1].startsWith("shell\tGNOME Shell 4")) << out[1].toStdString();
    EXPECT_TRUE(out[1].endsWith("\tcontrol available")) << out[1].toStdString();
    // Stops after the left edge of the usable area, because what follows depends on the height of
    // the top bar.
    EXPECT_TRUE(out[2].startsWith("screen\t0,0,1920,1080\tusable 0,")) << out[2].toStdString();
    // Empty fields are kept here, unlike empty lines above, so that the positions hold: process id
    // at 1, frame at 4, title at 6.
    const QStringList window = out[3].split(u'\t');
    ASSERT_EQ(window.size(), 7) << out[3].toStdString();
    EXPECT_EQ(window[1].toLongLong(), notes->process->processId());
    EXPECT_EQ(window[4], toString(shownFrame("Notes")));
    EXPECT_EQ(window[6], "Notes");
}

// Tries seven calls over three routes, 21 in all, and expects AccessDenied from each. Then it has
// the backend receive a real notice and checks that the stranger's connection received none.
TEST_F(GnomeBackend, AConnectionWithoutQuadrelsNameIsRefusedAndHearsNothing) {
    ASSERT_TRUE(open("Private"));
    const qulonglong id = idOf("Private");
    const QString stranger = QStringLiteral("stranger");
    // A connection of its own has its own unique name on the bus, so the extension sees a
    // different caller although both live in this process.
    QDBusConnection bus = QDBusConnection::connectToBus(desktop().busAddress(), stranger);
    ASSERT_TRUE(bus.isConnected());
    HeardNotices heard;
    for (const char* notice : {"FocusChanged", "WindowCreated", "WindowClosed", "WindowChanged",
                               "MonitorsChanged", "Started", "Stopping"})
        ASSERT_TRUE(bus.connect({}, StandInWindowControl::path, StandInWindowControl::interface,
                                notice, &heard, SLOT(heard(QDBusMessage))));
    // By the Shell's name, by its unique name (which a sandbox's bus proxy
    // lets through for any name the Shell owns), and through such a proxy.
    const QString unique = desktop().shellUniqueName();
    ASSERT_FALSE(unique.isEmpty());
    const QString proxyAddress =
        desktop().startBusProxy({"--filter", "--talk=org.gnome.Mutter.IdleMonitor"});
    ASSERT_FALSE(proxyAddress.isEmpty());
    QDBusConnection sandboxed = QDBusConnection::connectToBus(proxyAddress, "sandboxed");
    ASSERT_TRUE(sandboxed.isConnected());
    // A sandboxed application learns whose the name it may talk to is.
    ASSERT_EQ(sandboxed.interface()->serviceOwner("org.gnome.Mutter.IdleMonitor").value(), unique);

    struct Case {
        const char* method;
        QVariantList arguments;
    };
    // Reading is refused as well as changing: titles and frames of other programs' windows are not
    // for everyone.
    const Case cases[] = {{"ListWindows", {}},
                          {"GetWindow", {id}},
                          {"GetMonitors", {}},
                          {"Place", {id, 0, 0, 300, 300}},
                          {"Activate", {id}},
                          {"KeepAboveOnAllWorkspaces", {id}},
                          {"ShowOwnWindow", {QString("Private"), true}}};
    // The sandboxed connection uses the unique name only, as that is what the one name it may talk
    // to resolves to.
    const std::pair<QDBusConnection, QString> callers[] = {
        {bus, "org.gnome.Shell"}, {bus, unique}, {sandboxed, unique}};
    for (const auto& [caller, destination] : callers)
        for (const Case& c : cases) {
            QDBusMessage message = QDBusMessage::createMethodCall(
                destination, StandInWindowControl::path, StandInWindowControl::interface, c.method);
            message.setArguments(c.arguments);
            const QDBusMessage reply = caller.call(message, QDBus::Block, 5000);
            EXPECT_EQ(reply.errorName().toStdString(), "org.freedesktop.DBus.Error.AccessDenied")
                << c.method << " to " << destination.toStdString() << " through "
                << caller.name().toStdString() << ": " << reply.errorMessage().toStdString();
        }
    // The proxy lets calls through to the Shell: only the extension refused them.
    EXPECT_EQ(
        sandboxed
            .call(QDBusMessage::createMethodCall(unique, StandInWindowControl::path,
                                                 StandInWindowControl::interface, "GetVersion"),
                  QDBus::Block, 5000)
            .type(),
        QDBusMessage::ReplyMessage);
    // The refused Place asked for a width of 300. The window still has the client's 400 plus its
    // margins, so no refusal came after the move.
    EXPECT_EQ(shownFrame("Private").width, 400 + m_margins["Private"].width());

    // Quadrel is told of what changes; the stranger hears none of it.
    QSignalSpy closed(&windows(), &WindowSystem::windowsClosed);
    auto* other = open("Other");
    ASSERT_TRUE(other);
    EXPECT_EQ(windows().activate(idOf("Other"), 2s), std::nullopt);
    close(other);
    ASSERT_TRUE(untilTrue([&] {
        QCoreApplication::processEvents();
        return !closed.isEmpty();
    }));
    // A round trip through the bus after the notice: a notice to everyone
    // would have reached the stranger before its answer.
    ASSERT_TRUE(bus.interface()->isServiceRegistered("org.gnome.Shell").value());
    // Hands over whatever has already arrived on the stranger's connection; until then the list
    // would be empty in any case.
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.names.isEmpty()) << heard.names.join(' ').toStdString();
    // Qt keeps connections by name for the whole process, so a later connectToBus with the same
    // name would get this one back. The connection itself lasts until the last object sharing it
    // is gone.
    QDBusConnection::disconnectFromBus(stranger);
    QDBusConnection::disconnectFromBus("sandboxed");
}

TEST_F(GnomeBackend, WhileTheExtensionIsOffAnotherProgramOnItsFormerNameIsNotTrusted) {
    // As on a locked screen: the extension is off, and another program
    // takes the name it had.
    const QString uuid = desktop().extensionUuid();
    ASSERT_TRUE(desktop().extensions({"disable", uuid}));
    // Waits until the loss is noticed, so that the other program steps in only after the extension
    // has given up the name.
    ASSERT_TRUE(untilTrue([&] {
        QCoreApplication::processEvents();
        return !windows().isAvailable();
    }));
    QDBusConnection impostor = QDBusConnection::connectToBus(desktop().busAddress(), "impostor");
    StandInWindowControl standIn(1);
    // The object is there before the name is taken, so anyone who reacts to the name finds
    // something to talk to.
    ASSERT_TRUE(impostor.registerVirtualObject(StandInWindowControl::path, &standIn));
    ASSERT_TRUE(impostor.registerService("io.github.quadrel.WindowControl"));

    // A second backend, opened while the other program already holds the name: a fresh start must
    // not accept it either.
    auto platform = GnomePlatform::open(desktop().bus(), desktop().xDisplay());
    ASSERT_TRUE(platform);
    EXPECT_FALSE(platform->windowSystem().isAvailable());
    EXPECT_FALSE(platform->windowSystem().checkAvailability());
    EXPECT_EQ(platform->windowSystem().readDesktop(1s).failure(), WindowFailure::unavailable);
    // It is not enough to reject the answer: the other program must not have been called at all.
    EXPECT_EQ(standIn.calls(), 0);
    platform.reset();
    QDBusConnection::disconnectFromBus("impostor");

    ASSERT_TRUE(desktop().extensions({"enable", uuid}));
    // Asked of the fixture's own backend, which lived through the whole change and must find its
    // way back without being reopened.
    EXPECT_TRUE(untilTrue([&] {
        QCoreApplication::processEvents();
        return windows().isAvailable();
    }));
}

TEST_F(GnomeBackend, AShellTooBusyToAnswerAtTheStartIsAskedAgainAndControlComesUnasked) {
    // Quadrel's name goes to the one opened here.
    finish();
    // Declared outside the block, because it has to live on after the hold and be watched until
    // control arrives.
    std::unique_ptr<GnomePlatform> late;
    {
        // Longer than the opening waits for the Shell.
        const ProcessHold hold(desktop().shellProcessId(), 2s);
        // Without this check a hold that failed would leave the Shell quick to answer, and the
        // case would no longer test a late one.
        ASSERT_TRUE(hold.isHeld());
        late = GnomePlatform::open(desktop().bus(), desktop().xDisplay());
        // A silent Shell does not make the opening fail: there is a platform, only without window
        // control for now.
        ASSERT_TRUE(late);
        EXPECT_FALSE(late->windowSystem().isAvailable());
    }
    // Only events are processed here and nothing calls checkAvailability(), so the backend has to
    // ask again by itself.
    EXPECT_TRUE(processUntil([&] { return late->windowSystem().isAvailable(); }, 30s));
}
