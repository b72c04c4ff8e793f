// Global shortcuts through the desktop portal's GlobalShortcuts interface,
// against a stand-in portal on a private session bus: what is bound and how,
// a shortcut pressed running its command, the portal refusing, and a desktop
// without the interface keeping the sentence that says where to bind keys.
#include "StandInPortal.h"

#include "model/Commands.h"
#include "platform/portal/PortalGlobalShortcuts.h"
#include "shell/DesktopShortcutBindings.h"
#include "shell/HotKeyService.h"
#include "support/TemporarySettings.h"
#include "ui/CommandActions.h"
#include "ui/ShortcutRecorderRow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace quadrel;
using namespace quadrel::test;

namespace {

using Result = GlobalShortcuts::BindingResult;
using Answer = StandInPortal::Answer;

const QString fallbackNote = QStringLiteral("Bind the commands in the desktop's settings.");

class PortalShortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon";
        ASSERT_FALSE(m_bus.address().isEmpty());
    }

    /// A connection of its own: Qt keeps connections by name for the process.
    QDBusConnection connection(const QString& role) {
        static int connections = 0;
        return m_bus.connect(QStringLiteral("%1-%2").arg(role).arg(++connections));
    }

    std::unique_ptr<StandInPortal> servePortal() {
        return std::make_unique<StandInPortal>(connection("portal"));
    }

    /// Quadrel's side, once the portal said whether it binds shortcuts.
    std::unique_ptr<PortalGlobalShortcuts> start(const QString& appId = {}) {
        auto shortcuts = std::make_unique<PortalGlobalShortcuts>(
            connection("quadrel"), m_settings.settings(), fallbackNote, appId);
        QSignalSpy checked(shortcuts.get(), &PortalGlobalShortcuts::portalChecked);
        EXPECT_TRUE(checked.wait(5000));
        return shortcuts;
    }

    void store(const QString& identifier, const QString& keys) {
        m_settings.settings().setValue("shortcuts/" + identifier, keys);
    }

    PrivateSessionBus m_bus;
    TemporarySettings m_settings;
};

QStringList idsOf(const StandInPortal::Binding& binding) {
    QStringList ids;
    for (const auto& [id, properties] : binding.shortcuts)
        ids << id;
    return ids;
}

QString triggerIn(const StandInPortal::Binding& binding, const QString& id) {
    for (const auto& [shortcut, properties] : binding.shortcuts)
        if (shortcut == id)
            return properties.value("preferred_trigger").toString();
    return "absent";
}

} // namespace

TEST_F(PortalShortcuts,
       StoredBindingsAreOfferedAsPreferredTriggersAndEveryChangeBindsInANewSession) {
    const auto portal = servePortal();
    store("openPicker", "Ctrl+Alt+Left");
    store("quickSplit", "Meta+F5");
    const auto shortcuts = start();
    ASSERT_TRUE(shortcuts->usesPortal());
    EXPECT_TRUE(shortcuts->desktopBindingNote().isEmpty()); // the recorders, not the sentence

    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->bindings.size() == 1; }, 5000));
    const StandInPortal::Binding first = portal->bindings.front();
    EXPECT_EQ(idsOf(first), (QStringList{"openPicker", "quickSplit"}));
    EXPECT_EQ(triggerIn(first, "openPicker"), "CTRL+ALT+Left");
    EXPECT_EQ(triggerIn(first, "quickSplit"), "LOGO+F5");
    for (const auto& [id, properties] : first.shortcuts)
        EXPECT_FALSE(properties.value("description").toString().isEmpty()) << id.toStdString();
    EXPECT_EQ(first.session, portal->sessions.front());
    EXPECT_EQ(shortcuts->state("openPicker"), Result::bound);

    // A session binds once: a new binding opens a new one and closes the old.
    EXPECT_EQ(shortcuts->setBinding("repeatLastSplit", "Ctrl+Shift+R"), Result::bound);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->bindings.size() == 2; }, 5000));
    const StandInPortal::Binding second = portal->bindings.back();
    EXPECT_EQ(idsOf(second), (QStringList{"openPicker", "quickSplit", "repeatLastSplit"}));
    EXPECT_EQ(triggerIn(second, "repeatLastSplit"), "CTRL+SHIFT+r");
    EXPECT_NE(second.session, first.session);
    EXPECT_TRUE(QTest::qWaitFor([&] { return portal->closedSessions.contains(first.session); }));
    EXPECT_EQ(m_settings.reopened()->value("shortcuts/repeatLastSplit").toString(), "Ctrl+Shift+R");

    // The same keys move from one command to the other; clearing leaves it out.
    EXPECT_EQ(shortcuts->setBinding("quickSplit", "Ctrl+Alt+Left"), Result::bound);
    EXPECT_EQ(shortcuts->binding("openPicker"), "");
    EXPECT_EQ(shortcuts->setBinding("repeatLastSplit", ""), Result::bound);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->bindings.size() >= 3; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return idsOf(portal->bindings.back()) == QStringList{"quickSplit"}; }, 5000));
    EXPECT_EQ(triggerIn(portal->bindings.back(), "quickSplit"), "CTRL+ALT+Left");

    // What the desktop could not take is refused here, as on X11.
    EXPECT_EQ(shortcuts->setBinding("openPicker", "Ctrl"), Result::needsNonModifierKey);
    EXPECT_EQ(shortcuts->setBinding("openPicker", "A"), Result::needsModifier);
    EXPECT_EQ(shortcuts->setBinding("somethingElse", "Ctrl+A"), Result::unavailable);
}

