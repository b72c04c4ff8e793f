/*
 * Drives the complete picker from outside: showPicker puts a view over the fixture's model, clicks
 * and keys go to widgets found by object name, and the outcome is read from labels, from the model
 * and from the calls the client recorded. What the picker should open with, such as windows,
 * availability or stored recipes, is set before it is shown. Closing one of the client's gates
 * keeps a refresh or an arrangement under way, so that the view can be checked in between; after
 * opening it the tests wait for the model to finish.
 */
#include "ViewFixture.h"

#include "persistence/RecipeStore.h"
#include "ui/LayoutOptionButton.h"
#include "ui/PermissionView.h"
#include "ui/ProminentButton.h"
#include "ui/RecipeRow.h"
#include "ui/SaveRecipeView.h"
#include "ui/Style.h"
#include "ui/SuggestedSplitCard.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace quadrel::test {

using namespace ui;

// Widgets are looked up by object name, and parts that do not apply are expected to stay in the
// view but hidden, since the lookups dereference the result. Enabled and visible are Qt's
// effective states, so a disabled or hidden parent counts as well.
class PickerView : public ViewFixture {
protected:
    QString text(const QString& name) const { return find<QLabel>(*pickerView, name)->text(); }
    bool enabled(const QString& name) const {
        return find<QWidget>(*pickerView, name)->isEnabled();
    }
    bool visible(const QString& name) const {
        return find<QWidget>(*pickerView, name)->isVisible();
    }
    ProminentButton* splitButton() const {
        return find<ProminentButton>(*pickerView, "apply-split");
    }
};

TEST_F(PickerView, OpensWithTheWindowsOfARefreshAndTheDefaultChoice) {
    showPicker();
    EXPECT_GE(client.discoveryCalls.size(), 1);
    // Four windows are listed and two are chosen by default, which fills the two columns: Split
    // and Save are on at once, while Undo waits for an arrangement.
    EXPECT_EQ(text("choose-count"), "Choose 2 windows");
    EXPECT_EQ(text("selection-count"), "2 of 2");
    for (const WindowDescriptor& w : {editor_, terminal_, terminal2_, browser_})
        EXPECT_TRUE(visible(rowName(w))) << w.title.toStdString();
    EXPECT_FALSE(visible("no-windows"));
    EXPECT_FALSE(visible("saved-section"));
    EXPECT_FALSE(visible("suggested-split"));
    EXPECT_TRUE(enabled("apply-split"));
    EXPECT_TRUE(enabled("save-recipe"));
    EXPECT_FALSE(enabled("undo-arrangement"));
}

TEST_F(PickerView, WithoutAWindowManagerThePickerSaysSoAndOffersCheckAgainAndHelp) {
    client.available = false;
    showPicker(PickerPresentation::panel, {.openHelp = [this] { ++helpPagesOpened; }});
    for (const char* name : {"refresh-windows", "open-settings", "more-menu", "permission-view"})
        EXPECT_TRUE(visible(name)) << name;
    EXPECT_FALSE(visible("picker-scroll-area"));
    EXPECT_FALSE(visible("apply-split"));
    EXPECT_EQ(text("permission-title"), "No Window Manager Is Running");
    EXPECT_FALSE(visible("permission-status"));

    click(find(*pickerView, "check-again"));
    EXPECT_EQ(client.availabilityChecks, 1);
    EXPECT_EQ(text("permission-status"),
              "Window control is still unavailable. Open Quadrel's help, then check again.");
    QLabel* status = find<QLabel>(*pickerView, "permission-status");
    EXPECT_EQ(status->palette().color(status->foregroundRole()), errorRed(status->palette()));

    click(find(*pickerView, "open-help"));
    EXPECT_EQ(helpPagesOpened, 1);

    // The window manager that starts is noticed without another click.
    client.available = true;
    // The model is told of the change as the desktop would tell it; the view has to switch back to
    // the list by itself.
    model->windowControlAvailabilityChanged();
    EXPECT_TRUE(visible("picker-scroll-area"));
    EXPECT_FALSE(visible("permission-view"));
}

