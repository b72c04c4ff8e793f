/*
 * Drives the settings window through its widgets, found by object name, and checks that the page
 * and what lies behind it agree in both directions. A test prepares the fixture's client, login
 * service, shortcuts or model, calls showSettings, then clicks or types and compares labels,
 * colours and check boxes with the stored state. What is set before showSettings tests how the
 * page is filled; what is changed afterwards tests how it follows. The helpers of the Settings
 * class read the shown window, so they can be used only once showSettings has run.
 */
#include "ViewFixture.h"

#include "ui/GeneralSettingsPage.h"
#include "ui/Style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace quadrel::test {

using namespace ui;

class Settings : public ViewFixture {
protected:
    // Dereferences settingsView, so the window must exist. T defaults to QWidget, which is enough
    // for clicks and for checks of visibility or enabled state.
    template <typename T = QWidget>
    T* get(const QString& name) const {
        return find<T>(*settingsView, name);
    }
    QString text(const QString& name) const { return get<QLabel>(name)->text(); }
    // Asks for the label's own foreground role instead of assuming WindowText, so the colour is
    // the one the label draws with, whichever role it uses.
    QColor textColor(const QString& name) const {
        QLabel* label = get<QLabel>(name);
        return label->palette().color(label->foregroundRole());
    }
};

TEST_F(Settings, TabsAndSizes) {
    showSettings();
    EXPECT_EQ(settingsView->size(), QSize(520, 430));
    QTabWidget* tabs = settingsView->tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "General");
    EXPECT_EQ(tabs->tabText(1), "Shortcuts");
    // The order of the items matters: activating item 2 elsewhere in these tests has to mean three
    // columns.
    auto* layout = get<QComboBox>("default-layout");
    EXPECT_EQ(layout->itemText(3), "One large, two stacked");
}

TEST_F(Settings, EdgeToEdgeDisablesTheGapAndTheSliderSetsWholePoints) {
    showSettings();
    EXPECT_EQ(text("window-gap-value"), "8 px");
    auto* slider = get<QSlider>("window-gap");
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 32);
    // Both ends of the range and one value between them; each must reach the model unrounded and
    // show in the label.
    for (const int value : {0, 17, 32}) {
        slider->setValue(value);
        EXPECT_EQ(model->gap(), value);
        EXPECT_EQ(text("window-gap-value"), QStringLiteral("%1 px").arg(value));
    }
    // The slider stands at 32 after the loop, so one step to the left gives 31. The last check of
    // this test expects that value again.
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(model->gap(), 31);

    click(get("edge-to-edge-windows"));
    EXPECT_TRUE(model->edgeToEdgeWindows());
    EXPECT_FALSE(get("window-gap-row")->isEnabled());
    // The label says "None" while the gap is switched off, but the model keeps its 31.
    EXPECT_EQ(text("window-gap-value"), "None");
    // Set on the model and not by a click, which shows that the page follows changes it did not
    // make itself. The row is enabled again and the gap of 31 returns.
    model->setEdgeToEdgeWindows(false); // and back, from elsewhere
    EXPECT_FALSE(get<QCheckBox>("edge-to-edge-windows")->isChecked());
    EXPECT_TRUE(get("window-gap-row")->isEnabled());
    EXPECT_EQ(text("window-gap-value"), "31 px");
}

TEST_F(Settings, ThreeColumnsDisablesTheRatioButKeepsIt) {
    // The model is made and given its ratio before the window exists, so the page has to pick up a
    // value that is already there.
    makeModel().setSelectedRatio(SplitRatio::leading);
    showSettings();
    auto* layout = get<QComboBox>("default-layout");
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits it to
    // act as the user.
    emit layout->activated(2);
    EXPECT_EQ(model->selectedLayout(), SplitLayout::threeColumns);
    auto* ratio = get<QComboBox>("default-ratio");
    EXPECT_FALSE(ratio->isEnabled());
    // A disabled box still shows the ratio, and the model still holds it, so going back to two
    // columns need not lose the choice.
    EXPECT_EQ(ratio->currentText(), "60 / 40");
    EXPECT_EQ(model->selectedRatio(), SplitRatio::leading);
}

