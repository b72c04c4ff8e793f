// The KWin backend against the real thing: headless KWin with decorations,
// real Wayland clients that say which size they received, and XWayland
// clients. KWin's own D-Bus answers, read without Quadrel's script, are the
// second pair of eyes on every frame Quadrel reports.
#include "HeadlessKWin.h"

#include "platform/kwin/KWinPlatform.h"
#include "support/RunTask.h"
#include "window_control/WindowClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace quadrel {
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << toString(rect).toStdString();
}
} // namespace quadrel

namespace {

class KWinBackend : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto package = HeadlessKWin::missingPackage())
            GTEST_SKIP() << package->toStdString();
        m_desktop = std::make_unique<HeadlessKWin>();
        ASSERT_TRUE(m_desktop->error().isEmpty()) << m_desktop->error().toStdString();
        QString problem;
        m_platform = KWinPlatform::open(m_desktop->busAddress(), {}, &problem);
        ASSERT_TRUE(m_platform) << problem.toStdString();
        m_client =
            std::make_unique<WindowClient>(m_platform->windowSystem(), m_platform->screens());
    }

    KWinWindowSystem& windows() { return m_platform->windowSystem(); }

    HeadlessKWin::Window* open(const QString& title, bool x11 = false) {
        auto* window = m_desktop->startWindow(title.toLower(), title, x11);
        EXPECT_TRUE(window) << title.toStdString() << " did not appear";
        return window;
    }

    /// The window KWin lists with this title, as the script gives it.
    std::optional<KWinWindow> find(const QString& title) {
        std::optional<KWinWindow> found;
        eventually([&] {
            const auto all = windows().readWindows(2s);
            if (all)
                for (const KWinWindow& window : all->windows)
                    if (window.title == title)
                        found = window;
            return found.has_value();
        });
        return found;
    }
    WindowId idOf(const QString& title) {
        const auto window = find(title);
        return window ? window->id : 0;
    }

    QList<QUuid> uuidsOf(const QStringList& titles) {
        QList<WindowDescriptor> found;
        eventually([&] {
            found = runTask(m_client->discoverWindows({}), 10s).value_or(QList<WindowDescriptor>{});
            return std::all_of(titles.begin(), titles.end(), [&](const QString& title) {
                return std::any_of(found.begin(), found.end(),
                                   [&](const WindowDescriptor& w) { return w.title == title; });
            });
        });
        QList<QUuid> ids;
        for (const QString& title : titles)
            for (const WindowDescriptor& window : found)
                if (window.title == title)
                    ids.append(window.id);
        return ids;
    }

    /// KWin's own frame of the window titled `title`.
    std::optional<Rect> kwinFrame(const QString& title) {
        const auto window = find(title);
        return window ? m_desktop->frameOf(window->uuid) : std::nullopt;
    }

    /// KWin shows the frame asked for, and the client received a size that
    /// fits inside it (decorations take the rest).
    void expectExactly(HeadlessKWin::Window* window, const Rect& frame) {
        eventually([&] { return kwinFrame(window->title) == frame; });
        EXPECT_EQ(kwinFrame(window->title), frame) << window->title.toStdString();
        const QStringList size = window->lastSize.split(u' ');
        window->received(0, 0, 200ms);
        const QStringList last = window->lastSize.split(u' ');
        ASSERT_EQ(last.size(), 3) << window->lastSize.toStdString();
        EXPECT_LE(last[1].toInt(), frame.width) << window->title.toStdString();
        EXPECT_LT(last[2].toInt(), frame.height) << window->title.toStdString();
    }

    std::unique_ptr<HeadlessKWin> m_desktop;
    std::unique_ptr<KWinPlatform> m_platform;
    std::unique_ptr<WindowClient> m_client;
};

} // namespace

TEST_F(KWinBackend, ListsWindowsWithTheFramesKWinShowsAndTheOutput) {
    auto* notes = open("Notes");
    auto* terminal = open("Terminal");
    ASSERT_TRUE(notes && terminal);
    EXPECT_EQ(m_platform->apiVersion(), 5);
    // Only the two test windows wait on the focus; the last one has it.
    ASSERT_TRUE(eventually([&] {
        const auto desktop = windows().readDesktop(2s);
        return desktop && desktop->activeWindow == idOf("Terminal");
    }));
    const auto desktop = windows().readDesktop(2s);
    ASSERT_TRUE(desktop);
    for (HeadlessKWin::Window* window : {notes, terminal}) {
        const auto found = find(window->title);
        ASSERT_TRUE(found);
        const WindowInfo* info = desktop->window(found->id);
        ASSERT_TRUE(info) << window->title.toStdString();
        EXPECT_EQ(info->title, window->title);
        EXPECT_EQ(info->applicationId, window->title.toLower());
        EXPECT_EQ(info->frame, m_desktop->frameOf(found->uuid)) << window->title.toStdString();
        EXPECT_EQ(info->processIdentifier, window->process->processId());
        EXPECT_EQ(info->kind, WindowKind::normal);
        EXPECT_TRUE(info->state.isPlain());
        EXPECT_TRUE(info->isOnCurrentWorkspace);
    }
    // Topmost first.
    EXPECT_EQ(desktop->windows.front().id, idOf("Terminal"));
    const auto active = windows().readActiveWindow(1s);
    ASSERT_TRUE(active && active.value());
    EXPECT_EQ(active.value()->processIdentifier, terminal->process->processId());

    const QList<ScreenGeometry> screens = m_platform->screens().screens();
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1280, 800}));
    EXPECT_EQ(screens[0].visibleFrame, (Rect{0, 0, 1280, 800}));
}