TEST_F(PickerView, WithoutAWindowManagerTheExplanationKeepsTheViewsSpacingAboveCheckAgain) {
    client.available = false;
    showPicker(PickerPresentation::panel);
    model->checkWindowControlAgain(); // the status line below the buttons comes and goes
    // Lets the layout settle with the new status line in place, as heights and positions are
    // measured next.
    QApplication::processEvents();
    auto* explanation = find<QLabel>(*pickerView, "permission-explanation");
    QWidget* button = find(*pickerView, "check-again");
    // Every line of the text fits in the label, and the button keeps the
    // column's distance from it.
    EXPECT_GE(explanation->height(), explanation->heightForWidth(explanation->width()));
    // Top of the button minus bottom of the label, both mapped to the view so that the two can be
    // compared whatever their parents are.
    const int below = button->mapTo(pickerView.get(), QPoint()).y() -
                      explanation->mapTo(pickerView.get(), QPoint(0, explanation->height())).y();
    EXPECT_EQ(below, 16);
}

/// Timers the widget and everything in it hold: each one wakes the program.
int timersIn(const QWidget& root) {
    // The dispatcher knows timers by the object that owns them. findChildren leaves out the root
    // itself, so its timers are counted first; the cast is there because the query takes a pointer
    // to non-const.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    int count = int(dispatcher->registeredTimers(const_cast<QWidget*>(&root)).size());
    for (QObject* child : root.findChildren<QObject*>())
        count += int(dispatcher->registeredTimers(child).size());
    return count;
}

TEST_F(PickerView, AShownPickerWithNothingUnderWayHoldsNoTimer) {
    showPicker();
    ASSERT_FALSE(model->isRefreshing());
    EXPECT_EQ(timersIn(*pickerView), 0);
    pickerView.reset();

    // Without window control nothing polls: the desktop says when it changes.
    client.available = false;
    showPicker();
    click(find(*pickerView, "check-again"));
    EXPECT_TRUE(visible("permission-status"));
    EXPECT_EQ(timersIn(*pickerView), 0);
}

TEST_F(PickerView, TheListScrollsOnlyWhenItDoesNotFit) {
    showPicker();
    const QScrollBar* bar =
        find<QScrollArea>(*pickerView, "picker-scroll-area")->verticalScrollBar();
    EXPECT_FALSE(bar->isVisible());

    // Thirty windows on top of the fixture's four overflow the list; the bar is waited for below,
    // as layout may follow the refresh through the event loop.
    for (int i = 0; i < 30; ++i)
        client.windows.append(window(100 + i, QStringLiteral("App %1").arg(i), std::nullopt, "w"));
    model->refreshWindows();
    EXPECT_TRUE(waitUntil([&] { return bar->isVisible(); }));
}

TEST_F(PickerView, FooterFollowsLayoutAndSelection) {
    showPicker();
    // Three columns, two windows chosen (the choice is not filled up).
    click(find(*pickerView, "layout-threeColumns"));
    EXPECT_EQ(model->selectedLayout(), SplitLayout::threeColumns);
    EXPECT_EQ(text("choose-count"), "Choose 3 windows");
    EXPECT_EQ(text("selection-count"), "2 of 3");
    // Two windows for three columns leave a slot empty, so neither Save nor Split is offered.
    // Equal columns have no ratio to choose, which is why the note takes the ratio picker's place.
    EXPECT_FALSE(enabled("save-recipe"));
    EXPECT_FALSE(enabled("apply-split"));
    EXPECT_TRUE(visible("equal-thirds"));
    EXPECT_FALSE(visible("ratio-picker"));

    // One window: Full Screen, no ratio, no Save.
    click(find(*pickerView, "layout-twoColumns"));
    // The editor is part of the default choice, so this click removes it and leaves one window.
    click(find(*pickerView, rowName(editor_)));
    ASSERT_EQ(model->selectedWindowIDs().size(), 1);
    EXPECT_EQ(splitButton()->text(), "Full Screen");
    EXPECT_FALSE(visible("ratio-picker"));
    EXPECT_FALSE(visible("equal-thirds"));
    EXPECT_FALSE(enabled("save-recipe"));
    click(splitButton());
    EXPECT_EQ(client.fullScreenCalls.size(), 1);

    // Without the full-screen button one window is not enough to split.
    model->setFullScreenForSingleWindow(false);
    // With the option off, the same single window brings back the plain Split button, disabled for
    // want of a second one, and the ratio picker returns.
    EXPECT_EQ(splitButton()->text(), "Split");
    EXPECT_FALSE(splitButton()->isEnabled());
    EXPECT_TRUE(visible("ratio-picker"));
}

