#include "ViewFixture.h"

#include "ui/WindowList.h"
#include "ui/WindowRow.h"

#include <QLayout>
#include <QVBoxLayout>

namespace quadrel::test {

using namespace ui;

class PickerKeyboard : public ViewFixture {
protected:
    WindowRow* row(const WindowDescriptor& window) const {
        return find<WindowRow>(*pickerView, rowName(window));
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = focused() ? focused() : pickerView.get();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
};

TEST_F(PickerKeyboard, ArrowsMoveBetweenRowsAndStopAtTheFirst) {
    showPicker();
    EXPECT_EQ(focused(), row(editor_)); // the first row has the focus from the start
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), row(terminal2_));
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), row(terminal_));
    press(Qt::Key_Up);
    press(Qt::Key_Up); // stays on the first row
    EXPECT_EQ(focused(), row(editor_));
}

TEST_F(PickerKeyboard, SpaceTogglesTheFocusedRowAndADigitTheNthListedWindow) {
    showPicker();
    // The default choice is the editor and a terminal; Space on the editor drops it.
    ASSERT_EQ(model->selectedWindowIDs(), (QList<QUuid>{editor_.id, terminal_.id}));
    press(Qt::Key_Space);
    EXPECT_EQ(model->selectedWindowIDs(), QList<QUuid>{terminal_.id});
    EXPECT_EQ(row(terminal_)->selectionNumber(), 1);
    EXPECT_FALSE(row(editor_)->selectionNumber());

    press(Qt::Key_4); // the fourth listed window, the browser
    EXPECT_EQ(model->selectedWindowIDs(), (QList<QUuid>{terminal_.id, browser_.id}));
    EXPECT_EQ(row(browser_)->selectionNumber(), 2);
    press(Qt::Key_9); // no ninth window: nothing
    EXPECT_EQ(model->selectedWindowIDs().size(), 2);
    EXPECT_EQ(focused(), row(editor_)); // the keys never moved the focus away
}

TEST_F(PickerKeyboard, ReturnSplitsAndControlZUndoesOnlyWhatWasArranged) {
    showPicker();
    press(Qt::Key_Z, Qt::ControlModifier); // nothing to undo yet
    EXPECT_EQ(client.restoreCalls, 0);
    press(Qt::Key_Return);
    ASSERT_EQ(client.arrangeCalls.size(), 1);
    EXPECT_EQ(client.arrangeCalls.first().windowIDs, (QList<QUuid>{editor_.id, terminal_.id}));
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(client.restoreCalls, 1);
    EXPECT_EQ(focused(), row(editor_));
}

TEST_F(PickerKeyboard, KeysTypedBeforeQtCountsThePickerActiveStillAct) {
    // Under Wayland the keys may reach the picker before the compositor's
    // word that it is active has: its window's shortcuts do not take them yet.
    showPicker();
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_FALSE(pickerView->isActiveWindow());

    QTest::keyClick(row(editor_), Qt::Key_1); // the editor goes...
    QTest::keyClick(row(editor_), Qt::Key_1); // ...and comes back, last
    EXPECT_EQ(model->selectedWindowIDs(), (QList<QUuid>{terminal_.id, editor_.id}));
    QTest::keyClick(row(editor_), Qt::Key_Return);
    ASSERT_EQ(client.arrangeCalls.size(), 1);
    EXPECT_EQ(client.arrangeCalls.first().windowIDs, (QList<QUuid>{terminal_.id, editor_.id}));
    QTest::keyClick(row(editor_), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(client.restoreCalls, 1);
}

TEST_F(PickerKeyboard, TheFirstRowTakesTheFocusGivenToTheView) {
    // The panel and the tray's popup hold the view in a window of their own
    // and give the view itself the focus as they show it, before or after
    // their window is active: the keys go to the first row all the same.
    makeModel();
    const ui::CommandActions shared;
    for (const bool afterActivation : {false, true}) {
        QWidget window;
        auto* view = new SplitPickerView(*model, PickerPresentation::panel, shared);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        window.show();
        if (!afterActivation)
            view->setFocus(Qt::ActiveWindowFocusReason);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        if (afterActivation)
            view->setFocus(Qt::ActiveWindowFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(focused(), find<WindowRow>(*view, rowName(editor_)))
            << (afterActivation ? "given after activation" : "given before activation");
    }
}

TEST_F(PickerKeyboard, RefreshesUpdateRowsInPlaceAndKeepFocus) {
    showPicker();
    const QList<WindowRow*> before = pickerView->windowList()->rows();
    ASSERT_EQ(before.size(), 4);
    row(terminal2_)->setFocus(Qt::TabFocusReason);

    // Nothing changed: the same rows, the focus where it was.
    model->refreshWindows();
    EXPECT_EQ(pickerView->windowList()->rows(), before);
    EXPECT_EQ(focused(), row(terminal2_));

    // A changed title changes that row only.
    const QString browserName = row(browser_)->accessibleName();
    client.windows[1].title = "~/src";
    model->refreshWindows();
    EXPECT_EQ(pickerView->windowList()->rows(), before);
    EXPECT_EQ(row(terminal_)->accessibleName(), "Terminal, ~/src");
    EXPECT_EQ(row(browser_)->accessibleName(), browserName);
    EXPECT_EQ(focused(), row(terminal2_));

    // A new window adds one row; a reordering moves rows without rebuilding them.
    WindowDescriptor notes = window(50, "Notes", "org.example.Notes", "todo");
    client.windows = {notes, client.windows[3], client.windows[0], client.windows[1],
                      client.windows[2]};
    model->refreshWindows();
    const QList<WindowRow*> after = pickerView->windowList()->rows();
    ASSERT_EQ(after.size(), 5);
    EXPECT_EQ(after.mid(1), (QList<WindowRow*>{before[3], before[0], before[1], before[2]}));
    EXPECT_EQ(focused(), row(terminal2_));
    // Rows are laid out in the listed order.
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(pickerView->windowList()->layout()->indexOf(after[i]), i);

    // The focused window goes: its neighbour takes the focus.
    client.windows.removeLast();
    model->refreshWindows();
    EXPECT_EQ(pickerView->windowList()->rows().size(), 4);
    EXPECT_EQ(focused(), row(terminal_));
}

} // namespace quadrel::test
