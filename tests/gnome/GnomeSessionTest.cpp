// Quadrel itself in a headless GNOME Shell session, driven from its panel by
// the keyboard as a person would: the program picks the GNOME backend, the
// extension centres the panel on the monitor with the focus, two windows
// marked there are split exactly, and Undo puts them back. Keys come through
// the Shell's remote-desktop interface (headless, it has no keyboard).
#include "SharedShellTest.h"

#include "split/LayoutEngine.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QProcess>
#include <QThread>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

/// X keysyms of the keys pressed here.
constexpr uint keyReturn = 0xff0d;
/// Evdev key codes, for a combination (the Shell maps keysyms one by one).
constexpr uint keycodeControl = 29;
constexpr uint keycodeZ = 44;

class GnomeSession : public SharedShellTest {
protected:
    void SetUp() override {
        SharedShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_home.isValid());
        // Settings and data of its own; no tray, so the first start shows the panel.
        m_environment = quadrelEnvironment(s_desktop->clientEnvironment(), m_home.path());
        m_environment.insert("QT_QPA_PLATFORM", "wayland");
        m_environment.insert("QT_LOGGING_RULES", "*.debug=false\nio.github.quadrel.*.info=true");
        m_quadrel.setProcessEnvironment(m_environment);
        m_quadrel.setStandardOutputFile(QProcess::nullDevice());
        m_quadrel.setStandardErrorFile(m_home.filePath("quadrel.log"));
    }

    void TearDown() override {
        if (m_quadrel.state() != QProcess::NotRunning) {
            m_quadrel.kill();
            m_quadrel.waitForFinished(5000);
        }
        if (!m_keyboard.isEmpty())
            remoteDesktop(m_keyboard, "Stop");
        if (s_desktop)
            s_desktop->closeAll();
    }

    QString log() const {
        QFile file(m_home.filePath("quadrel.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    int runQuadrel(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(QUADREL_EXECUTABLE, arguments);
        const int status = process.waitForFinished(30000) ? process.exitCode() : -1;
        if (status != 0)
            ADD_FAILURE() << process.readAllStandardError().toStdString() << log().toStdString();
        return status;
    }

    QDBusMessage remoteDesktop(const QString& path, const QString& method,
                               const QVariantList& arguments = {}) {
        const bool session = path != "/org/gnome/Mutter/RemoteDesktop";
        QDBusMessage message = QDBusMessage::createMethodCall(
            "org.gnome.Mutter.RemoteDesktop", path,
            session ? "org.gnome.Mutter.RemoteDesktop.Session" : "org.gnome.Mutter.RemoteDesktop",
            method);
        message.setArguments(arguments);
        return s_desktop->bus().call(message, QDBus::Block, 5000);
    }

    /// A keyboard of the Shell's remote desktop, held by the test's own
    /// connection for as long as the test runs.
    bool plugKeyboard() {
        const QDBusMessage created =
            remoteDesktop("/org/gnome/Mutter/RemoteDesktop", "CreateSession");
        if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty())
            return false;
        m_keyboard = created.arguments().front().value<QDBusObjectPath>().path();
        return remoteDesktop(m_keyboard, "Start").type() == QDBusMessage::ReplyMessage;
    }

    /// Presses and releases the keys in order, at a person's pace (as
    /// `wtype -d 80` types under sway).
    bool press(const QList<uint>& keys) {
        for (uint key : keys) {
            QThread::msleep(80);
            for (const bool down : {true, false})
                if (remoteDesktop(m_keyboard, "NotifyKeyboardKeysym", {key, down}).type() !=
                    QDBusMessage::ReplyMessage)
                    return false;
        }
        return true;
    }

    /// Presses the keys with `held` down, by evdev key code (a combination
    /// given by keysyms loses its modifier).
    bool pressKeycodes(const QList<uint>& keys, uint held) {
        auto send = [&](uint key, bool down) {
            return remoteDesktop(m_keyboard, "NotifyKeyboardKeycode", {key, down}).type() ==
                   QDBusMessage::ReplyMessage;
        };
        for (uint key : keys) {
            QThread::msleep(80);
            if (!send(held, true) || !send(key, true) || !send(key, false) || !send(held, false))
                return false;
        }
        return true;
    }

    /// Waits until Quadrel's window titled `title` has the focus.
    bool hasTheKeyboard(const QString& title) {
        return untilTrue(
            [&] {
                const auto panel = s_desktop->seen(title);
                return panel && panel->value("focused").toBool();
            },
            20s);
    }

    /// Every window the Shell lists, for a failure's message.
    std::string shown() {
        const auto windows = s_desktop->seenWindows();
        if (!windows)
            return "no answer\n";
        std::string text;
        for (const QVariantMap& window : *windows)
            text += window.value("title").toString().toStdString() + " " +
                    toString(GnomeShellDesktop::frameOf(window)).toStdString() +
                    (window.value("focused").toBool() ? " focused\n" : "\n");
        return text;
    }

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QProcess m_quadrel;
    QString m_keyboard;
};

} // namespace

