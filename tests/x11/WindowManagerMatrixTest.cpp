// Window control end to end under each window manager people use: real
// clients, real window managers, and a second pair of eyes (DesktopProbe)
// that checks every frame Quadrel reports against what the server shows.
#include "DesktopControl.h"
#include "DesktopProbe.h"
#include "TestDesktop.h"
#include "WindowManagers.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <vector>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace quadrel {
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << toString(rect).toStdString();
}
} // namespace quadrel

namespace {

/// Faults of Quadrel's X11 layer that a case shows under a window manager:
/// the case is skipped there with the fault, until the fault is fixed.
std::optional<std::string> knownFault(const std::string& manager, const std::string& testCase) {
    struct Fault {
        const char* manager;
        const char* testCase;
        const char* fault;
    };
    // None known at present; add {manager or "*", case, fault} entries here.
    static const std::vector<Fault> faults;
    for (const Fault& fault : faults)
        if ((fault.manager == std::string("*") || manager == fault.manager) &&
            testCase == fault.testCase)
            return std::string("known: ") + fault.fault;
    return std::nullopt;
}

struct Placement {
    QString title;
    Rect frame;
};

class WindowManagerMatrix : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const auto manager = windowManagerNamed(QString::fromStdString(GetParam()));
        ASSERT_TRUE(manager);
        if (const auto reason = reasonToSkip(*manager))
            GTEST_SKIP() << reason->toStdString();
        // QUADREL_TEST_KNOWN_FAULTS=run runs them anyway, to see whether a fix holds.
        if (const auto fault = knownFault(GetParam(), testCaseName());
            fault && qgetenv("QUADREL_TEST_KNOWN_FAULTS") != "run")
            GTEST_SKIP() << *fault;
        m_manager = *manager;
        m_desktop = std::make_unique<TestDesktop>(m_manager);
        ASSERT_TRUE(m_desktop->error().isEmpty()) << m_desktop->error().toStdString();
        m_probe = std::make_unique<DesktopProbe>(m_desktop->display());
        m_control = controlDesktop(m_desktop->display());
        ASSERT_TRUE(m_probe->isConnected() && m_control);
    }

    /// The case's name without the window manager: "ListsWindows…" of "ListsWindows…/openbox".
    static std::string testCaseName() {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return name.substr(0, name.find('/'));
    }

    WindowControl& windows() { return m_control->windows(); }

    /// The window manager's client titled `title`; a failure of the case (and
    /// no window) when its client list does not hold one.
    xcb_window_t clientTitled(const QString& title) {
        const auto window = m_probe->client(title);
        if (!window)
            ADD_FAILURE() << title.toStdString() << " is not among the clients "
                          << m_probe->titles().join(", ").toStdString();
        return window.value_or(XCB_WINDOW_NONE);
    }

    /// The client's visible frame once the window manager has stopped changing
    /// it for a moment.
    Rect settledFrame(xcb_window_t client) {
        std::optional<Rect> previous, frame = m_probe->visibleFrame(client);
        eventually([&] {
            previous = frame;
            QThread::msleep(100);
            frame = m_probe->visibleFrame(client);
            return frame == previous;
        });
        return frame.value_or(Rect{});
    }

    /// Discovers until every title is listed (or five seconds pass).
    QList<WindowDescriptor> discoverAll(const QStringList& titles) {
        QList<WindowDescriptor> found;
        eventually([&] {
            found = runTask(windows().discoverWindows({}), 10s).value_or(QList<WindowDescriptor>{});
            return std::all_of(titles.begin(), titles.end(),
                               [&](const QString& title) { return listed(found, title); });
        });
        return found;
    }

    static const WindowDescriptor* listed(const QList<WindowDescriptor>& list,
                                          const QString& title) {
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const WindowDescriptor& w) { return w.title == title; });
        return it == list.end() ? nullptr : &*it;
    }

    /// The ids of these titles, in this order; empty when one is not listed.
    QList<QUuid> idsOf(const QStringList& titles) {
        const QList<WindowDescriptor> found = discoverAll(titles);
        QList<QUuid> ids;
        for (const QString& title : titles) {
            const WindowDescriptor* window = listed(found, title);
            if (!window)
                return {};
            ids.append(window->id);
        }
        return ids;
    }

    /// A window the report counts as arranged must stand where it was asked to:
    /// the report may fail a window, but never claim one it did not place.
    void expectReportIsTrue(const ArrangementReport& report, const QList<Placement>& expected) {
        int placed = 0;
        QStringList missed;
        for (const Placement& placement : expected) {
            const auto frame = m_probe->visibleFrame(placement.title);
            if (frame == placement.frame)
                ++placed;
            else
                missed << placement.title + QStringLiteral(" is at ") +
                              (frame ? toString(*frame) : QStringLiteral("nowhere")) +
                              QStringLiteral(", asked for ") + toString(placement.frame);
        }
        EXPECT_EQ(report.arrangedCount, placed)
            << "reported " << report.arrangedCount
            << " arranged; failures: " << report.failures.join("; ").toStdString()
            << "; seen: " << missed.join("; ").toStdString();
        EXPECT_EQ(report.failures.size(), expected.size() - placed)
            << report.failures.join("; ").toStdString();
    }

    WindowManager m_manager;
    std::unique_ptr<TestDesktop> m_desktop;
    std::unique_ptr<DesktopProbe> m_probe;
    std::unique_ptr<DesktopControl> m_control;
};

} // namespace

