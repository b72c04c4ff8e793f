// Global shortcuts under GNOME 48 through the desktop portal as GNOME runs
// it: a shortcut new to the desktop is asked about in Settings' dialog, and
// one the person allowed before is bound without asking, its key running
// Quadrel's command.
#include "SharedShellTest.h"

#include "platform/portal/PortalGlobalShortcuts.h"
#include "support/TemporarySettings.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSignalSpy>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

const QString dialogTitle = QStringLiteral("Add Keyboard Shortcuts");
/// Linux input key codes.
constexpr quint32 leftCtrl = 29, leftAlt = 56, keyJ = 36;

/// Counts the desktop's word that it bound a session's shortcuts
/// (ShortcutsChanged), which the portal sends to the session's owner alone:
/// heard on Quadrel's connection, beside it.
class BoundShortcutsListener : public QObject {
    Q_OBJECT

public:
    explicit BoundShortcutsListener(QDBusConnection bus) {
        bus.connect("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                    "org.freedesktop.portal.GlobalShortcuts", "ShortcutsChanged", this,
                    SLOT(heard()));
    }
    int count = 0;

private slots:
    void heard() { ++count; }
};

/// Processes events until `condition` holds.
bool processUntil(const std::function<bool()>& condition) {
    return untilTrue(
        [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return condition();
        },
        20s);
}

class GnomePortalShortcuts : public SharedShellTest {
protected:
    void SetUp() override {
        SharedShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!DesktopSystem::fromEnvironment().isCurrent())
            GTEST_SKIP() << "GNOME 43's portal has no global shortcuts: Quadrel names the "
                            "commands to bind in GNOME's keyboard settings there";
        const QString problem = s_desktop->startPortal();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }

    void TearDown() override {
        m_shortcuts.reset();
        QDBusConnection::disconnectFromBus(m_connection);
    }

    /// Quadrel's portal client on a connection of its own, with these bindings stored.
    PortalGlobalShortcuts& start(const QString& identifier, const QString& keys) {
        m_settings.settings().setValue("shortcuts/" + identifier, keys);
        // Named by the bus and case: Qt keeps a connection by its name.
        m_connection = "gnome-portal-client-" + s_desktop->busAddress() + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(s_desktop->busAddress(), m_connection));
        m_bound = std::make_unique<BoundShortcutsListener>(*m_bus);
        m_shortcuts = std::make_unique<PortalGlobalShortcuts>(*m_bus, m_settings.settings(),
                                                              "Bind them in GNOME's Settings.",
                                                              QStringLiteral(QUADREL_APP_ID));
        return *m_shortcuts;
    }

    TemporarySettings m_settings;
    QString m_connection;
    std::unique_ptr<QDBusConnection> m_bus;
    std::unique_ptr<BoundShortcutsListener> m_bound;
    std::unique_ptr<PortalGlobalShortcuts> m_shortcuts;
};

} // namespace

TEST_F(GnomePortalShortcuts, AShortcutTheDesktopHasNotHadIsAskedAboutAndClosingTheDialogRefusesIt) {
    PortalGlobalShortcuts& shortcuts = start("quickSplit", "Ctrl+Alt+K");
    ASSERT_TRUE(processUntil([&] { return s_desktop->seen(dialogTitle).has_value(); }))
        << "no dialog asked about the new shortcut";
    EXPECT_EQ(shortcuts.state("quickSplit"), GlobalShortcuts::BindingResult::bound)
        << "nothing is settled while the person is asked";
    // Closed as a person closes it (its window's close button, or Escape).
    ASSERT_TRUE(s_desktop->evaluate(QStringLiteral(R"((() => {
        const dialog = global.display.list_all_windows().find(w => w.get_title() === '%1');
        dialog.delete(global.get_current_time());
        return true;
    })())")
                                        .arg(dialogTitle)));
    EXPECT_TRUE(processUntil([&] {
        return shortcuts.state("quickSplit") == GlobalShortcuts::BindingResult::unavailable;
    }));
    EXPECT_TRUE(processUntil([&] { return !s_desktop->seen(dialogTitle).has_value(); }));
}

TEST_F(GnomePortalShortcuts, AShortcutThePersonAllowedIsBoundWithoutAskingAndItsKeyRunsTheCommand) {
    PortalGlobalShortcuts& shortcuts = start("openPicker", "Ctrl+Alt+J");
    QSignalSpy released(&shortcuts, &GlobalShortcuts::released);
    // Bound once the Shell holds the keys; the portal's answer to Quadrel
    // comes before anything the keys make it say.
    ASSERT_TRUE(processUntil([&] { return m_bound->count == 1; }))
        << (s_desktop->seen(dialogTitle) ? "asked again" : "not bound");
    // The portal's keys act on the desktop, not in the overview (where the
    // Shell starts).
    ASSERT_TRUE(s_desktop->evaluate("Main.overview.hide(), true"));
    ASSERT_TRUE(processUntil([&] {
        return s_desktop->evaluate("!Main.overview.visible && Main.modalCount === 0") == "true";
    }));
    ASSERT_TRUE(s_desktop->pressKeys({leftCtrl, leftAlt, keyJ}));
    ASSERT_TRUE(processUntil([&] { return released.count() == 1; }));
    EXPECT_EQ(released.takeFirst().value(0).toString(), "openPicker");
    EXPECT_EQ(shortcuts.state("openPicker"), GlobalShortcuts::BindingResult::bound);
}

#include "GnomePortalShortcutsTest.moc"