TEST_F(PickerView, ChoosingLayoutAndRatioWritesTheModel) {
    showPicker();
    click(find(*pickerView, "layout-twoRows"));
    // Clicked twice on purpose: a second click must not switch the choice off, as it would on a
    // plain checkable button.
    click(find(*pickerView, "layout-twoRows"));
    EXPECT_EQ(model->selectedLayout(), SplitLayout::twoRows);
    EXPECT_TRUE(find<LayoutOptionButton>(*pickerView, "layout-twoRows")->isSelected());
    EXPECT_FALSE(find<LayoutOptionButton>(*pickerView, "layout-twoColumns")->isSelected());

    auto* ratio = find<QComboBox>(*pickerView, "ratio-picker");
    EXPECT_EQ(ratio->itemText(0), "50 / 50");
    EXPECT_EQ(ratio->itemText(1), "60 / 40");
    // QComboBox emits activated when a person picks an entry, not when the index is set from code,
    // so the signal is sent by hand; entry 1 is 60 / 40.
    emit ratio->activated(1);
    EXPECT_EQ(model->selectedRatio(), SplitRatio::leading);
    model->setSelectedRatio(SplitRatio::equal);
    EXPECT_EQ(ratio->currentText(), "50 / 50");
}

TEST_F(PickerView, WhileArrangingNothingCanBeStartedAndTheSplitIsReportedOnce) {
    for (const PickerPresentation presentation :
         {PickerPresentation::trayPopup, PickerPresentation::panel}) {
        // The old view goes before the next one is shown, and outcomes are cleared so that the
        // last check sees this pass alone. The client's calls are kept.
        pickerView.reset();
        outcomes.clear();
        showPicker(presentation);
        // Holds the arrangement half done, so the locked state can be examined before the gate
        // opens.
        client.arrangeGate.close();
        click(splitButton());
        EXPECT_FALSE(find<QScrollArea>(*pickerView, "picker-scroll-area")->isEnabled());
        EXPECT_TRUE(splitButton()->isBusy());
        EXPECT_FALSE(splitButton()->isEnabled());
        EXPECT_FALSE(enabled("undo-arrangement"));
        QTest::keyClick(pickerView.get(), Qt::Key_Return);
        // Calls add up over both passes: 1 after the tray popup's click, 2 after the panel's. A
        // Return that got through would make it one more.
        EXPECT_EQ(client.arrangeCalls.size(), presentation == PickerPresentation::panel ? 2 : 1);

        client.arrangeGate.open();
        EXPECT_TRUE(waitUntil([&] { return !model->isArranging(); }));
        EXPECT_FALSE(splitButton()->isBusy());
        EXPECT_EQ(text("status-message"), "Arranged 2 windows");
        EXPECT_TRUE(enabled("undo-arrangement"));
        // What goes then is the window's to decide.
        EXPECT_EQ(outcomes, QList{arranged(ArrangementEvent::Source::manual)});
    }
}

TEST_F(PickerView, UndoAndStatusColours) {
    showPicker();
    click(splitButton());
    click(find(*pickerView, "undo-arrangement"));
    EXPECT_EQ(text("status-message"), "Restored 2 windows");
    QLabel* status = find<QLabel>(*pickerView, "status-message");
    EXPECT_NE(status->palette().color(QPalette::WindowText), errorRed(pickerView->palette()));
    click(find(*pickerView, "undo-arrangement")); // disabled now: nothing happens
    EXPECT_EQ(client.restoreCalls, 1);

    // Asks the model directly, since the disabled button lets no click through; that is how the
    // refusal and its red text can be reached.
    model->undoLastArrangement();
    EXPECT_EQ(text("status-message"), "Nothing to undo");
    EXPECT_EQ(status->palette().color(QPalette::WindowText), errorRed(pickerView->palette()));
}

