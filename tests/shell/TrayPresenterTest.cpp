/*
 * Drives the tray presenter against fake windowing and screens, from its menu to the opening,
 * closing and placing of the picker popup. The fixture hands the presenter a factory that makes a
 * plain widget and records it, so the tests can count how many contents were built and see when
 * one is destroyed. Opening and closing go through the presenter's own methods, without a real
 * click on a tray icon.
 */
#include "shell/TrayPresenter.h"
#include "ShellFakes.h"
#include "shell/TrayPopup.h"
#include "ui/CommandActions.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

class TrayPresenterTest : public ::testing::Test {
protected:
    FakePanelWindowing windowing;
    FakeScreens screens;
    // A QPointer turns null when its widget is destroyed, while the entry itself stays, so the
    // list size still counts the factory calls.
    QList<QPointer<QWidget>> built;
    ui::CommandActions commands;
    // Members are built in declaration order, so the fakes and the commands passed in here must
    // stay declared above.
    TrayPresenter tray{windowing, screens, QIcon(),
                       [this] {
                           auto* content = new QWidget;
                           content->setFixedSize(420, 560);
                           built.append(content);
                           return content;
                       },
                       commands};

    TrayPresenterTest() { screens.list = twoMonitors(); }
};

} // namespace

TEST_F(TrayPresenterTest, TheMenuOffersThePickerSettingsAboutAndQuit) {
    EXPECT_EQ(tray.icon().toolTip(), "Quadrel");
    QMenu* menu = tray.icon().contextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Open Picker", "Settings…", "About Quadrel", "Quit Quadrel"}));

    // They are the shared actions, which the application carries out.
    EXPECT_EQ(menu->actions().front(), commands.action(Command::openPicker));
    EXPECT_TRUE(menu->actions().contains(commands.action(Command::quit)));
}

TEST_F(TrayPresenterTest, AClickTogglesAFreshPickerAndTheClosingClickDoesNotReopenIt) {
    tray.togglePicker();
    ASSERT_TRUE(tray.isPickerOpen());
    EXPECT_EQ(tray.popup()->content(), built.back().data());

    // The shell closes it after a split.
    tray.closePicker();
    EXPECT_FALSE(tray.isPickerOpen());
    // The click on the icon that closed the popup arrives right after: it must not reopen it.
    tray.togglePicker();
    EXPECT_FALSE(tray.isPickerOpen());

    // A later click opens a fresh one.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The predicate is retried while toggles are still ignored after the close. It stops at
        // the first one that opens the picker, since another would close it again.
        tray.togglePicker();
        return tray.isPickerOpen();
    }));
    // One content for the first opening and one for this: the ignored toggles built none.
    EXPECT_EQ(built.size(), 2);
    // Objects released with deleteLater go only when this event is delivered, so it is forced
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(built.front().isNull());
    tray.togglePicker();
    EXPECT_FALSE(tray.isPickerOpen());
}

TEST_F(TrayPresenterTest, ThePopupStaysInsideTheUsableAreaOfItsScreen) {
    tray.openPicker();
    const QRect popup = tray.popup()->frameGeometry();
    bool inside = false;
    for (const ScreenGeometry& screen : screens.list) {
        const Rect& area = screen.visibleFrame;
        // QRect::right() is left + width - 1, the last column covered, hence the strict comparison
        // on the far edges. Both edges must fit the same screen, so a popup straddling two
        // monitors fails.
        inside = inside || (popup.left() >= area.left() && popup.top() >= area.top() &&
                            popup.right() < area.right() && popup.bottom() < area.bottom());
    }
    EXPECT_TRUE(inside) << popup.x() << "," << popup.y();
}

TEST_F(TrayPresenterTest, EscapeClosesThePopupWhicheverControlHasTheFocus) {
    tray.openPicker();
    ASSERT_TRUE(pressEscapeInAList(*tray.popup(), *tray.popup()->content()));
    EXPECT_FALSE(tray.isPickerOpen());
}