TEST_F(Settings, TogglesWriteTheModel) {
    showSettings();
    // Pairs each check box with the model's getter for the same setting. A new toggle can be
    // covered by adding one line.
    const struct {
        const char* name;
        bool (AppModel::*read)() const;
    } cases[] = {
        {"bring-split-windows-forward", &AppModel::bringArrangedWindowsForward},
        {"full-screen-single-window", &AppModel::fullScreenForSingleWindow},
        {"hide-other-apps-after-splitting", &AppModel::hideOtherApplicationsAfterSplit},
        {"suggest-frequent-splits", &AppModel::suggestionsEnabled},
    };
    for (const auto& c : cases) {
        // The starting value is read from the model, so the test holds whichever way a setting
        // defaults. The box must first agree with it, and one click must then turn it over.
        const bool before = (model.get()->*c.read)();
        EXPECT_EQ(get<QCheckBox>(c.name)->isChecked(), before) << c.name;
        click(get(c.name));
        EXPECT_EQ((model.get()->*c.read)(), !before) << c.name;
    }
}

TEST_F(Settings, ShowingRereadsWindowControlAndLogin) {
    client.available = false;
    // The model learns here that window control is missing. The client is made available
    // afterwards without telling the model, so "Allowed" below can only come from the reread when
    // the window is shown.
    makeModel().refreshWindows();
    client.available = true;
    loginService.currentStatus = LoginItemStatus::enabled;
    // Before the window is shown nobody has asked for the login status, although the service
    // already has it enabled.
    EXPECT_EQ(launchAtLogin.statusText(), "Checking…");
    showSettings();
    EXPECT_EQ(text("window-control-status"), "Allowed");
    EXPECT_EQ(textColor("window-control-status"), successGreen(settingsView->palette()));
    EXPECT_EQ(text("launch-at-login-status"), "On");
    EXPECT_TRUE(get<QCheckBox>("launch-at-login")->isChecked());
    click(get("open-help"));
    EXPECT_EQ(helpPagesOpened, 1);
}

TEST_F(Settings, WithoutWindowControlTheDesktopsReasonIsShownUntilItComes) {
    client.available = false;
    client.unavailable = "Turn on the extension for this Shell.";
    makeModel().refreshWindows();
    showSettings();
    EXPECT_EQ(text("window-control-status"), "Not allowed");
    // The reason has a label of its own under the status; it must be visible and not merely hold
    // the text.
    EXPECT_TRUE(get("window-control-reason")->isVisible());
    EXPECT_EQ(text("window-control-reason"), "Turn on the extension for this Shell.");

    // Another reason while it is still missing.
    client.unavailable = "Log out and back in.";
    // The status stays "Not allowed" here and only the reason differs, so a page that reacted to
    // the status alone would keep the old text.
    model->refreshWindows();
    EXPECT_EQ(text("window-control-reason"), "Log out and back in.");

    client.available = true;
    // The reason goes together with the return of window control, and the label for it must then
    // be hidden.
    client.unavailable.clear();
    model->refreshWindows();
    EXPECT_EQ(text("window-control-status"), "Allowed");
    EXPECT_FALSE(get("window-control-reason")->isVisible());
}

