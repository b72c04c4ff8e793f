// Global shortcuts under KDE Plasma 6 through the desktop portal as Plasma
// runs it (xdg-desktop-portal with its KDE backend, KWin's kglobalaccel),
// with keys pressed on KWin's keyboard: Quadrel itself bound and driven by
// its keys, and its portal client keeping its keys across a change.
#include "HeadlessKWin.h"

#include "platform/kwin/KWinPlatform.h"
#include "platform/portal/PortalGlobalShortcuts.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <signal.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

/// Linux input key codes.
constexpr quint32 escape = 1, leftCtrl = 29, leftAlt = 56, keyJ = 36, keyK = 37;

class KWinPortalShortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto package = HeadlessKWin::missingPackage())
            GTEST_SKIP() << package->toStdString();
        if (!DesktopSystem::fromEnvironment().isCurrent())
            GTEST_SKIP() << "Plasma 5.27's portal binds no shortcuts: Quadrel names the "
                            "commands to bind in System Settings there";
        m_desktop = std::make_unique<HeadlessKWin>(HeadlessKWin::XWayland::none,
                                                   HeadlessKWin::Portal::started);
        ASSERT_TRUE(m_desktop->error().isEmpty()) << m_desktop->error().toStdString();
    }

    /// Waits until KDE's registry has `action` in force for a running
    /// program (this one's events processed meanwhile).
    bool inForce(const QString& action) {
        return processUntil([&] { return m_desktop->activeGlobalShortcuts().contains(action); });
    }

    /// Processes events until `condition` holds.
    static bool processUntil(const std::function<bool()>& condition) {
        return eventuallyTrue(
            [&] {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                return condition();
            },
            20s);
    }

    std::unique_ptr<HeadlessKWin> m_desktop;
};

} // namespace

