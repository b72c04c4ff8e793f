/*
 * Drives X11GlobalShortcuts against a private X server: bindings are made through its interface,
 * keys are pressed with xdotool, and a spy collects the released signals. Answers arrive
 * asynchronously, so bind() and settled() run the event loop until nothing is pending, and
 * releasedAfterSettling() makes a round trip before it reads the spy, so an empty result means
 * that nothing fired, not that nothing has arrived yet. OtherProgram is a second client of the
 * same server; it takes keys away from the shortcuts and probes which ones they hold. The last
 * test uses a display without a server to check what is decided without a desktop.
 */
#include "TestDesktop.h"

#include "platform/x11/X11GlobalShortcuts.h"
#include "support/TemporarySettings.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#define XK_MISCELLANY
#include <X11/keysymdef.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quadrel {
namespace {

using namespace std::chrono_literals;
using Result = GlobalShortcuts::BindingResult;
using Released = std::vector<std::string>;

const QString openPicker = QStringLiteral("openPicker");
const QString quickSplit = QStringLiteral("quickSplit");
const QString repeatLastSplit = QStringLiteral("repeatLastSplit");

constexpr std::uint16_t controlMask = XCB_MOD_MASK_CONTROL;
constexpr std::uint16_t numLockMask = XCB_MOD_MASK_2; // where Xvfb's keymap puts it
// An X key grab matches the modifier state exactly, locks included. A shortcut that should work
// whatever the locks are needs one grab for each of these four states.
const std::vector<std::uint16_t> lockStates{0, XCB_MOD_MASK_LOCK, numLockMask,
                                            XCB_MOD_MASK_LOCK | numLockMask};

/// Asks for a binding and waits for the desktop's answer.
Result bind(GlobalShortcuts& shortcuts, const QString& identifier, const QString& sequence) {
    // The spy exists before the request, so an answer given during the call is not lost.
    QSignalSpy answers(&shortcuts, &GlobalShortcuts::bindingAnswered);
    const Result result = shortcuts.setBinding(identifier, sequence);
    if (result != Result::pending)
        return result;
    // A timeout returns pending, which fails a test expecting any real outcome. The first answer
    // to arrive ends the wait, so no other request should be outstanding.
    if (answers.isEmpty() && !answers.wait(10000))
        return Result::pending;
    // The third argument of the signal carries the result.
    return answers.constLast().at(2).value<Result>();
}

/// Waits until the desktop has answered for every stored binding.
bool settled(const GlobalShortcuts& shortcuts) {
    const auto answered = [&] {
        return std::ranges::none_of(GlobalShortcuts::identifiers(), [&](const QString& identifier) {
            return shortcuts.state(identifier) == Result::pending;
        });
    };
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!answered() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // Asked once more, so an answer handled in the last pass before the deadline still counts.
    return answered();
}

/// Another program on the same display, grabbing keys on its own connection.
class OtherProgram {
public:
    // The member order matters: m_connection is declared before m_symbols and so is ready when the
    // symbol table is built on it.
    explicit OtherProgram(const QByteArray& display)
        : m_connection(xcb_connect(display.constData(), nullptr))
        , m_symbols(xcb_key_symbols_alloc(m_connection)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    // The table goes before the connection it was built on. Closing the connection also makes the
    // server drop whatever keys this client still holds.
    ~OtherProgram() {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }

    // Several keys may make the same symbol; the first one is used, and 0 means that no key makes
    // it. The returned array belongs to the caller, hence the free.
    xcb_keycode_t keycode(xcb_keysym_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        const xcb_keycode_t first = codes ? codes[0] : 0;
        std::free(codes);
        return first;
    }

    /// Grabs the key with exactly these modifiers; whether the server allowed it.
    bool grab(xcb_keysym_t keysym, std::uint16_t modifiers) {
        // The checked request waits for the server's verdict. A key held by another client comes
        // back as an error, and no error means the grab is in place.
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 0, m_root, modifiers, keycode(keysym),
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

    /// Whether nobody else holds the key under any of the lock states: each
    /// grab is tried, then given back.
    bool canGrabEvery(xcb_keysym_t keysym, std::uint16_t modifiers,
                      const std::vector<std::uint16_t>& locks) {
        // Goes on after a refusal, so all the states are tried. With {0, Caps Lock} and only the
        // second one taken, the first is grabbed and released, the second is refused, and the
        // result is false.
        bool all = true;
        for (std::uint16_t lock : locks) {
            if (grab(keysym, modifiers | lock))
                xcb_ungrab_key(m_connection, keycode(keysym), m_root, modifiers | lock);
            else
                all = false;
        }
        // The releases are only buffered until now. Without the flush this client could go on
        // holding the keys and block the shortcuts under test.
        xcb_flush(m_connection);
        return all;
    }

    /// The modifier and lock state of the keyboard now.
    std::uint16_t keyboardState() {
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
        // Without a reply the state reads as 0, as if nothing were pressed or locked.
        const std::uint16_t mask = reply ? reply->mask : 0;
        std::free(reply);
        return mask;
    }

private:
    xcb_connection_t* m_connection;
    xcb_key_symbols_t* m_symbols;
    xcb_window_t m_root = 0;
};

// Each test keeps the object from start() in a local variable while `current` points to it, so
// roundTrip() may be called only while that variable is alive.
class GlobalShortcutsOverX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    }