TEST_F(PortalShortcuts, KeysAreWrittenAsTheShortcutsSpecificationNamesThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"Ctrl+Alt+Left", "CTRL+ALT+Left"},
        {"Shift+Meta+A", "SHIFT+LOGO+a"},
        {"Ctrl+F12", "CTRL+F12"},
        {"Alt+Space", "ALT+space"},
        {"Ctrl+PgDown", "CTRL+Page_Down"},
        {"Ctrl+Alt+Del", "CTRL+ALT+Delete"},
        {"Ctrl+,", "CTRL+comma"},
        // A key without a name known here: the desktop asks for one.
        {"Ctrl+\u00e9", ""},
    };
    for (const auto& [keys, trigger] : cases)
        EXPECT_EQ(PortalGlobalShortcuts::triggerOf(QString::fromUtf8(keys)), trigger) << keys;
}

TEST_F(PortalShortcuts, APressedShortcutRunsItsCommandAndNothingElseDoes) {
    const auto portal = servePortal();
    const auto shortcuts = start();
    // Nothing is bound until a person chooses keys.
    EXPECT_TRUE(portal->sessions.isEmpty());
    ui::CommandActions commands;
    HotKeyService service(commands, *shortcuts);
    QStringList triggered;
    for (const CommandNames& names : commandTable()) {
        QAction* action = commands.action(names.command);
        QObject::connect(action, &QAction::triggered,
                         [&triggered, action] { triggered << action->objectName(); });
    }

    ASSERT_EQ(shortcuts->setBinding("openPicker", "Ctrl+Alt+P"), Result::bound);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->bindings.size() == 1; }, 5000));
    const QString session = portal->sessions.back();
    portal->activate(session, "openPicker");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !triggered.isEmpty(); }, 5000));
    EXPECT_EQ(triggered, QStringList{"open-picker"});

    // Another session's, an unbound command's and an unknown shortcut are
    // not Quadrel's to run; signals come in order, so the last one pressed
    // coming through means the others were passed over.
    portal->activate("/org/freedesktop/portal/desktop/session/other/one", "openPicker");
    portal->activate(session, "quickSplit");
    portal->activate(session, "rm -rf");
    portal->activate(session, "openPicker");
    ASSERT_TRUE(QTest::qWaitFor([&] { return triggered.size() == 2; }, 5000));
    QTest::qWait(0);
    EXPECT_EQ(triggered, (QStringList{"open-picker", "open-picker"}));
}