TEST_P(WindowManagerMatrix, ListsWindowsWithTheFramesTheUserSees) {
    m_desktop->startTestClient({"class=Editor,title=Notes,pos=300,200,size=600x400"});
    m_desktop->start("xterm", {"-T", "Terminal", "-geometry", "80x24+700+300"});
    m_desktop->start("xclock", {"-geometry", "200x200+100+600"});
    const QList<WindowDescriptor> found = discoverAll({"Notes", "Terminal", "xclock"});
    for (const QString title : {"Notes", "Terminal", "xclock"}) {
        const WindowDescriptor* window = listed(found, title);
        ASSERT_TRUE(window) << title.toStdString() << " is not listed";
        EXPECT_EQ(window->frame, m_probe->visibleFrame(title))
            << title.toStdString() << " among " << m_probe->titles().join(", ").toStdString()
            << "; stacked: "
            << m_probe->describe(m_probe->stackedClient(title).value_or(0)).toStdString();
    }
}

TEST_P(WindowManagerMatrix, ArrangesAWindowAndATerminalSideBySideAndUndoes) {
    m_desktop->startTestClient({"class=Editor,title=Notes,pos=300,200,size=600x400"});
    m_desktop->start("xterm", {"-T", "Terminal", "-geometry", "80x24+500+500"});
    const QList<QUuid> ids = idsOf({"Terminal", "Notes"});
    ASSERT_EQ(ids.size(), 2);
    // Listed is not yet framed: under load the window manager may still be at it.
    std::optional<Rect> notesBefore, terminalBefore;
    ASSERT_TRUE(eventually([&] {
        notesBefore = m_probe->visibleFrame("Notes");
        terminalBefore = m_probe->visibleFrame("Terminal");
        return notesBefore && terminalBefore;
    }));

    const auto report = runTask(
        windows().arrangeWindows(ids, SplitLayout::twoColumns, SplitRatio::equal, false, 8), 30s);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->arrangedCount, 2) << report->failures.join("; ").toStdString();
    EXPECT_EQ(m_probe->visibleFrame("Notes"), (Rect{964, 8, 948, 1064}));
    // The terminal keeps its inner edge; its character cells give up less
    // than one cell on the outer edges.
    const Rect terminal = m_probe->visibleFrame("Terminal").value_or(Rect{});
    EXPECT_EQ(terminal.right(), 956) << toString(terminal).toStdString();
    EXPECT_EQ(terminal.y, 8) << toString(terminal).toStdString();
    EXPECT_GE(terminal.x, 8);
    EXPECT_LT(terminal.x, 8 + 20) << toString(terminal).toStdString();
    EXPECT_GT(terminal.bottom(), 1072 - 20) << toString(terminal).toStdString();

    const auto undone = runTask(windows().restoreLastArrangement(), 30s);
    ASSERT_TRUE(undone);
    expectReportIsTrue(*undone, {{"Notes", *notesBefore}, {"Terminal", *terminalBefore}});
}