    // Stored bindings have to be written to the settings before this call to be met at startup.
    // The spy is attached before the event loop runs, so no release is missed. A function that
    // returns a value cannot use ASSERT, hence the EXPECT.
    std::unique_ptr<X11GlobalShortcuts> start() {
        auto shortcuts =
            std::make_unique<X11GlobalShortcuts>(settings.settings(), desktop.display());
        spy = std::make_unique<QSignalSpy>(shortcuts.get(), &GlobalShortcuts::released);
        current = shortcuts.get();
        EXPECT_TRUE(settled(*shortcuts));
        return shortcuts;
    }

    // A failed ASSERT here leaves only this helper; the calling test goes on and is marked as
    // failed.
    void xdotool(const QStringList& arguments) {
        ASSERT_EQ(desktop.run(QStringLiteral("xdotool"), arguments), 0)
            << arguments.join(' ').toStdString();
    }

    /// Handles everything the X server sent the shortcuts before now. A grab
    /// is answered only after the events sent before it, so taking and giving
    /// back a combination no test presses (on an action without a binding)
    /// is a round trip on the shortcuts' own connection; what it read on the
    /// way is told before the answer.
    void roundTrip() {
        // Needs at least one of the three actions to be without a binding, and borrows that action
        // for the length of the trip.
        ASSERT_NE(current, nullptr);
        const auto unbound = std::find_if(
            std::begin(allActions), std::end(allActions),
            [&](const QString& identifier) { return current->binding(identifier).isEmpty(); });
        ASSERT_NE(unbound, std::end(allActions)) << "no action is free for the round trip";
        ASSERT_EQ(bind(*current, *unbound, QStringLiteral("Ctrl+Alt+Shift+F12")), Result::bound);
        // Frees the borrowed action again, so that the next round trip finds one.
        current->setBinding(*unbound, QString());
    }

    /// The identifiers released so far, once the events sent before now are handled.
    std::vector<std::string> releasedAfterSettling() {
        // The spy keeps everything since start(), so tests that check several steps clear it in
        // between.
        roundTrip();
        std::vector<std::string> identifiers;
        for (const QList<QVariant>& arguments : std::as_const(*spy))
            identifiers.push_back(arguments.at(0).toString().toStdString());
        return identifiers;
    }

    static inline const QString allActions[] = {openPicker, quickSplit, repeatLastSplit};

