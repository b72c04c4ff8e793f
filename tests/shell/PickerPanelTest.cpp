#include "shell/PickerPanel.h"
#include "ShellFakes.h"
#include "model/ModelFixture.h"
#include "shell/OutcomePresenter.h"
#include "shell/PickerPanelCoordinator.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace quadrel;
using namespace quadrel::test;

namespace {

class PickerPanelTest : public ModelFixture {
protected:
    FakePanelWindowing windowing;
    FakeScreens screens;
    QList<QPointer<QWidget>> built;
    PickerPanelCoordinator coordinator{windowing, screens, [this](AppModel&) {
                                           auto* content = new QWidget;
                                           built.append(content);
                                           return content;
                                       }};
    AppModel& model = makeModel();

    PickerPanelTest() { screens.list = twoMonitors(); }
};

} // namespace

TEST_F(PickerPanelTest, HideBeforeAnyShowIsHarmless) {
    coordinator.hide();
    EXPECT_EQ(coordinator.panel(), nullptr);
    EXPECT_TRUE(built.isEmpty());
}

TEST_F(PickerPanelTest, OnePanelForLifeWithFreshContentOnEveryShow) {
    coordinator.show(model);
    PickerPanel* panel = coordinator.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(420, 560));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Marked as floating before it was first mapped.
    EXPECT_EQ(windowing.prepared, QList<quintptr>{panel->winId()});
    EXPECT_EQ(coordinator.showings(), 1u);

    coordinator.show(model); // while shown: rebuilt, never a second panel
    EXPECT_EQ(coordinator.showings(), 1u) << "still the same showing";
    coordinator.hide();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->content(), nullptr) << "a hidden picker is let go";
    coordinator.show(model);
    EXPECT_EQ(coordinator.panel(), panel);
    EXPECT_EQ(coordinator.showings(), 2u);
    ASSERT_EQ(built.size(), 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(built[0].isNull());
    EXPECT_TRUE(built[1].isNull());
    EXPECT_EQ(panel->content(), built[2].data());
    // Marked again for the second mapping (a window manager drops the states of an unmapped
    // window).
    EXPECT_EQ(windowing.prepared.size(), 2);
}

TEST_F(PickerPanelTest, ItsTitleNamesHowManyWindowsThePickerLists) {
    coordinator.show(model);
    PickerPanel* panel = coordinator.panel();
    EXPECT_EQ(panel->windowTitle(), "Quadrel");
    model.refreshWindows();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->windowTitle() == "4 windows"; }))
        << panel->windowTitle().toStdString();
    client.windows = {editor};
    model.refreshWindows();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->windowTitle() == "1 window"; }))
        << panel->windowTitle().toStdString();
}

TEST_F(PickerPanelTest, CentresOnTheScreenUnderThePointerAtEveryShow) {
    windowing.pointer = QPoint(2500, 500);
    coordinator.show(model);
    EXPECT_EQ(coordinator.panel()->pos(), QPoint(2350, 212));
    windowing.pointer = QPoint(10, 10);
    coordinator.show(model);
    EXPECT_EQ(coordinator.panel()->pos(), QPoint(750, 275));
}

TEST_F(PickerPanelTest, DrawsOpaqueAndMaskedWithoutACompositor) {
    windowing.compositing = false;
    coordinator.show(model);
    PickerPanel* panel = coordinator.panel();
    EXPECT_FALSE(panel->isTranslucent());
    EXPECT_FALSE(panel->mask().isEmpty());
    // Corners cut off, the middle of every edge kept.
    EXPECT_FALSE(panel->mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(panel->mask().contains(QPoint(419, 559)));
    EXPECT_TRUE(panel->mask().contains(QPoint(210, 0)));
    EXPECT_TRUE(panel->mask().contains(QPoint(0, 280)));

    coordinator.hide();
    windowing.compositing = true; // a compositor started meanwhile
    coordinator.show(model);
    EXPECT_TRUE(panel->isTranslucent());
    EXPECT_TRUE(panel->mask().isEmpty());
}

TEST_F(PickerPanelTest, EscapeHidesItWhicheverControlHasTheFocus) {
    coordinator.show(model);
    ASSERT_TRUE(pressEscapeInAList(*coordinator.panel(), *coordinator.panel()->content()));
    EXPECT_FALSE(coordinator.isVisible());
}

namespace {

/// The panel and a model as the shell joins them: what the model reports
/// decides what the pickers do.
class OutcomePresenting : public PickerPanelTest {
protected:
    int popupCloses = 0;
    int panelOpens = 0;
    OutcomePresenter presenter{model, coordinator, [this] { ++popupCloses; },
                               [this] {
                                   ++panelOpens;
                                   coordinator.show(model);
                               }};

    bool panelShown() const { return coordinator.isVisible(); }
};

} // namespace

TEST_F(OutcomePresenting, ASplitFromThePanelHidesOnlyTheShowingItStartedIn) {
    model.refreshWindows();
    coordinator.show(model);
    client.arrangeGate.close();
    model.splitSelectedWindows();
    // The arranged windows take the focus, which hides the panel; the user
    // opens it again before the split has finished.
    coordinator.hide();
    coordinator.show(model);
    client.arrangeGate.open();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(popupCloses, 1) << "the tray's popup goes after every split";

    // Left alone, the panel a split started from steps aside on success.
    model.splitSelectedWindows();
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(popupCloses, 2);

    // A split that fails, and one started by a shortcut, leave the panel up.
    coordinator.show(model);
    client.arrangeReports = {ArrangementReport::refused("The target display is unavailable")};
    model.splitSelectedWindows();
    EXPECT_TRUE(panelShown());
    model.quickSplit();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(popupCloses, 3);
    EXPECT_EQ(panelOpens, 0);
}

TEST_F(OutcomePresenting, AShortcutsActionThatCannotStartOpensThePanelToSayWhy) {
    const struct {
        const char* name;
        std::function<void()> act;
        bool opens;
    } cases[] = {
        {"quick split with one window",
         [&] {
             client.windows = {editor};
             model.quickSplit();
         },
         true},
        {"repeat with nothing to repeat", [&] { model.repeatLastSplit(); }, true},
        {"the picker's split with too few windows",
         [&] {
             model.setSelectedWindowIDs({editor.id});
             model.setFullScreenForSingleWindow(false);
             model.splitSelectedWindows();
         },
         false},
    };
    for (const auto& c : cases) {
        coordinator.hide();
        panelOpens = 0;
        c.act();
        EXPECT_EQ(panelOpens, c.opens ? 1 : 0) << c.name;
        EXPECT_EQ(panelShown(), c.opens) << c.name;
    }
}

TEST_F(PickerPanelTest, HidesWhenAnotherApplicationTakesTheFocusFromIt) {
    constexpr quintptr otherApplication = 0x600001;
    coordinator.show(model);
    PickerPanel* panel = coordinator.panel();
    // A focus loss the toolkit reports late, from before the panel was shown
    // again (a split's windows took the focus): the window manager gives the
    // panel the focus a moment later, and it stays.
    windowing.activeWindow = otherApplication;
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(panel->isVisible());
    windowing.activeWindow = panel->winId();
    const int queries = windowing.activeQueries;
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowing.activeQueries > queries; }))
        << "the panel looks again once the grace has passed";
    EXPECT_TRUE(panel->isVisible());

    // Later, another application takes the focus: hidden at once.
    windowing.activeWindow = otherApplication;
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(panel->isVisible());

    // Right after a showing, a focus loss the window manager confirms hides it too.
    coordinator.show(model);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }));
}