TEST_P(WindowManagerMatrix, NeverReportsArrangedAWindowThatDoesNotStayWherePut) {
    // Grows itself right after every size it is given: the frame it is put at
    // matches for a moment only. Its client may also be slow to take in the
    // size, as on a loaded machine (longer than the window manager's answers).
    const struct {
        const char* what;
        const char* client;
    } cases[] = {
        {"a quick client", "grow=22"},
        {"a slow client", "grow=22,slow=300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString restless = QStringLiteral("Restless ") + c.what;
        const QString notes = QStringLiteral("Notes ") + c.what;
        const pid_t editor = m_desktop->startTestClient(
            {"class=Editor,title=" + notes + ",pos=300,200,size=600x400"});
        const pid_t viewer = m_desktop->startTestClient(
            {"class=Viewer,title=" + restless + ",pos=900,500,size=400x300," + c.client});
        const QList<QUuid> ids = idsOf({notes, restless});
        ASSERT_EQ(ids.size(), 2);
        const auto report = runTask(
            windows().arrangeWindows(ids, SplitLayout::twoColumns, SplitRatio::equal, false, 8),
            30s);
        ASSERT_TRUE(report);
        const Rect frame = settledFrame(clientTitled(restless));
        EXPECT_EQ(report->arrangedCount, 1) << report->failures.join("; ").toStdString();
        QStringList failures = report->failures;
        failures.removeIf([](const QString& failure) { return !failure.contains("remained at"); });
        EXPECT_EQ(failures.size(), 1) << report->failures.join("; ").toStdString()
                                      << " restless at " << toString(frame).toStdString();
        m_desktop->stop(editor);
        m_desktop->stop(viewer);
    }
}

TEST_P(WindowManagerMatrix, NeverReportsAShapedWindowArrangedWhereItIsNot) {
    // xeyes sets its outline with the SHAPE extension.
    m_desktop->startTestClient({"class=Editor,title=Notes,pos=300,200,size=600x400"});
    m_desktop->start("xeyes", {"-geometry", "300x200+900+500"});
    const QList<QUuid> ids = idsOf({"Notes", "xeyes"});
    ASSERT_EQ(ids.size(), 2);
    // Listed is not yet framed: under load the window manager may still be at it.
    std::optional<Rect> notesBefore, eyesBefore;
    ASSERT_TRUE(eventually([&] {
        notesBefore = m_probe->visibleFrame("Notes");
        eyesBefore = m_probe->visibleFrame("xeyes");
        return notesBefore && eyesBefore;
    }));

    const auto report = runTask(
        windows().arrangeWindows(ids, SplitLayout::twoColumns, SplitRatio::equal, false, 8), 30s);
    ASSERT_TRUE(report);
    expectReportIsTrue(*report, {{"Notes", {8, 8, 948, 1064}}, {"xeyes", {964, 8, 948, 1064}}});
    EXPECT_EQ(report->arrangedCount, 2) << report->failures.join("; ").toStdString();

    const auto undone = runTask(windows().restoreLastArrangement(), 30s);
    ASSERT_TRUE(undone);
    expectReportIsTrue(*undone, {{"Notes", *notesBefore}, {"xeyes", *eyesBefore}});
}

TEST_P(WindowManagerMatrix, ArrangesAMaximizedWindowAndGivesItBackOnUndo) {
    // With a panel, a maximized window does not cover the screen and is listed.
    m_desktop->startTestClient({"class=Panel,title=Panel,type=dock,pos=0,1050,size=1920x30,"
                                "strut=0,0,0,30"});
    // Maximized before the window manager leaves the dock out, a window would
    // cover it, and be maximized again over less once the split is undone.
    ASSERT_TRUE(eventually([&] { return m_probe->workArea() == Rect{0, 0, 1920, 1050}; }));
    m_desktop->startTestClient({"class=Big,title=Big,pos=200,150,size=700x500"});
    m_desktop->startTestClient({"class=Small,title=Small,pos=600,400,size=500x300"});
    ASSERT_EQ(idsOf({"Big", "Small"}).size(), 2);
    const xcb_window_t big = clientTitled("Big");
    m_probe->maximize(big);
    // Some window managers push the borders of a maximized window off the
    // screen; the frame counts once the listing agrees with it.
    Rect maximized, listedFrame;
    QList<QUuid> ids;
    ASSERT_TRUE(eventually([&] {
        maximized = settledFrame(big);
        const QList<WindowDescriptor> found = discoverAll({"Big", "Small"});
        const WindowDescriptor *first = listed(found, "Big"), *second = listed(found, "Small");
        ids = first && second ? QList<QUuid>{first->id, second->id} : QList<QUuid>{};
        listedFrame = first ? first->frame : Rect{};
        return m_probe->isMaximized(big) && maximized.width >= 1900 && maximized.height >= 1040 &&
               first && first->frame == maximized;
    })) << "maximized to "
        << toString(maximized).toStdString() << ", listed at "
        << toString(listedFrame).toStdString();
    const Rect smallBefore = *m_probe->visibleFrame("Small");

    const auto report = runTask(
        windows().arrangeWindows(ids, SplitLayout::twoColumns, SplitRatio::equal, false, 8), 30s);
    ASSERT_TRUE(report);
    expectReportIsTrue(*report, {{"Big", {8, 8, 948, 1034}}, {"Small", {964, 8, 948, 1034}}});
    EXPECT_FALSE(m_probe->isMaximized(big));

    const auto undone = runTask(windows().restoreLastArrangement(), 30s);
    ASSERT_TRUE(undone);
    EXPECT_TRUE(undone->failures.isEmpty()) << undone->failures.join("; ").toStdString();
    EXPECT_EQ(m_probe->visibleFrame("Small"), smallBefore);
    EXPECT_TRUE(eventually([&] {
        return m_probe->isMaximized(big) && m_probe->visibleFrame(big) == maximized;
    })) << "undone to "
        << toString(m_probe->visibleFrame(big).value_or(Rect{})).toStdString()
        << (m_probe->isMaximized(big) ? ", maximized" : ", not maximized");
}

TEST_P(WindowManagerMatrix, UndoPutsBackTheFrameTheWindowHadWhenSplit) {
    // The user maximizes a window right after the picker listed it, then splits.
    m_desktop->startTestClient({"class=Panel,title=Panel,type=dock,pos=0,1050,size=1920x30,"
                                "strut=0,0,0,30"});
    ASSERT_TRUE(eventually([&] { return m_probe->workArea() == Rect{0, 0, 1920, 1050}; }));
    m_desktop->startTestClient({"class=Big,title=Big,pos=200,150,size=700x500"});
    m_desktop->startTestClient({"class=Small,title=Small,pos=600,400,size=500x300"});
    const QList<QUuid> ids = idsOf({"Big", "Small"});
    ASSERT_EQ(ids.size(), 2);
    const xcb_window_t big = clientTitled("Big");
    m_probe->maximize(big);
    Rect maximized;
    ASSERT_TRUE(eventually([&] {
        maximized = settledFrame(big);
        return m_probe->isMaximized(big) && maximized.width >= 1900 && maximized.height >= 1040;
    })) << "Big stands at "
        << toString(maximized).toStdString()
        << (m_probe->isMaximized(big) ? ", maximized" : ", not maximized") << "; "
        << m_probe->describe(big).toStdString();

    const auto report = runTask(
        windows().arrangeWindows(ids, SplitLayout::twoColumns, SplitRatio::equal, false, 8), 30s);
    ASSERT_TRUE(report);
    const auto undone = runTask(windows().restoreLastArrangement(), 30s);
    ASSERT_TRUE(undone);
    EXPECT_TRUE(eventually([&] { return m_probe->visibleFrame(big) == maximized; }))
        << "undone to " << toString(m_probe->visibleFrame(big).value_or(Rect{})).toStdString()
        << ", was " << toString(maximized).toStdString();
}

TEST_P(WindowManagerMatrix, BringsArrangedWindowsForwardFirstOnTop) {
    m_desktop->startTestClient({"class=One,title=A,pos=100,100,size=400x300"});
    m_desktop->startTestClient({"class=Two,title=B,pos=200,200,size=400x300"});
    m_desktop->startTestClient({"class=Three,title=C,pos=300,300,size=400x300"});
    const QList<QUuid> ids = idsOf({"A", "B", "C"});
    ASSERT_EQ(ids.size(), 3);
    const xcb_window_t a = clientTitled("A"), b = clientTitled("B"), c = clientTitled("C");

    const auto report = runTask(
        windows().arrangeWindows(ids, SplitLayout::threeColumns, SplitRatio::equal, true, 8), 30s);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->arrangedCount, 3) << report->failures.join("; ").toStdString();
    EXPECT_TRUE(report->warnings.isEmpty()) << report->warnings.join("; ").toStdString();
    EXPECT_TRUE(eventually([&] {
        QList<xcb_window_t> order = m_probe->stackingTopFirst();
        order.removeIf([&](xcb_window_t w) { return w != a && w != b && w != c; });
        return order == QList<xcb_window_t>{a, b, c} && m_probe->activeWindow() == a;
    })) << "active "
        << m_probe->activeWindow().value_or(0) << "; A " << a << ", B " << b << ", C " << c
        << "; stacking top first " << [&] {
               QStringList order;
               for (xcb_window_t w : m_probe->stackingTopFirst())
                   order << QString::number(w);
               return order.join(QLatin1Char(' ')).toStdString();
           }();
}

