#include "shell/HotKeyService.h"
#include "model/ModelFixture.h"
#include "support/FakeGlobalShortcuts.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

class HotKeyServiceTest : public ModelFixture {
protected:
    FakeGlobalShortcuts shortcuts;
    int pickerShown = 0;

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

TEST_F(HotKeyServiceTest, EachShortcutRunsItsActionOnTheEventLoopNotInsideTheFacility) {
    client.windows = {};
    AppModel& appModel = makeModel();
    HotKeyService service(appModel, shortcuts, [this] { ++pickerShown; });

    release("openPicker");
    EXPECT_EQ(pickerShown, 0); // not yet: the facility's callback returns first
    QTRY_COMPARE_WITH_TIMEOUT(pickerShown, 1, 1000);

    release("repeatLastSplit");
    QTRY_VERIFY_WITH_TIMEOUT(appModel.statusMessage().has_value(), 1000);
    EXPECT_EQ(*appModel.statusMessage(), "There is no previous split to repeat.");

    release("quickSplit");
    QTRY_VERIFY_WITH_TIMEOUT(
        appModel.statusMessage() == "Open two resizable application windows first.", 2000);

    release("somethingElse");
    handleReleased();
    EXPECT_EQ(pickerShown, 1);
}

TEST_F(HotKeyServiceTest, APressAfterTheModelIsGoneDoesNothing) {
    HotKeyService service(makeModel(), shortcuts, [this] { ++pickerShown; });
    release("openPicker");
    model.reset();
    handleReleased();
    EXPECT_EQ(pickerShown, 0);
}
