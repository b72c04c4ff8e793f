/*
 * Checks the way from a released global shortcut to the command it stands for. The fake facility
 * emits an identifier, the service triggers the matching action in a later turn of the event loop,
 * and the model, where one is joined to the commands, carries it out. The tests therefore run the
 * event loop before they look at results.
 */
#include "shell/HotKeyService.h"
#include "model/ModelFixture.h"
#include "support/FakeGlobalShortcuts.h"
#include "ui/CommandActions.h"

#include <QAction>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

class HotKeyServiceTest : public ModelFixture {
protected:
    FakeGlobalShortcuts shortcuts;
    ui::CommandActions commands;
    /// The objectNames of the actions triggered, in order.
    QStringList triggered;

    // Listens to the action of each command in the table, so a wrongly triggered one shows up in
    // the list too.
    HotKeyServiceTest() {
        for (const CommandNames& names : commandTable()) {
            QAction* action = commands.action(names.command);
            QObject::connect(action, &QAction::triggered,
                             [this, action] { triggered << action->objectName(); });
        }
    }

    void release(const QString& identifier) { emit shortcuts.released(identifier); }

    /// Runs the event loop until what was released before has been handled:
    /// a turn queued after it has come.
    static void handleReleased() {
        bool reached = false;
        QTimer::singleShot(0, [&] { reached = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return reached; }));
    }
};

} // namespace

TEST_F(HotKeyServiceTest, EachShortcutTriggersItsCommandOnTheEventLoopNotInsideTheFacility) {
    HotKeyService service(commands, shortcuts);

    release("openPicker");
    EXPECT_TRUE(triggered.isEmpty()); // not yet: the facility's callback returns first
    QTRY_COMPARE_WITH_TIMEOUT(triggered, QStringList{"open-picker"}, 1000);

    // Released without a loop turn between them: the order must hold, and the unknown identifier
    // must trigger nothing.
    for (const char* identifier : {"repeatLastSplit", "quickSplit", "somethingElse"})
        release(identifier);
    handleReleased();
    EXPECT_EQ(triggered, (QStringList{"open-picker", "repeat-last-split", "quick-split"}));
}

TEST_F(HotKeyServiceTest, TheModelCarriesOutItsCommandsAndSaysWhatHappened) {
    // Without windows a quick split cannot start, which gives a message to wait for.
    client.windows = {};
    AppModel& appModel = makeModel();
    ui::carryOutModelCommands(commands, appModel);
    HotKeyService service(commands, shortcuts);

    release("repeatLastSplit");
    QTRY_VERIFY_WITH_TIMEOUT(appModel.statusMessage().has_value(), 1000);
    EXPECT_EQ(*appModel.statusMessage(), "There is no previous split to repeat.");

    release("quickSplit");
    // The first message is still set, so waiting for any message would end at once; this waits for
    // the new text.
    QTRY_VERIFY_WITH_TIMEOUT(
        appModel.statusMessage() == "Open two resizable application windows first.", 2000);
}

TEST_F(HotKeyServiceTest, APressAfterTheModelIsGoneDoesNothing) {
    ui::carryOutModelCommands(commands, makeModel());
    HotKeyService service(commands, shortcuts);
    release("quickSplit");
    // The model goes while the press is still queued. The action is triggered all the same, but no
    // window discovery may follow.
    model.reset();
    handleReleased();
    EXPECT_EQ(triggered, QStringList{"quick-split"});
    EXPECT_TRUE(client.discoveryCalls.isEmpty());
}