TEST_F(GnomeSession, PanelCentredOnTheFocusedMonitorSplitsTwoMarkedWindowsAndUndoes) {
    ASSERT_TRUE(plugKeyboard());
    const QStringList titles{"Editor", "Viewer", "Notes"};
    for (const QString& title : titles)
        ASSERT_TRUE(s_desktop->startWindow(title.toLower(), title)) << title.toStdString();
    std::vector<Rect> before;
    for (const QString& title : titles)
        before.push_back(GnomeShellDesktop::frameOf(*s_desktop->seen(title)));

    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    ASSERT_TRUE(hasTheKeyboard("3 windows — Quadrel")) << shown() << log().toStdString();
    const auto seenPanel = s_desktop->seen("3 windows — Quadrel");
    const Rect panel = GnomeShellDesktop::frameOf(*seenPanel);
    // Centred in the usable area of the one monitor, below the top bar.
    EXPECT_NEAR(panel.x + panel.width / 2, 960, 1);
    EXPECT_TRUE(untilTrue([&] {
        const Rect now = GnomeShellDesktop::frameOf(*s_desktop->seen("3 windows — Quadrel"));
        return std::abs(now.y + now.height / 2 - (32 + 1048 / 2)) <= 1;
    }));

    // Nothing is chosen for a start (Quadrel saw no window used since it
    // started): the first and the third are marked by their numbers; Return
    // splits.
    ASSERT_TRUE(press({'1', '3', keyReturn}));
    const Rect area{0, 32, 1920, 1048};
    const auto expected = LayoutEngine::frames(SplitLayout::twoColumns, area, SplitRatio::equal, 8);
    ASSERT_TRUE(std::holds_alternative<std::vector<Rect>>(expected));
    const std::vector<Rect>& target = std::get<std::vector<Rect>>(expected);
    ASSERT_TRUE(untilTrue(
        [&] {
            int taken = 0;
            for (const Rect& tile : target)
                for (const QString& title : titles)
                    if (const auto seen = s_desktop->seen(title);
                        seen && GnomeShellDesktop::frameOf(*seen) == tile) {
                        ++taken;
                        break;
                    }
            return taken == 2;
        },
        20s))
        << shown() << log().toStdString();
    std::vector<int> placed;
    for (int i = 0; i < 3; ++i) {
        const Rect frame = GnomeShellDesktop::frameOf(*s_desktop->seen(titles[i]));
        if (frame == target[0] || frame == target[1])
            placed.push_back(i);
        else
            EXPECT_EQ(frame, before[i]) << titles[i].toStdString();
    }
    ASSERT_EQ(placed.size(), 2u) << log().toStdString();
    EXPECT_NE(GnomeShellDesktop::frameOf(*s_desktop->seen(titles[placed[0]])),
              GnomeShellDesktop::frameOf(*s_desktop->seen(titles[placed[1]])));

    // The split is over once the panel it started in steps aside; the frames
    // stand at their tiles a moment before.
    ASSERT_TRUE(untilTrue([&] { return !s_desktop->seen("3 windows — Quadrel"); }, 20s)) << shown();

    // Undo, from the panel opened again.
    ASSERT_EQ(runQuadrel({"--open-picker"}), 0);
    ASSERT_TRUE(hasTheKeyboard("3 windows — Quadrel")) << shown() << log().toStdString();
    ASSERT_TRUE(pressKeycodes({keycodeZ}, keycodeControl));
    EXPECT_TRUE(untilTrue(
        [&] {
            for (int i = 0; i < 3; ++i)
                if (GnomeShellDesktop::frameOf(*s_desktop->seen(titles[i])) != before[i])
                    return false;
            return true;
        },
        20s))
        << shown() << log().toStdString();
}

TEST_F(GnomeSession, DiagnoseWhileQuadrelRunsReadsTheWindowsAndQuadrelHasControlAgainAfter) {
    ASSERT_TRUE(s_desktop->startWindow("notes", "Notes"));
    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    ASSERT_TRUE(hasTheKeyboard("1 window — Quadrel")) << shown() << log().toStdString();
    const auto ownerOfQuadrelsName = [] {
        return qint64(
            s_desktop->bus().interface()->servicePid("io.github.quadrel.Quadrel").value());
    };
    ASSERT_EQ(ownerOfQuadrelsName(), m_quadrel.processId());

    // A second Quadrel, briefly: it takes window control for the time it runs.
    QProcess diagnose;
    diagnose.setProcessEnvironment(m_environment);
    diagnose.start(QUADREL_EXECUTABLE, {"--diagnose"});
    ASSERT_TRUE(diagnose.waitForFinished(30000));
    const QString said = QString::fromUtf8(diagnose.readAllStandardOutput());
    EXPECT_EQ(diagnose.exitCode(), 0) << diagnose.readAllStandardError().toStdString();
    EXPECT_TRUE(said.contains("\tcontrol available\n")) << said.toStdString();
    EXPECT_TRUE(said.contains("\tNotes\n")) << said.toStdString();

    // Given back as it ends: the Quadrel that runs is first in line.
    EXPECT_TRUE(untilTrue([&] { return ownerOfQuadrelsName() == m_quadrel.processId(); }));
}

TEST_F(GnomeSession, ThePanelStepsAsideWhenAnotherWindowTakesTheFocus) {
    ASSERT_TRUE(s_desktop->startWindow("notes", "Notes"));
    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    ASSERT_TRUE(hasTheKeyboard("1 window — Quadrel")) << shown() << log().toStdString();
    // At once: the toolkit may not have seen the panel take the focus yet.
    ASSERT_TRUE(s_desktop->activate("Notes"));
    EXPECT_TRUE(untilTrue([&] { return !s_desktop->seen("1 window — Quadrel"); }, 10s))
        << shown() << log().toStdString();
}