TEST_F(PortalShortcuts, ShortcutsTheDesktopDropsAreBoundAgainAndTheSettingsSaySoMeanwhile) {
    auto portal = servePortal();
    store("openPicker", "Ctrl+Alt+P");
    const auto shortcuts = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->bindings.size() == 1; }, 5000));
    DesktopShortcutBindings bindings(*shortcuts);
    ui::ShortcutRecorderRow row(bindings, "openPicker");
    QSignalSpy released(shortcuts.get(), &GlobalShortcuts::released);
    const auto inForce = [&] {
        return shortcuts->state("openPicker") == Result::bound && row.errorLabel()->isHidden();
    };
    // What the settings said each time the shortcut went out of force (the
    // next binding may come before a wait would look).
    QList<bool> notes;
    QObject::connect(shortcuts.get(), &GlobalShortcuts::stateChanged, [&] {
        if (shortcuts->state("openPicker") == Result::interrupted)
            notes << (!row.errorLabel()->isHidden() &&
                      row.errorLabel()->text() ==
                          "This shortcut is not in use. The desktop stopped Quadrel's "
                          "shortcuts; Quadrel asks for them again.");
    });
    const auto saidNotInForce = [&] {
        return QTest::qWaitFor([&] { return !notes.isEmpty(); }, 5000) &&
               std::exchange(notes, {}) == QList<bool>{true};
    };
    const auto pressedOnce = [&](StandInPortal& desktop) {
        released.clear();
        desktop.activate(desktop.sessions.back(), "openPicker");
        return QTest::qWaitFor([&] { return released.size() == 1; }, 5000);
    };
    ASSERT_TRUE(QTest::qWaitFor(inForce, 5000));

    // The person revokes the shortcuts: not in force until bound again.
    portal->closeSession(portal->sessions.back());
    EXPECT_TRUE(saidNotInForce());
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->bindings.size() == 2; }, 10000))
        << "not bound again after the session was closed";
    EXPECT_NE(portal->bindings.back().session, portal->bindings.front().session);
    EXPECT_TRUE(QTest::qWaitFor(inForce, 5000));
    EXPECT_TRUE(pressedOnce(*portal));

    // The portal stops, and another one starts in its place.
    portal.reset();
    EXPECT_TRUE(saidNotInForce());
    portal = servePortal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->bindings.size() == 1; }, 10000))
        << "not bound again by the new portal";
    EXPECT_EQ(idsOf(portal->bindings.back()), QStringList{"openPicker"});
    EXPECT_TRUE(QTest::qWaitFor(inForce, 5000));
    EXPECT_TRUE(pressedOnce(*portal));
}

TEST_F(PortalShortcuts, ABindingThePortalRefusesStaysStoredButIsNotInForce) {
    struct Case {
        const char* what;
        Answer session;
        Answer binding;
        QStringList declined;
        Result openPicker;
        Result quickSplit;
    };
    const Case cases[] = {
        {"session refused at once",
         Answer::error,
         Answer::granted,
         {},
         Result::unavailable,
         Result::unavailable},
        {"session failed",
         Answer::failed,
         Answer::granted,
         {},
         Result::unavailable,
         Result::unavailable},
        {"binding refused at once",
         Answer::granted,
         Answer::error,
         {},
         Result::unavailable,
         Result::unavailable},
        {"binding cancelled by the person",
         Answer::granted,
         Answer::cancelled,
         {},
         Result::unavailable,
         Result::unavailable},
        {"one shortcut left out",
         Answer::granted,
         Answer::granted,
         {"quickSplit"},
         Result::bound,
         Result::unavailable},
    };
    store("openPicker", "Ctrl+Alt+P");
    store("quickSplit", "Ctrl+Alt+Q");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto portal = servePortal();
        portal->sessionAnswer = c.session;
        portal->bindingAnswer = c.binding;
        portal->declined = c.declined;
        const auto shortcuts = start();
        QSignalSpy changed(shortcuts.get(), &GlobalShortcuts::stateChanged);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return shortcuts->state("quickSplit") == Result::unavailable; }, 5000));
        EXPECT_EQ(shortcuts->state("openPicker"), c.openPicker);
        EXPECT_EQ(shortcuts->state("quickSplit"), c.quickSplit);
        EXPECT_TRUE(changed.contains(QVariantList{"quickSplit"}));
        EXPECT_EQ(shortcuts->binding("quickSplit"), "Ctrl+Alt+Q");
        EXPECT_EQ(m_settings.reopened()->value("shortcuts/quickSplit").toString(), "Ctrl+Alt+Q");
    }
}

