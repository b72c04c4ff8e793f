// Keeping a window above the others and on every workspace, under headless
// GNOME Shell: the extension does it for a window of the process that asks
// (Quadrel's panel, opened by the real program) and for no other.
#include "SharedShellTest.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

class GnomeOwnPanel : public SharedShellTest {
protected:
    void TearDown() override {
        if (m_holdsQuadrelsName)
            s_desktop->holdQuadrelsName(false);
        if (m_quadrel.state() != QProcess::NotRunning) {
            m_quadrel.kill();
            m_quadrel.waitForFinished(5000);
        }
        if (s_desktop)
            s_desktop->closeAll();
    }

    /// What the Shell says of the window of process `pid`, if it shows one.
    static std::optional<QVariantMap> windowOfProcess(qint64 pid) {
        return s_desktop->seenWhere(
            [pid](const QVariantMap& window) { return window.value("pid").toLongLong() == pid; });
    }

    static bool keptAboveOnEveryWorkspace(const QVariantMap& window) {
        return window.value("above").toBool() && window.value("workspace").toInt() == -1;
    }

    /// Quadrel with settings and data of its own and no tray, so that its
    /// first start shows the panel.
    void startQuadrel() {
        ASSERT_TRUE(m_home.isValid());
        QProcessEnvironment environment;
        environment.insert("PATH", qEnvironmentVariable("PATH"));
        for (const QString& entry : s_desktop->clientEnvironment())
            environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        environment.insert("XDG_DATA_HOME", m_home.filePath("data"));
        environment.insert("QT_QPA_PLATFORM", "wayland");
        m_quadrel.setProcessEnvironment(environment);
        m_quadrel.setStandardOutputFile(QProcess::nullDevice());
        m_quadrel.setStandardErrorFile(m_home.filePath("quadrel.log"));
        m_quadrel.start(QUADREL_EXECUTABLE, {});
        ASSERT_TRUE(m_quadrel.waitForStarted());
    }

    std::string log() const {
        QFile file(m_home.filePath("quadrel.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    QTemporaryDir m_home;
    QProcess m_quadrel;
    bool m_holdsQuadrelsName = false;
};

} // namespace

TEST_F(GnomeOwnPanel, QuadrelsPanelIsKeptAboveTheOtherWindowsOnEveryWorkspace) {
    ASSERT_TRUE(s_desktop->startWindow("editor", "Editor"));
    startQuadrel();
    std::optional<QVariantMap> panel;
    EXPECT_TRUE(untilTrue(
        [&] {
            panel = windowOfProcess(m_quadrel.processId());
            return panel && keptAboveOnEveryWorkspace(*panel);
        },
        20s))
        << (panel ? "the panel is shown, not kept above on every workspace\n" : "no panel\n")
        << log();
    // Only the panel: the other window keeps its ordinary place.
    const auto editor = s_desktop->seen("Editor");
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->value("above").toBool());
    EXPECT_NE(editor->value("workspace").toInt(), -1);
}

TEST_F(GnomeOwnPanel, AnotherProcesssWindowIsNeitherKeptAboveNorShownOnEveryWorkspace) {
    ASSERT_TRUE(s_desktop->startWindow("viewer", "Viewer"));
    const auto viewer = s_desktop->seen("Viewer");
    ASSERT_TRUE(viewer);
    // Asked as Quadrel would be: from the owner of its name.
    m_holdsQuadrelsName = s_desktop->holdQuadrelsName(true);
    ASSERT_TRUE(m_holdsQuadrelsName);
    const QDBusMessage refused =
        s_desktop->call("KeepAboveOnAllWorkspaces", {viewer->value("id").toULongLong()});
    EXPECT_EQ(refused.errorName(), "io.github.quadrel.WindowControl.Error.NotControllable");
    const QDBusMessage unknown =
        s_desktop->call("KeepAboveOnAllWorkspaces", {qulonglong(0xffffffffffull)});
    EXPECT_EQ(unknown.errorName(), "io.github.quadrel.WindowControl.Error.UnknownWindow");
    // Named by its title, it is still not the caller's own: it stays where it is.
    const Rect before = GnomeShellDesktop::frameOf(*viewer);
    EXPECT_EQ(s_desktop->call("ShowOwnWindow", {QString("Viewer"), true}).type(),
              QDBusMessage::ReplyMessage);
    // Asked after the refusals: had they changed the window, it would show now.
    ASSERT_EQ(s_desktop->call("GetVersion").type(), QDBusMessage::ReplyMessage);
    const auto after = s_desktop->seen("Viewer");
    ASSERT_TRUE(after);
    EXPECT_FALSE(keptAboveOnEveryWorkspace(*after));
    EXPECT_FALSE(after->value("above").toBool());
    EXPECT_EQ(GnomeShellDesktop::frameOf(*after), before);
}