TEST_F(Settings, LaunchAtLoginShowsWhatTheSystemDidAndFailures) {
    showSettings();
    EXPECT_EQ(text("launch-at-login-status"), "Off");

    click(get("launch-at-login"));
    EXPECT_TRUE(get<QCheckBox>("launch-at-login")->isChecked());
    EXPECT_EQ(text("launch-at-login-status"), "On");

    // From here on removing the entry fails. The click would untick the box, but the box has to
    // show what the system holds, so it stays ticked and the error appears beneath it.
    loginService.unregisterFailure = "Could not remove the entry: Permission denied";
    click(get("launch-at-login"));
    EXPECT_TRUE(get<QCheckBox>("launch-at-login")->isChecked()); // what the system kept
    EXPECT_EQ(text("launch-at-login-error"), "Could not remove the entry: Permission denied");
    EXPECT_TRUE(get("launch-at-login-error")->isVisible());
    EXPECT_EQ(textColor("launch-at-login-error"), errorRed(settingsView->palette()));

    // With the failure gone the same click succeeds, and the old error must vanish with it.
    loginService.unregisterFailure.reset();
    click(get("launch-at-login"));
    EXPECT_FALSE(get<QCheckBox>("launch-at-login")->isChecked());
    EXPECT_FALSE(get("launch-at-login-error")->isVisible());
    EXPECT_EQ(text("launch-at-login-status"), "Off");
}

TEST_F(Settings, ResettingSuggestionsAsksFirst) {
    showSettings();
    // Cancelling must write nothing to the history and confirming must write it exactly once.
    const struct {
        const char* button;
        int resets;
    } cases[] = {{"cancel-reset-learned-suggestions", 0}, {"confirm-reset-learned-suggestions", 1}};
    for (const auto& c : cases) {
        // Only the difference counts, so writes made while the fixture was set up do not disturb
        // the result.
        const int writesBefore = history.writeCount();
        click(get("reset-learned-suggestions"));
        // Guards the pointer taken on the next line, which is dereferenced at once.
        ASSERT_TRUE(settingsView->showingResetSuggestionsConfirmation());
        QMessageBox* box = settingsView->generalPage()->resetConfirmation();
        EXPECT_EQ(box->text(), "Reset learned suggestions?");
        EXPECT_EQ(box->informativeText(),
                  "Quadrel will forget frequently used combinations. Saved splits are not "
                  "removed.");
        click(box->findChild<QPushButton*>(c.button));
        // The box may need the event loop to close. Waiting for it keeps the second round from
        // meeting the first round's box.
        EXPECT_TRUE(
            waitUntil([&] { return !settingsView->showingResetSuggestionsConfirmation(); }));
        EXPECT_EQ(history.writeCount() - writesBefore, c.resets) << c.button;
    }
    // Confirming is the last case, so this is the message it left.
    EXPECT_EQ(model->statusMessage(), "Learned suggestions reset.");
}

TEST_F(Settings, WhereTheDesktopBindsKeysTheShortcutsTabSaysHowInsteadOfRecording) {
    // A note that is not empty is what turns the tab from recording fields to instructions. It is
    // set before the window is shown.
    shortcuts.note = "Shortcuts are set in sway's own configuration (~/.config/sway/config).\n\n"
                     "bindsym $mod+Ctrl+p exec quadrel --open-picker";
    showSettings();
    settingsView->tabs()->setCurrentIndex(1);
    EXPECT_EQ(text("desktop-binding-note"), shortcuts.note);
    EXPECT_TRUE(get("desktop-binding-note")->isVisible());
    // Searches for the type without a name, so a recording field for any action would make this
    // fail.
    EXPECT_EQ(settingsView->findChild<QKeySequenceEdit*>(), nullptr);
}