TEST_F(PortalShortcuts, TheProgramIsNamedToEachPortalBeforeItIsAskedAnythingElse) {
    auto portal = servePortal();
    store("openPicker", "Ctrl+Alt+P");
    const auto shortcuts = start("io.github.quadrel.Quadrel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->bindings.size() == 1; }, 5000));
    EXPECT_EQ(portal->registeredAppIds, QStringList{"io.github.quadrel.Quadrel"});
    EXPECT_EQ(portal->asked.value(0), "org.freedesktop.host.portal.Registry.Register");

    // A portal that starts again knows nobody.
    portal.reset();
    portal = servePortal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->bindings.size() == 1; }, 10000));
    EXPECT_EQ(portal->registeredAppIds, QStringList{"io.github.quadrel.Quadrel"});
    EXPECT_EQ(portal->asked.value(0), "org.freedesktop.host.portal.Registry.Register");

    // A portal without the registry binds all the same.
    portal.reset();
    portal = servePortal();
    portal->offersRegistry = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return portal->bindings.size() == 1; }, 10000));
    EXPECT_TRUE(portal->registeredAppIds.isEmpty());
}

TEST_F(PortalShortcuts, ShortcutsThePortalNamesAsBoundAreInForceWhateverTheCodeSays) {
    // GNOME 48's portal answers a binding that worked with a code it never set.
    const auto portal = servePortal();
    portal->grantedBindingCode = 2;
    store("openPicker", "Ctrl+Alt+P");
    const auto shortcuts = start();
    QSignalSpy released(shortcuts.get(), &GlobalShortcuts::released);
    // The session's answer, its list and the binding's, then a press:
    // signals of one sender come in order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->responses == 3; }, 5000));
    portal->activate(portal->sessions.back(), "openPicker");
    EXPECT_TRUE(QTest::qWaitFor([&] { return released.size() == 1; }, 5000));
    EXPECT_EQ(shortcuts->state("openPicker"), Result::bound);
}

TEST_F(PortalShortcuts, ADesktopThatKeptTheShortcutsIsNotAskedToBindThemAgainAtTheNextStart) {
    struct Case {
        const char* what;
        bool keeps;
        bool lists;
        /// The portal's answers once started twice, and the bindings by then.
        int responses;
        qsizetype bindings;
    };
    const Case cases[] = {
        // A session, its list and a binding; then a session and its list.
        {"keeps them between sessions (Plasma)", true, true, 5, 1},
        {"lists only what a session bound (GNOME)", false, true, 6, 2},
        // The list is refused at once, without an answer of its own.
        {"cannot list them", true, false, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_settings.settings().clear();
        const auto portal = servePortal();
        portal->keepsShortcuts = c.keeps;
        portal->listsShortcuts = c.lists;
        store("openPicker", "Ctrl+Alt+P");
        store("quickSplit", "Meta+F5");
        auto first = start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return portal->bindings.size() == 1; }, 5000));
        first.reset();

        // The next start: the kept shortcuts run their commands as they are.
        const auto shortcuts = start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return portal->responses == c.responses; }, 5000))
            << portal->asked.join(' ').toStdString();
        EXPECT_EQ(portal->bindings.size(), c.bindings);
        QSignalSpy released(shortcuts.get(), &GlobalShortcuts::released);
        portal->activate(portal->sessions.back(), "quickSplit");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !released.isEmpty(); }, 5000));
        EXPECT_EQ(shortcuts->state("openPicker"), Result::bound);

        // A change is bound all the same.
        EXPECT_EQ(shortcuts->setBinding("openPicker", "Ctrl+Alt+O"), Result::bound);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return triggerIn(portal->bindings.back(), "openPicker") == "CTRL+ALT+o"; },
            5000));
    }
}

TEST_F(PortalShortcuts, WithoutThePortalsShortcutsTheSettingsSayHowToBindKeysInTheDesktop) {
    store("openPicker", "Ctrl+Alt+P");
    for (const bool portalRuns : {false, true}) {
        SCOPED_TRACE(portalRuns ? "a portal without the interface (GNOME before 48)"
                                : "no portal on the bus");
        std::unique_ptr<StandInPortal> portal;
        if (portalRuns) {
            portal = servePortal();
            portal->offersShortcuts = false;
        }
        const auto shortcuts = start();
        EXPECT_FALSE(shortcuts->usesPortal());
        EXPECT_EQ(shortcuts->desktopBindingNote(), fallbackNote);
        EXPECT_EQ(shortcuts->setBinding("quickSplit", "Ctrl+Alt+Q"), Result::unavailable);
        if (portal) {
            EXPECT_TRUE(portal->sessions.isEmpty());
        }
    }
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