    // The display and the settings belong to the fixture, so they outlive the shortcuts object
    // that a test holds locally.
    test::TestDesktop desktop{false};
    test::TemporarySettings settings;
    std::unique_ptr<QSignalSpy> spy;
    X11GlobalShortcuts* current = nullptr;
};

// Walks one object through the life of a binding: a stored one, an unbound key, a new one, a long
// hold, and near misses on the same key.
TEST_F(GlobalShortcutsOverX11, aPressOrAHoldFiresOnceOnRelease) {
    settings.settings().setValue(QStringLiteral("shortcuts/quickSplit"),
                                 QStringLiteral("Ctrl+Alt+P"));
    auto shortcuts = start();
    EXPECT_EQ(shortcuts->state(quickSplit), Result::bound);

    // Nothing bound to it: nothing fires.
    xdotool({"key", "ctrl+F9"});
    EXPECT_EQ(releasedAfterSettling(), Released{});

    // Typed in lower case on purpose: the binding reads back in its normalised spelling, and the
    // settings hold that form too.
    EXPECT_EQ(bind(*shortcuts, openPicker, QStringLiteral("ctrl+f9")), Result::bound);
    EXPECT_EQ(shortcuts->binding(openPicker), QStringLiteral("Ctrl+F9"));
    xdotool({"key", "ctrl+F9"});
    EXPECT_EQ(releasedAfterSettling(), Released{openPicker.toStdString()});

    // Held well past the server's auto-repeat delay: still once, when let go.
    spy->clear();
    // The key stays down after xdotool exits. X reports auto-repeat as further release and press
    // events, so a long hold could be mistaken for many short presses.
    xdotool({"keydown", "ctrl+F9", "sleep", "0.5"});
    EXPECT_EQ(releasedAfterSettling(), Released{}) << "fired before the key was released";
    xdotool({"sleep", "1", "keyup", "ctrl+F9"});
    EXPECT_EQ(releasedAfterSettling(), Released{openPicker.toStdString()});

    spy->clear();
    // Of the three presses only Ctrl+Alt+P is bound. The other two use the key of Ctrl+F9 with one
    // modifier too few and one too many, and must not fire.
    xdotool({"key", "ctrl+alt+p", "F9", "ctrl+shift+F9"});
    EXPECT_EQ(releasedAfterSettling(), Released{quickSplit.toStdString()});
    EXPECT_EQ(settings.reopened()->value("shortcuts/openPicker").toString(), "Ctrl+F9");
}

TEST_F(GlobalShortcutsOverX11, firesWithCapsLockAndNumLockOn) {
    auto shortcuts = start();
    ASSERT_EQ(bind(*shortcuts, repeatLastSplit, QStringLiteral("Ctrl+F9")), Result::bound);
    OtherProgram probe(desktop.display());
    xdotool({"key", "Num_Lock", "Caps_Lock"});
    // Makes sure both locks are really on; otherwise the press below would repeat the plain case
    // and prove nothing.
    ASSERT_EQ(probe.keyboardState() & (numLockMask | XCB_MOD_MASK_LOCK),
              numLockMask | XCB_MOD_MASK_LOCK);
    xdotool({"key", "ctrl+F9"});
    EXPECT_EQ(releasedAfterSettling(), Released{repeatLastSplit.toStdString()});
}

TEST_F(GlobalShortcutsOverX11, aCombinationHeldByAnotherProgramKeepsThePreviousAndGrabsNothing) {
    auto shortcuts = start();
    ASSERT_EQ(bind(*shortcuts, openPicker, QStringLiteral("Ctrl+F9")), Result::bound);
    // Created after the first binding, so the count covers the failed attempt alone.
    QSignalSpy changes(shortcuts.get(), &GlobalShortcuts::bindingChanged);

    // The other program holds only the Num Lock variant, so our first grabs
    // succeed before one fails: they must all be given back.
    OtherProgram other(desktop.display());
    ASSERT_TRUE(other.grab(XK_F10, controlMask | numLockMask));
    EXPECT_EQ(bind(*shortcuts, openPicker, QStringLiteral("Ctrl+F10")),
              Result::heldByAnotherProgram);
    EXPECT_EQ(shortcuts->binding(openPicker), QStringLiteral("Ctrl+F9"));
    // The state describes the binding that was kept, not the attempt that failed.
    EXPECT_EQ(shortcuts->state(openPicker), Result::bound);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(settings.reopened()->value("shortcuts/openPicker").toString(), "Ctrl+F9");

    OtherProgram probe(desktop.display());
    // Leaves out the plain Num Lock state, which `other` still holds itself. The remaining three
    // must be free again.
    EXPECT_TRUE(probe.canGrabEvery(XK_F10, controlMask,
                                   {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_LOCK | numLockMask}));
    xdotool({"key", "ctrl+F9"});
    EXPECT_EQ(releasedAfterSettling(), Released{openPicker.toStdString()});
}

TEST_F(GlobalShortcutsOverX11, aStoredCombinationHeldAtStartStaysStoredAndIsReported) {
    OtherProgram other(desktop.display());
    // Taken before the shortcuts start, so they meet the conflict while reading their settings.
    // Losing one lock state out of four is enough to fail the whole binding.
    ASSERT_TRUE(other.grab(XK_F11, controlMask));
    settings.settings().setValue(QStringLiteral("shortcuts/quickSplit"),
                                 QStringLiteral("Ctrl+F11"));
    auto shortcuts = start();
    EXPECT_EQ(shortcuts->binding(quickSplit), QStringLiteral("Ctrl+F11"));
    EXPECT_EQ(shortcuts->state(quickSplit), Result::heldByAnotherProgram);
    // An action with nothing stored reports bound, not an error, and the conflict of another
    // action does not affect it.
    EXPECT_EQ(shortcuts->state(openPicker), Result::bound);
    EXPECT_EQ(settings.reopened()->value("shortcuts/quickSplit").toString(), "Ctrl+F11");
}

TEST_F(GlobalShortcutsOverX11, aStoredBareKeyStaysStoredButIsNeverTaken) {
    // What an earlier version let a person record.
    settings.settings().setValue(QStringLiteral("shortcuts/openPicker"), QStringLiteral("Esc"));
    settings.settings().setValue(QStringLiteral("shortcuts/quickSplit"), QStringLiteral("F9"));
    auto shortcuts = start();
    EXPECT_EQ(shortcuts->binding(openPicker), QStringLiteral("Esc"));
    EXPECT_EQ(shortcuts->state(openPicker), Result::needsModifier);
    EXPECT_EQ(shortcuts->state(quickSplit), Result::bound);

    OtherProgram other(desktop.display());
    // Escape can be grabbed in each lock state, so the shortcuts never took it. F9 is refused in
    // at least one, so they hold it: a function key needs no modifier.
    EXPECT_TRUE(other.canGrabEvery(XK_Escape, 0, lockStates));
    EXPECT_FALSE(other.canGrabEvery(XK_F9, 0, lockStates));
    EXPECT_EQ(settings.reopened()->value("shortcuts/openPicker").toString(), "Esc");
}

TEST_F(GlobalShortcutsOverX11, clearingGivesTheKeysBack) {
    auto shortcuts = start();
    ASSERT_EQ(bind(*shortcuts, quickSplit, QStringLiteral("Ctrl+F9")), Result::bound);
    // Clearing counts as a successful binding. The entry is then removed from the settings rather
    // than stored as an empty text.
    EXPECT_EQ(bind(*shortcuts, quickSplit, QString()), Result::bound);
    EXPECT_EQ(shortcuts->binding(quickSplit), QString());
    EXPECT_FALSE(settings.reopened()->contains("shortcuts/quickSplit"));

    // Given back on the grabbing thread, a moment after the answer.
    OtherProgram probe(desktop.display());
    EXPECT_TRUE(
        test::eventually([&] { return probe.canGrabEvery(XK_F9, controlMask, lockStates); }));
    xdotool({"key", "ctrl+F9"});
    EXPECT_EQ(releasedAfterSettling(), Released{});
}

TEST_F(GlobalShortcutsOverX11, aBindingClearedBeforeTheDesktopAnswersStaysCleared) {
    auto shortcuts = start();
    // Calls setBinding() directly because bind() would wait for the answer. The clearing has to
    // arrive while the first request is still open, so that its late answer finds the binding
    // already withdrawn.
    EXPECT_EQ(shortcuts->setBinding(openPicker, QStringLiteral("Ctrl+F9")), Result::pending);
    EXPECT_EQ(shortcuts->setBinding(openPicker, QString()), Result::bound);
    roundTrip(); // asked after both: answered after them
    EXPECT_EQ(shortcuts->binding(openPicker), QString());
    EXPECT_EQ(shortcuts->state(openPicker), Result::bound);
    EXPECT_FALSE(settings.reopened()->contains("shortcuts/openPicker"));
    OtherProgram probe(desktop.display());
    EXPECT_TRUE(probe.canGrabEvery(XK_F9, controlMask, lockStates));
}

TEST_F(GlobalShortcutsOverX11, aCombinationMovesFromOneActionToAnother) {
    auto shortcuts = start();
    ASSERT_EQ(bind(*shortcuts, openPicker, QStringLiteral("Ctrl+F9")), Result::bound);
    // Counts from here on, so the two changes are openPicker losing the combination and quickSplit
    // gaining it.
    QSignalSpy changes(shortcuts.get(), &GlobalShortcuts::bindingChanged);
    EXPECT_EQ(bind(*shortcuts, quickSplit, QStringLiteral("Ctrl+F9")), Result::bound);
    EXPECT_EQ(shortcuts->binding(openPicker), QString());
    EXPECT_EQ(changes.count(), 2);
    xdotool({"key", "ctrl+F9"});
    EXPECT_EQ(releasedAfterSettling(), Released{quickSplit.toStdString()});
}

// Both spellings lead to the same key with Ctrl and Shift. Releasing the old grab after taking the
// new one would leave the key free although the binding reads as bound, and only a real press
// shows that.
TEST_F(GlobalShortcutsOverX11, rebindingToAnotherNameOfTheSameKeyKeepsItGrabbed) {
    auto shortcuts = start();
    ASSERT_EQ(bind(*shortcuts, openPicker, QStringLiteral("Ctrl+Shift+1")), Result::bound);
    // On a US keyboard "!" is Shift with the key of "1".
    ASSERT_EQ(bind(*shortcuts, openPicker, QStringLiteral("Ctrl+!")), Result::bound);
    xdotool({"key", "ctrl+shift+1"});
    EXPECT_EQ(releasedAfterSettling(), Released{openPicker.toStdString()});
}

TEST_F(GlobalShortcutsOverX11, followsTheKeyWhenTheKeyboardMappingChanges) {
    auto shortcuts = start();
    ASSERT_EQ(bind(*shortcuts, openPicker, QStringLiteral("Ctrl+F9")), Result::bound);
    OtherProgram probe(desktop.display());
    // Read before the change, because the command below has to name the key that made F9 until
    // now.
    const xcb_keycode_t before = probe.keycode(XK_F9);
    // F9 moves to a key of its own; the old key makes nothing.
    ASSERT_EQ(desktop.run("xmodmap", {"-e", "keycode 250 = F9", "-e",
                                      QStringLiteral("keycode %1 = NoSymbol").arg(before)}),
              0);
    roundTrip(); // the new keyboard mapping is read and the key grabbed again
    xdotool({"key", "ctrl+F9"});
    EXPECT_EQ(releasedAfterSettling(), Released{openPicker.toStdString()});
    // Still bound without anyone having asked for the binding again.
    EXPECT_EQ(shortcuts->state(openPicker), Result::bound);
}

TEST(GlobalShortcutsWithoutDisplay, keepTheStoredBindingsAndSayWhy) {
    test::TemporarySettings settings;
    settings.settings().setValue(QStringLiteral("shortcuts/openPicker"), QStringLiteral("Ctrl+F9"));
    X11GlobalShortcuts shortcuts(settings.settings(), QByteArrayLiteral(":4095"));
    // A failed connection also counts as an answer, so nothing stays pending for ever.
    ASSERT_TRUE(settled(shortcuts));
    EXPECT_EQ(shortcuts.binding(openPicker), QStringLiteral("Ctrl+F9"));
    EXPECT_EQ(shortcuts.state(openPicker), Result::unavailable);
    // A binding that was already stored survives the missing desktop, but a new one is refused and
    // leaves the action empty.
    EXPECT_EQ(bind(shortcuts, quickSplit, QStringLiteral("Ctrl+F10")), Result::unavailable);
    EXPECT_EQ(shortcuts.binding(quickSplit), QString());

    // Checked before the desktop is asked anything.
    for (const char* sequence : {"Ctrl+Alt", "Ctrl+A, Ctrl+B", "Ctrl+NoSuchKey"})
        EXPECT_EQ(bind(shortcuts, openPicker, QString::fromUtf8(sequence)),
                  Result::needsNonModifierKey)
            << sequence;
    // None of the refused sequences (modifiers alone, two combinations in a row, an unknown key)
    // replaced the stored binding.
    EXPECT_EQ(shortcuts.binding(openPicker), QStringLiteral("Ctrl+F9"));
    // A key every program uses needs Ctrl, Alt, Shift or Super; function,
    // media and launch keys may stand alone (and here meet no desktop).
    const struct {
        QKeySequence keys;
        Result result;
    } alone[] = {
        {QKeySequence(Qt::Key_A), Result::needsModifier},
        {QKeySequence(Qt::Key_Space), Result::needsModifier},
        {QKeySequence(Qt::Key_Return), Result::needsModifier},
        {QKeySequence(Qt::Key_Escape), Result::needsModifier},
        {QKeySequence(Qt::KeypadModifier | Qt::Key_1), Result::needsModifier},
        {QKeySequence(Qt::Key_F1), Result::unavailable},
        {QKeySequence(Qt::Key_F35), Result::unavailable},
        {QKeySequence(Qt::Key_MediaPlay), Result::unavailable},
        {QKeySequence(Qt::Key_VolumeUp), Result::unavailable},
        {QKeySequence(Qt::Key_Launch0), Result::unavailable},
        {QKeySequence(Qt::Key_LaunchMail), Result::unavailable},
        {QKeySequence(Qt::ShiftModifier | Qt::Key_A), Result::unavailable},
    };
    // A row expecting unavailable passed the check of the keys and failed only for want of a
    // desktop; a row expecting needsModifier was refused by that check. The keys travel as
    // portable text, so reading that text back is exercised as well.
    for (const auto& c : alone) {
        const QString text = c.keys.toString(QKeySequence::PortableText);
        EXPECT_EQ(bind(shortcuts, openPicker, text), c.result) << text.toStdString();
    }
    EXPECT_EQ(shortcuts.binding(openPicker), QStringLiteral("Ctrl+F9"));

    // Clearing needs no desktop: it succeeds here too and removes the stored entry.
    EXPECT_EQ(bind(shortcuts, openPicker, QString()), Result::bound);
    EXPECT_FALSE(settings.reopened()->contains("shortcuts/openPicker"));
}

} // namespace
} // namespace quadrel