TEST_F(Settings, ShortcutRowsBindClearAndReportWhatCannotBeUsed) {
    shortcuts.bindings["quickSplit"] = "Ctrl+Alt+Q";
    showSettings();
    settingsView->tabs()->setCurrentIndex(1);
    auto* openPicker = get<QKeySequenceEdit>("shortcut-openPicker");
    auto* quickSplit = get<QKeySequenceEdit>("shortcut-quickSplit");
    EXPECT_TRUE(openPicker->keySequence().isEmpty());
    EXPECT_EQ(quickSplit->keySequence().toString(QKeySequence::PortableText), "Ctrl+Alt+Q");

    // Stands in for a user's recording: setKeySequence changes the field but does not emit
    // editingFinished, which is what the row acts on.
    const auto record = [&](QKeySequenceEdit* edit, const QKeySequence& keys) {
        edit->setKeySequence(keys);
        emit edit->editingFinished();
    };
    record(openPicker, QKeySequence("Ctrl+Alt+P"));
    EXPECT_EQ(shortcuts.binding("openPicker"), "Ctrl+Alt+P");
    EXPECT_FALSE(get("shortcut-error-openPicker")->isVisible());

    // Set only after Ctrl+Alt+P was bound, so that the refusals below have a working shortcut to
    // fall back to.
    shortcuts.heldElsewhere = {"Ctrl+Alt+T"};
    const struct {
        QKeySequence keys;
        const char* error;
    } refused[] = {
        {QKeySequence("Ctrl+Alt+T"), "Another program already uses this shortcut."},
        {QKeySequence(Qt::ControlModifier | Qt::Key_Control),
         "Use one key together with modifiers, such as Ctrl+Alt+S."},
    };
    // Each refused recording must leave three things behind: the old binding, the old keys in the
    // field and its own error in red. The second case holds Control alone, with no key to go with
    // it.
    for (const auto& c : refused) {
        record(openPicker, c.keys);
        EXPECT_EQ(shortcuts.binding("openPicker"), "Ctrl+Alt+P") << c.error;
        EXPECT_EQ(openPicker->keySequence().toString(QKeySequence::PortableText), "Ctrl+Alt+P");
        EXPECT_EQ(text("shortcut-error-openPicker"), c.error);
        EXPECT_TRUE(get("shortcut-error-openPicker")->isVisible());
        EXPECT_EQ(textColor("shortcut-error-openPicker"), errorRed(settingsView->palette()));
    }

    // Clearing stores an empty string as the binding and empties the field.
    click(get("clear-shortcut-quickSplit"));
    EXPECT_EQ(shortcuts.binding("quickSplit"), "");
    EXPECT_TRUE(quickSplit->keySequence().isEmpty());
}

TEST_F(Settings, AShortcutTheDesktopAnswersLaterStaysInTheFieldUntilTheAnswerComes) {
    shortcuts.bindings["openPicker"] = "Ctrl+Alt+P";
    shortcuts.heldElsewhere = {"Ctrl+Alt+T"};
    showSettings();
    settingsView->tabs()->setCurrentIndex(1);
    auto* openPicker = get<QKeySequenceEdit>("shortcut-openPicker");
    const auto shown = [&] {
        return openPicker->keySequence().toString(QKeySequence::PortableText);
    };
    // The refused case comes first, so the accepted one also proves that an earlier error is taken
    // away.
    const struct {
        QString recorded;
        QString bound;
        QString error;
    } cases[] = {
        {"Ctrl+Alt+T", "Ctrl+Alt+P", "Another program already uses this shortcut."},
        {"Ctrl+Alt+R", "Ctrl+Alt+R", ""},
    };
    for (const auto& c : cases) {
        shortcuts.answerLater = true;
        openPicker->setKeySequence(QKeySequence(c.recorded));
        emit openPicker->editingFinished();
        // While the answer is pending the field keeps what was recorded and shows no error, even
        // for keys that will be refused.
        EXPECT_EQ(shown(), c.recorded);
        EXPECT_FALSE(get("shortcut-error-openPicker")->isVisible()) << c.recorded.toStdString();

        // Delivers the pending answer. Ctrl+Alt+T is held elsewhere, so binding and field return
        // to Ctrl+Alt+P with an error; Ctrl+Alt+R is free, so both take it and the error text is
        // empty.
        shortcuts.answerAsked();
        EXPECT_EQ(shortcuts.binding("openPicker"), c.bound);
        EXPECT_EQ(shown(), c.bound);
        EXPECT_EQ(text("shortcut-error-openPicker"), c.error);
        EXPECT_EQ(get("shortcut-error-openPicker")->isVisible(), !c.error.isEmpty());
    }
}