TEST_F(KWinPortalShortcuts, QuadrelBindsItsStoredKeysThroughThePortalAndTheKeysRunTheCommand) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        QSettings settings(home.filePath("config/Quadrel/Quadrel.conf"), QSettings::IniFormat);
        settings.setValue("shortcuts/openPicker", "Ctrl+Alt+J");
    }
    QProcessEnvironment environment =
        quadrelEnvironment(m_desktop->clientEnvironment(), home.path());
    environment.insert("QT_LOGGING_RULES", "*.debug=false\nio.github.quadrel.*.info=true");
    QProcess quadrel;
    quadrel.setProcessEnvironment(environment);
    quadrel.setStandardOutputFile(QProcess::nullDevice());
    quadrel.setStandardErrorFile(home.filePath("quadrel.log"));
    auto log = [&] {
        QFile file(home.filePath("quadrel.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    QString problem;
    const auto eyes = KWinPlatform::open(m_desktop->busAddress(), &problem);
    ASSERT_TRUE(eyes) << problem.toStdString();
    auto panelShown = [&] {
        const auto all = eyes->windowSystem().readWindows(2s);
        return all &&
               std::any_of(all->windows.begin(), all->windows.end(), [&](const KWinWindow& window) {
                   return window.processIdentifier == quadrel.processId() &&
                          window.title.endsWith("Quadrel");
               });
    };

    quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(quadrel.waitForStarted());
    // Bound as Plasma 6.3 binds a program's keys: without asking anyone.
    ASSERT_TRUE(inForce("openPicker")) << log();
    // Without a tray the panel shows at start; it goes with Escape and
    // comes back with its keys.
    ASSERT_TRUE(eventuallyTrue(panelShown, 20s)) << log();
    ASSERT_EQ(m_desktop->pressKeys({escape}), QString());
    ASSERT_TRUE(eventuallyTrue([&] { return !panelShown(); }, 20s)) << log();
    ASSERT_EQ(m_desktop->pressKeys({leftCtrl, leftAlt, keyJ}), QString());
    EXPECT_TRUE(eventuallyTrue(panelShown, 20s)) << log();
    quadrel.kill();
    quadrel.waitForFinished(5000);
}

TEST_F(KWinPortalShortcuts, KeysStayBoundWhenAnotherBindingIsAddedLater) {
    TemporarySettings settings;
    settings.settings().setValue("shortcuts/openPicker", "Ctrl+Alt+J");
    // Named by the bus: Qt keeps a connection by its name for the process.
    const QString name = "portal-client-" + m_desktop->busAddress();
    auto bus = QDBusConnection::connectToBus(m_desktop->busAddress(), name);
    const auto disconnect = qScopeGuard([&] { QDBusConnection::disconnectFromBus(name); });
    PortalGlobalShortcuts shortcuts(bus, settings.settings(), "Bind them in System Settings.",
                                    QStringLiteral(QUADREL_APP_ID));
    QSignalSpy released(&shortcuts, &GlobalShortcuts::released);
    ASSERT_TRUE(processUntil([&] { return shortcuts.usesPortal(); }));
    ASSERT_TRUE(inForce("openPicker"));
    ASSERT_EQ(m_desktop->pressKeys({leftCtrl, leftAlt, keyJ}), QString());
    ASSERT_TRUE(processUntil([&] { return released.count() == 1; }));
    EXPECT_EQ(released.takeFirst().value(0).toString(), "openPicker");

    // A new binding binds all of them again, in a session of its own.
    EXPECT_EQ(shortcuts.setBinding("quickSplit", "Ctrl+Alt+K"),
              GlobalShortcuts::BindingResult::bound);
    ASSERT_TRUE(inForce("quickSplit"));
    ASSERT_EQ(m_desktop->pressKeys({leftCtrl, leftAlt, keyK}), QString());
    ASSERT_TRUE(processUntil([&] { return released.count() == 1; }));
    EXPECT_EQ(released.takeFirst().value(0).toString(), "quickSplit");
    ASSERT_EQ(m_desktop->pressKeys({leftCtrl, leftAlt, keyJ}), QString());
    ASSERT_TRUE(processUntil([&] { return released.count() == 1; }))
        << "the first keys were lost with their first session";
    EXPECT_EQ(released.takeFirst().value(0).toString(), "openPicker");
    EXPECT_EQ(shortcuts.state("openPicker"), GlobalShortcuts::BindingResult::bound);
}

TEST_F(KWinPortalShortcuts, KeysPlasmaKeptAreInForceAtTheNextStartWithoutBindingThemAgain) {
    // Plasma 6.3 shows its shortcut settings at every binding: a start that
    // bound again would open them each time Quadrel starts.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess monitor;
    monitor.setStandardOutputFile(folder.filePath("bus.log"));
    monitor.start("dbus-monitor", {"--address", m_desktop->busAddress(),
                                   "interface='org.freedesktop.portal.GlobalShortcuts'",
                                   "interface='org.freedesktop.portal.Session',member='Close'"});
    const auto stopMonitor = qScopeGuard([&] {
        monitor.kill();
        monitor.waitForFinished(5000);
    });
    auto seen = [&](const QByteArray& what) {
        QFile file(folder.filePath("bus.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().count(what) : -1;
    };
    auto busLog = [&] {
        QFile file(folder.filePath("bus.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    // It names itself on the bus once it listens.
    ASSERT_TRUE(eventuallyTrue([&] { return seen("NameAcquired") > 0; }, 20s));

    TemporarySettings settings;
    settings.settings().setValue("shortcuts/openPicker", "Ctrl+Alt+J");
    const QString name = "portal-client-" + m_desktop->busAddress();
    auto bus = QDBusConnection::connectToBus(m_desktop->busAddress(), name);
    const auto disconnect = qScopeGuard([&] { QDBusConnection::disconnectFromBus(name); });
    auto start = [&] {
        return std::make_unique<PortalGlobalShortcuts>(
            bus, settings.settings(), "Bind them in System Settings.", QUADREL_APP_ID);
    };
    auto first = start();
    ASSERT_TRUE(inForce("openPicker"));
    ASSERT_TRUE(processUntil([&] { return seen("member=BindShortcuts") == 1; })) << busLog();
    first.reset();
    ASSERT_TRUE(processUntil([&] { return seen("member=Close") >= 1; }));

    auto shortcuts = start();
    QSignalSpy released(shortcuts.get(), &GlobalShortcuts::released);
    ASSERT_TRUE(processUntil([&] { return seen("member=ListShortcuts") == 2; }));
    ASSERT_TRUE(processUntil([&] {
        if (released.isEmpty()) {
            EXPECT_EQ(m_desktop->pressKeys({leftCtrl, leftAlt, keyJ}), QString());
        }
        return !released.isEmpty();
    }));
    EXPECT_EQ(released.front().value(0).toString(), "openPicker");
    // Its session's end comes after whatever it asked before.
    const qsizetype closes = seen("member=Close");
    shortcuts.reset();
    ASSERT_TRUE(processUntil([&] { return seen("member=Close") > closes; }));
    EXPECT_EQ(seen("member=BindShortcuts"), 1) << busLog();
}
