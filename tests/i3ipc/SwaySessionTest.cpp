// Quadrel itself in a headless sway session: the program picks the i3 IPC
// backend, opens its own windows on Wayland (the panel floating, centred on
// the focused output) and splits the two applications used last when
// `quadrel --quick-split` asks it to.
#include "CompositorDesktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

class SwaySession : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto package = CompositorDesktop::missingPackage(CompositorDesktop::Kind::sway))
            GTEST_SKIP() << package->toStdString();
        m_desktop = std::make_unique<CompositorDesktop>(CompositorDesktop::Kind::sway);
        ASSERT_TRUE(m_desktop->error().isEmpty()) << m_desktop->error().toStdString();
        ASSERT_TRUE(m_home.isValid());
        m_environment.insert("PATH", qEnvironmentVariable("PATH"));
        for (const QString& entry : m_desktop->clientEnvironment())
            m_environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        // Settings and data of its own; no tray, so the first start shows the panel.
        m_environment.insert("HOME", m_home.path());
        m_environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        m_environment.insert("XDG_DATA_HOME", m_home.filePath("data"));
        m_environment.remove("QT_QPA_PLATFORM");
    }

    void TearDown() override {
        if (m_quadrel.state() != QProcess::NotRunning) {
            m_quadrel.kill();
            m_quadrel.waitForFinished(5000);
        }
    }

    /// Runs the command to its end; its exit status, and what it said when it failed.
    int runQuadrel(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(QUADREL_EXECUTABLE, arguments);
        const int status = process.waitForFinished(30000) ? process.exitCode() : -1;
        if (status != 0)
            ADD_FAILURE() << process.readAllStandardError().toStdString()
                          << m_quadrel.readAllStandardError().toStdString();
        return status;
    }

    std::unique_ptr<CompositorDesktop> m_desktop;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QProcess m_quadrel;
};

} // namespace

TEST_F(SwaySession, PanelFloatsCentredAndQuickSplitPutsTwoApplicationsSideBySide) {
    auto* editor = m_desktop->startWindow("editor", "Editor");
    auto* viewer = m_desktop->startWindow("viewer", "Viewer");
    ASSERT_TRUE(editor && viewer);

    m_quadrel.setProcessEnvironment(m_environment);
    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    // The panel: floating, on every workspace, centred on the focused output.
    std::optional<CompositorDesktop::Seen> panel;
    ASSERT_TRUE(eventuallyTrue(
        [&] {
            // Titled by how many windows it lists, once the first refresh is in.
            panel = m_desktop->seen("2 windows — Quadrel");
            if (!panel)
                panel = m_desktop->seen("Quadrel");
            return panel && panel->floating;
        },
        20s));
    EXPECT_NEAR(panel->frame.x + panel->frame.width / 2, 960, 1);
    EXPECT_NEAR(panel->frame.y + panel->frame.height / 2, 540, 1);

    // The user works in the viewer, then the editor: those two are split.
    ASSERT_TRUE(
        m_desktop->command(QStringLiteral("[con_id=%1] focus").arg(m_desktop->seen("Viewer")->id)));
    ASSERT_TRUE(
        m_desktop->command(QStringLiteral("[con_id=%1] focus").arg(m_desktop->seen("Editor")->id)));
    ASSERT_EQ(runQuadrel({"--quick-split"}), 0);
    ASSERT_TRUE(eventuallyTrue(
        [&] {
            const auto a = m_desktop->seen("Editor");
            const auto b = m_desktop->seen("Viewer");
            return a && b && a->floating && b->floating;
        },
        20s));
    const auto editorSeen = m_desktop->seen("Editor");
    const auto viewerSeen = m_desktop->seen("Viewer");
    // Side by side on the one output, as wide as each other.
    const bool editorLeft = editorSeen->frame.x < viewerSeen->frame.x;
    const auto& left = editorLeft ? editorSeen : viewerSeen;
    const auto& right = editorLeft ? viewerSeen : editorSeen;
    EXPECT_EQ(left->frame.y, right->frame.y);
    EXPECT_EQ(left->frame.height, right->frame.height);
    EXPECT_EQ(left->frame.width, right->frame.width);
    EXPECT_LT(left->frame.right(), right->frame.x);
    EXPECT_GE(left->frame.x, 0);
    EXPECT_LE(right->frame.right(), 1920);
    EXPECT_GT(left->frame.height, 1000);
    // What each client received is the backend's cases' to check: a Qt client
    // here under the floating panel sometimes takes its new size late.
}
