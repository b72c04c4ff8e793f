#include "WindowClientFixture.h"

#include "window_control/WindowForegroundBringer.h"

#include <functional>

using namespace quadrel;
using namespace quadrel::test;

namespace {

/// Three windows A, B and C of three applications, discovered and ready.
class ThreeWindows : public WindowClientFixture {
protected:
    void SetUp() override {
        a = &addAppWindow(101, "Alpha", "A", {100, 100, 700, 500});
        b = &addAppWindow(102, "Beta", "B", {200, 150, 640, 480});
        c = &addAppWindow(103, "Gamma", "C", {300, 200, 600, 400});
        const QList<WindowDescriptor> windows = discover();
        ids = {idOf(windows, "A"), idOf(windows, "B"), idOf(windows, "C")};
    }

    FakeWindow* a = nullptr;
    FakeWindow* b = nullptr;
    FakeWindow* c = nullptr;
    QList<QUuid> ids;
};

} // namespace

TEST_F(ThreeWindows, BringsThePlacedWindowsForwardLastToFirst) {
    EXPECT_EQ(arrange(ids, SplitLayout::threeColumns, true), (ArrangementReport{3, {}, {}}));
    EXPECT_EQ(desktop.raiseOrder, (QList<std::uint64_t>{c->token, b->token, a->token}));
    EXPECT_EQ(desktop.application(101).focusedWindow, a->token);
    EXPECT_TRUE(desktop.frontmostApplication() &&
                desktop.frontmostApplication()->processIdentifier() == 101);
}

TEST_F(ThreeWindows, AWindowThatWasNotPlacedIsLeftWhereItIs) {
    b->refusesMove = true;
    const ArrangementReport report = arrange(ids, SplitLayout::threeColumns, true);
    EXPECT_EQ(report.arrangedCount, 2);
    EXPECT_EQ(report.warnings, QStringList());
    EXPECT_EQ(desktop.raiseOrder, (QList<std::uint64_t>{c->token, a->token}));
    EXPECT_EQ(b->count(FakeCall::setFocused), 0);
    EXPECT_EQ(desktop.application(102).activateRequests, 0);
}

TEST_F(ThreeWindows, AnApplicationThatBecomesActiveTooLateIsReportedButStillRaised) {
    desktop.application(102).activationDelay = std::chrono::milliseconds(300);
    desktop.application(103).activationDelay = std::chrono::milliseconds(200);
    const ArrangementReport report = arrange(ids, SplitLayout::threeColumns, true);
    EXPECT_EQ(report.arrangedCount, 3);
    EXPECT_EQ(report.warnings, QStringList({"Beta: the owning application did not become active"}));
    EXPECT_EQ(desktop.raiseOrder, (QList<std::uint64_t>{c->token, b->token, a->token}));
}

TEST_F(ThreeWindows, EachStepOfBringingForwardReportsItsOwnSentence) {
    const struct {
        const char* what;
        std::function<void(FakeWindow&, FakeApplication&)> change;
        QStringList warnings;
    } cases[] = {
        {"raise unsupported",
         [](FakeWindow& w, FakeApplication&) { w.fail(FakeCall::raise, -25206); },
         {"Beta: the window could not be brought forward"}},
        {"raise refused with another code",
         [](FakeWindow& w, FakeApplication&) { w.fail(FakeCall::raise, -25201); },
         {"Beta: the window could not be brought forward (-25201)"}},
        {"focus and raise on a closed window",
         [](FakeWindow& w, FakeApplication&) { w.closed = true; },
         {"Beta: the window closed before it could be given keyboard focus",
          "Beta: the owning application could not be identified",
          "Beta: the window closed before it could be brought forward"}},
        {"focus not responding",
         [](FakeWindow& w, FakeApplication&) { w.fail(FakeCall::setFocused, -25204); },
         {"Beta: the application did not respond while the window was being given keyboard "
          "focus"}},
        {"activation refused",
         [](FakeWindow&, FakeApplication& app) { app.acceptsActivate = false; },
         {"Beta: the owning application could not be brought forward"}},
        {"application quit",
         [](FakeWindow&, FakeApplication& app) { app.terminated = true; },
         {"Beta: the owning application is no longer running"}},
    };
    for (const auto& c : cases) {
        FakeDesktop local;
        FakeApplication& app = local.addApplication(102, "Beta");
        FakeWindow& window = local.addWindow(102, "B", {0, 40, 400, 300});
        WindowForegroundBringer::Applications applications;
        applications.insert(102, local.runningApplication(102));
        c.change(window, app);
        const WindowForegroundBringer bringer(local, local.sleeper());
        const auto element = makeAXElement(AccessibilityElementRef::forWindow(102, window.token));
        EXPECT_EQ(bringer.bringForward({"Beta", element}, applications), c.warnings) << c.what;
    }
}

TEST_F(ThreeWindows, UndoPutsTheWindowsBackAndThenHasNothingToUndo) {
    EXPECT_EQ(undo(), ArrangementReport::refused(RefusalSentence::nothingToUndo));
    ASSERT_EQ(arrange(ids, SplitLayout::threeColumns).arrangedCount, 3);

    b->refusesMove = true;
    const ArrangementReport partial = undo();
    EXPECT_EQ(partial.arrangedCount, 2);
    ASSERT_EQ(partial.failures.size(), 1);
    EXPECT_TRUE(partial.failures.first().startsWith("Beta: the window remained at"));
    EXPECT_EQ(a->frame, (Rect{100, 100, 700, 500}));
    EXPECT_EQ(c->frame, (Rect{300, 200, 600, 400}));
    ASSERT_TRUE(client.hasUndoRecords());
    EXPECT_EQ(client.undoRecords().size(), 1);

    b->refusesMove = false;
    EXPECT_EQ(undo(), (ArrangementReport{1, {}, {}}));
    EXPECT_EQ(b->frame, (Rect{200, 150, 640, 480}));
    EXPECT_FALSE(client.hasUndoRecords());
    EXPECT_EQ(undo(), ArrangementReport::refused(RefusalSentence::nothingToUndo));
    EXPECT_TRUE(desktop.raiseOrder.isEmpty());
}

TEST_F(ThreeWindows, AWindowClosedSinceTheArrangementKeepsFailingItsUndo) {
    ASSERT_EQ(arrange({ids[0], ids[1]}, SplitLayout::twoColumns).arrangedCount, 2);
    desktop.closeWindow(b->token);
    const ArrangementReport report = undo();
    EXPECT_EQ(report, (ArrangementReport{1, {"Beta: the window is no longer available"}, {}}));
    EXPECT_EQ(client.undoRecords().size(), 1);
    EXPECT_EQ(undo(), (ArrangementReport{0, report.failures, {}}));
    EXPECT_TRUE(client.hasUndoRecords());
}