TEST_F(Settings, EscapeCancelsARecordingAndABareKeyIsNeverBound) {
    shortcuts.bindings["openPicker"] = "Ctrl+Alt+P";
    shortcuts.bindings["quickSplit"] = "Esc"; // from a settings file of an earlier version
    showSettings();
    settingsView->tabs()->setCurrentIndex(1);
    auto* openPicker = get<QKeySequenceEdit>("shortcut-openPicker");
    const auto shown = [&] {
        return openPicker->keySequence().toString(QKeySequence::PortableText);
    };

    // Recorded, then Escape to leave the field: the recording stays, Escape is not bound.
    openPicker->setFocus();
    QTest::keyClick(openPicker, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    // QKeySequenceEdit waits a moment after the last key for a further one before it finishes, so
    // the binding arrives only later.
    ASSERT_TRUE(waitUntil([&] { return shortcuts.binding("openPicker") == "Ctrl+Alt+O"; }));
    QTest::keyClick(openPicker, Qt::Key_Escape);
    EXPECT_EQ(shortcuts.binding("openPicker"), "Ctrl+Alt+O");
    EXPECT_EQ(shown(), "Ctrl+Alt+O");
    EXPECT_FALSE(openPicker->hasFocus());

    // Escape halfway through a recording drops what was typed.
    openPicker->setFocus();
    // Escape follows at once, inside that waiting time, so this recording is not yet finished when
    // it is dropped.
    QTest::keyClick(openPicker, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(openPicker, Qt::Key_Escape);
    EXPECT_EQ(shown(), "Ctrl+Alt+O");
    // Gives events still queued a chance to bind the dropped keys before the next checks rule that
    // out.
    QCoreApplication::processEvents();
    EXPECT_EQ(shortcuts.binding("openPicker"), "Ctrl+Alt+O");
    // An unchanged binding could also mean that the keys were asked for and refused. The list of
    // requests shows they were not asked for at all.
    EXPECT_FALSE(shortcuts.requests.contains("openPicker=Ctrl+Alt+K"));

    // A key every program uses needs a modifier; function and media keys do not.
    const struct {
        QKeySequence keys;
        QString bound;
        QString note;
    } cases[] = {
        {QKeySequence(Qt::Key_A), "Ctrl+Alt+O", "Use Ctrl, Alt, Shift or Super with this key."},
        {QKeySequence(Qt::Key_Space), "Ctrl+Alt+O", "Use Ctrl, Alt, Shift or Super with this key."},
        {QKeySequence(Qt::Key_Return), "Ctrl+Alt+O",
         "Use Ctrl, Alt, Shift or Super with this key."},
        {QKeySequence(Qt::Key_F9), "F9", ""},
        {QKeySequence(Qt::Key_MediaPlay), "Media Play", ""},
        {QKeySequence(Qt::ShiftModifier | Qt::Key_Space), "Shift+Space", ""},
    };
    for (const auto& c : cases) {
        // A refused key must leave the binding as it was just before. For A the note is set, so
        // Ctrl+Alt+O is expected to stay; for F9 the note is empty, so F9 itself is expected.
        const QString before = shortcuts.binding("openPicker");
        openPicker->setKeySequence(c.keys);
        emit openPicker->editingFinished();
        EXPECT_EQ(shortcuts.binding("openPicker"), c.note.isEmpty() ? c.bound : before)
            << c.bound.toStdString();
        EXPECT_EQ(text("shortcut-error-openPicker"), c.note) << c.bound.toStdString();
        EXPECT_EQ(get("shortcut-error-openPicker")->isVisible(), !c.note.isEmpty());
    }

    // The bare key stored earlier is shown with the reason it is not in use.
    EXPECT_EQ(get<QKeySequenceEdit>("shortcut-quickSplit")->keySequence(),
              QKeySequence(Qt::Key_Escape));
    // This row has not been touched since the window was shown, so the message comes from the
    // stored binding and not from a recording.
    EXPECT_EQ(text("shortcut-error-quickSplit"),
              "This shortcut is not in use. Use Ctrl, Alt, Shift or Super with this key.");
    EXPECT_TRUE(get("shortcut-error-quickSplit")->isVisible());
}

} // namespace quadrel::test