TEST_P(WindowManagerMatrix, HidesOtherApplicationsAndShowsThemAgain) {
    m_desktop->startTestClient({"class=Keep,title=Kept,pos=100,100,size=400x300"});
    m_desktop->startTestClient({"class=Other,title=Other,pos=600,100,size=400x300"});
    const QList<WindowDescriptor> found = discoverAll({"Kept", "Other"});
    ASSERT_TRUE(listed(found, "Kept") && listed(found, "Other"));
    const xcb_window_t other = clientTitled("Other");
    ApplicationVisibilityControlling& visibility = m_control->visibility();

    const auto hidden = runTask(
        visibility.hideOtherApplications({listed(found, "Kept")->processIdentifier}, found, true));
    EXPECT_EQ(hidden, (VisibilityChange{1, {}})) << [&] {
        QStringList listing;
        for (const WindowDescriptor& window : found)
            listing << QString::number(window.processIdentifier) + u' ' + window.applicationName +
                           u' ' + window.title;
        return listing.join("; ").toStdString();
    }();
    EXPECT_TRUE(eventually([&] { return m_probe->isIconic(other); }))
        << m_probe->describe(other).toStdString();
    EXPECT_FALSE(m_probe->isIconic(clientTitled("Kept")));

    const auto shown = runTask(visibility.restoreVisibility());
    EXPECT_EQ(shown, (VisibilityChange{1, {}}));
    EXPECT_TRUE(eventually([&] { return !m_probe->isIconic(other); }));
    EXPECT_TRUE(listed(discoverAll({"Other"}), "Other"));
}

TEST_P(WindowManagerMatrix, DockStrutsShrinkTheUsableArea) {
    m_desktop->startTestClient({"class=Panel,title=Panel,type=dock,pos=0,0,size=60x1080,"
                                "strut=60,0,0,0"});
    // A dock runs long before anyone splits: give the window manager the
    // moment it takes to leave the dock out (fluxbox takes a while).
    eventually([&] { return m_probe->workArea() == Rect{60, 0, 1860, 1080}; });
    m_desktop->startTestClient({"class=Editor,title=Notes,pos=300,200,size=600x400"});
    const QList<QUuid> ids = idsOf({"Notes"});
    ASSERT_EQ(ids.size(), 1);
    const auto report = runTask(windows().arrangeFullScreen(ids.front(), false, 8), 30s);
    ASSERT_TRUE(report);
    expectReportIsTrue(*report, {{"Notes", {68, 8, 1844, 1064}}});
}

INSTANTIATE_TEST_SUITE_P(, WindowManagerMatrix, ::testing::ValuesIn(knownWindowManagerNames()),
                         [](const auto& info) { return info.param; });