TEST_F(PickerView, SavingThroughTheSheetAddsASavedSplit) {
    showPicker();
    click(find(*pickerView, "save-recipe"));
    ASSERT_TRUE(pickerView->showingSaveSheet());
    SaveRecipeView* sheet = pickerView->saveSheet();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(QApplication::focusWidget(), sheet->nameField());
    QTest::keyClicks(sheet->nameField(), "  Work ");
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !pickerView->showingSaveSheet(); }));

    ASSERT_EQ(recipes->recipes().size(), 1);
    const SplitRecipe saved = recipes->recipes().first();
    EXPECT_EQ(saved.name, "Work");
    EXPECT_EQ(text("status-message"), "Saved “Work”.");
    EXPECT_TRUE(visible("saved-section"));
    // Recipe widgets carry the id in this form, without braces and in upper case, in their object
    // names.
    const QString id = saved.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_TRUE(enabled("apply-recipe-" + id));

    // Cancel closes without saving.
    click(find(*pickerView, "save-recipe"));
    click(pickerView->saveSheet()->cancelButton());
    EXPECT_TRUE(waitUntil([&] { return !pickerView->showingSaveSheet(); }));
    EXPECT_EQ(recipes->recipes().size(), 1);
}

TEST_F(PickerView, SavedSplitsApplyWhenTheirApplicationsRunAndDeleteAtOnce) {
    SplitRecipe missing;
    missing.id = QUuid::createUuid();
    missing.name = "Design";
    missing.slotList = {{"org.example.Editor", "Editor"}, {"org.example.Paint", "Paint"}};
    // A copy that differs in id, name, layout and applications; the id must be new, as the rows
    // are told apart by it.
    SplitRecipe running = missing;
    running.id = QUuid::createUuid();
    running.name = "Code";
    running.layout = SplitLayout::twoRows;
    running.slotList = {{"org.example.Terminal", "Terminal"}, {"org.example.Browser", "Browser"}};
    recipes->add(missing);
    recipes->add(running);
    showPicker();

    const auto name = [](const SplitRecipe& r) {
        return r.id.toString(QUuid::WithoutBraces).toUpper();
    };
    // Paint has no window here, so Design cannot fill both slots, although the editor is open.
    EXPECT_FALSE(enabled("apply-recipe-" + name(missing)));
    EXPECT_TRUE(enabled("apply-recipe-" + name(running)));
    click(find(*pickerView, "apply-recipe-" + name(running)));
    ASSERT_EQ(client.arrangeCalls.size(), 1);
    EXPECT_EQ(client.arrangeCalls.first().layout, SplitLayout::twoRows);
    // Slots are filled in the recipe's order: the window for Terminal first, then the one for
    // Browser.
    EXPECT_EQ(client.arrangeCalls.first().windowIDs, (QList<QUuid>{terminal_.id, browser_.id}));

    auto* row = find<RecipeRow>(*pickerView, "recipe-" + name(missing));
    row->menuButton()->menu()->findChild<QAction*>("delete-recipe")->trigger();
    EXPECT_EQ(recipes->recipes().size(), 1);
    // findChild gives null when nothing matches, so this proves the row has left the view at once
    // and is not merely hidden.
    EXPECT_EQ(pickerView->findChild<QWidget*>("recipe-" + name(missing)), nullptr);
    auto* other = find<RecipeRow>(*pickerView, "recipe-" + name(running));
    other->menuButton()->menu()->findChild<QAction*>("delete-recipe")->trigger();
    EXPECT_FALSE(visible("saved-section"));
}

TEST_F(PickerView, SuggestionCardAppliesAndCanBeSuppressed) {
    SplitRecipe recipe;
    recipe.id = QUuid::createUuid();
    recipe.name = "Work";
    recipe.ratio = SplitRatio::leading;
    // Browser comes before Editor here, the reverse of the windows' listing, so the order seen on
    // the card and in the arrange call has to come from the recipe.
    recipe.slotList = {{"org.example.Browser", "Browser"}, {"org.example.Editor", "Editor"}};
    recipes->add(recipe);
    showPicker();
    ASSERT_TRUE(visible("suggested-split"));
    EXPECT_EQ(text("suggestion-applications"), "Browser + Editor");
    EXPECT_EQ(text("suggestion-detail"), "Saved “Work” · Side by side · 60 / 40");
    auto* split = find<QWidget>(*pickerView, "apply-suggestion");
    EXPECT_EQ(split->accessibleName(), "Split Browser + Editor");

    // While refreshing the card cannot split, but its options still work.
    auto* card = find<SuggestedSplitCard>(*pickerView, "suggested-split");
    client.discoveryGate.close();
    model->refreshWindows();
    EXPECT_FALSE(split->isEnabled());
    EXPECT_TRUE(card->optionsButton()->isEnabled());
    client.discoveryGate.open();
    EXPECT_TRUE(waitUntil([&] { return !model->isRefreshing(); }));
    EXPECT_TRUE(split->isEnabled());

    client.arrangeGate.close();
    click(split);
    EXPECT_FALSE(split->isEnabled()); // arranging
    client.arrangeGate.open();
    EXPECT_TRUE(waitUntil([&] { return !model->isArranging(); }));
    EXPECT_EQ(client.arrangeCalls.first().windowIDs, (QList<QUuid>{browser_.id, editor_.id}));

    card->optionsButton()->menu()->findChild<QAction*>("suppress-suggestion")->trigger();
    EXPECT_EQ(text("status-message"), "This combination will no longer be suggested.");
    EXPECT_FALSE(visible("suggested-split"));
}

TEST_F(PickerView, TheMoreMenuHoldsTheSharedRepeatAboutAndQuit) {
    showPicker();
    QList<QAction*> shown = find<QToolButton>(*pickerView, "more-menu")->menu()->actions();
    // Separators are actions too, so they are removed before the entries are compared.
    shown.removeIf([](const QAction* item) { return item->isSeparator(); });
    // Pointers are compared: the menu has to hold the shared actions themselves, so that a change
    // to one, such as greying it out, reaches the menu too.
    EXPECT_EQ(shown, (QList<QAction*>{action(Command::repeatLastSplit), action(Command::about),
                                      action(Command::quit)}));

    // Nothing to repeat yet: the entry is greyed out, and a shortcut asking
    // for it anyway hears why from the model.
    EXPECT_FALSE(action(Command::repeatLastSplit)->isEnabled());
    // Goes through the command set rather than the entry, whose disabled state would stop a click;
    // the model answers with the reason and no arrangement starts.
    commands->trigger(Command::repeatLastSplit);
    EXPECT_EQ(text("status-message"), "There is no previous split to repeat.");
    EXPECT_TRUE(client.arrangeCalls.isEmpty());
    click(splitButton());
    EXPECT_TRUE(waitUntil([&] { return action(Command::repeatLastSplit)->isEnabled(); }));
    action(Command::repeatLastSplit)->trigger();
    EXPECT_EQ(client.arrangeCalls.size(), 2);
}

TEST_F(PickerView, SettingsButtonBringsTheApplicationForwardFirst) {
    // Both callbacks write to one list, so the check covers the order as well: activation has to
    // come before the settings command.
    QStringList calls;
    showPicker(PickerPresentation::trayPopup,
               {.activateApplication = [&] { calls << "activate"; }});
    QObject::connect(action(Command::settings), &QAction::triggered, [&] { calls << "settings"; });
    click(find(*pickerView, "open-settings"));
    EXPECT_EQ(calls, (QStringList{"activate", "settings"}));
}

TEST_F(PickerView, EmptyDesktopShowsTheEmptyState) {
    client.windows = {};
    showPicker();
    EXPECT_TRUE(visible("no-windows"));
    EXPECT_FALSE(visible("window-list"));
    // The count is still out of two: that number comes from the layout, not from the windows there
    // are.
    EXPECT_EQ(text("selection-count"), "0 of 2");
}

} // namespace quadrel::test
