// Quadrel itself in a headless KDE Plasma session (KWin alone): the program
// picks the KWin backend and is driven from its panel by the keyboard as a
// person would (its own windows through XWayland, where keys can be typed:
// KWin offers no virtual keyboard to Wayland clients).
#include "HeadlessKWin.h"

#include "platform/kwin/KWinPlatform.h"
#include "split/LayoutEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

class KWinSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto package = HeadlessKWin::missingPackage())
            GTEST_SKIP() << package->toStdString();
        m_desktop = std::make_unique<HeadlessKWin>(xwayland());
        ASSERT_TRUE(m_desktop->error().isEmpty()) << m_desktop->error().toStdString();
        ASSERT_TRUE(m_home.isValid());
        // Settings and data of its own; no tray, so the first start shows the panel.
        m_environment = quadrelEnvironment(m_desktop->clientEnvironment(), m_home.path());
        m_environment.insert("QT_LOGGING_RULES", "*.debug=false\nio.github.quadrel.*.info=true");
        m_quadrel.setProcessEnvironment(m_environment);
        m_quadrel.setStandardOutputFile(QProcess::nullDevice());
        m_quadrel.setStandardErrorFile(m_home.filePath("quadrel.log"));
        // The test's own eyes on the windows, beside Quadrel's.
        QString problem;
        m_platform = KWinPlatform::open(m_desktop->busAddress(), &problem);
        ASSERT_TRUE(m_platform) << problem.toStdString();
    }

    virtual HeadlessKWin::XWayland xwayland() const { return HeadlessKWin::XWayland::started; }

    void TearDown() override {
        if (m_desktop && m_desktop->compositorPid() > 0)
            ::kill(pid_t(m_desktop->compositorPid()), SIGCONT);
        if (m_quadrel.state() != QProcess::NotRunning) {
            m_quadrel.kill();
            m_quadrel.waitForFinished(5000);
        }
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

    QString log() const {
        QFile file(m_home.filePath("quadrel.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    std::optional<KWinWindow> find(const QString& title) {
        const auto all = m_platform->windowSystem().readWindows(2s);
        if (all)
            for (const KWinWindow& window : all->windows)
                if (window.title == title)
                    return window;
        return std::nullopt;
    }
    /// KWin's own frame of the window, read without Quadrel's script.
    std::optional<Rect> frameOf(const QString& title) {
        const auto window = find(title);
        return window ? m_desktop->frameOf(window->uuid) : std::nullopt;
    }

    /// Keys typed on XWayland, where Quadrel's own windows are.
    bool type(const QStringList& keys) {
        QProcess xdotool;
        QProcessEnvironment environment = m_environment;
        environment.insert("DISPLAY", m_desktop->xDisplay());
        xdotool.setProcessEnvironment(environment);
        xdotool.start("xdotool", QStringList{"key", "--delay", "50"} + keys);
        return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    }

    /// The panel KWin lists: a window of Quadrel's whose title ends in its name.
    std::optional<KWinWindow> panel() {
        const auto all = m_platform->windowSystem().readWindows(2s);
        if (all)
            for (const KWinWindow& window : all->windows)
                if (window.processIdentifier == m_quadrel.processId() &&
                    window.title.endsWith("Quadrel"))
                    return window;
        return std::nullopt;
    }

    std::unique_ptr<HeadlessKWin> m_desktop;
    std::unique_ptr<KWinPlatform> m_platform;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QProcess m_quadrel;
};

/// A Plasma session whose KWin runs no XWayland.
class KWinSessionWithoutX11 : public KWinSession {
protected:
    HeadlessKWin::XWayland xwayland() const override { return HeadlessKWin::XWayland::none; }
};

} // namespace

TEST_F(KWinSessionWithoutX11, QuadrelStartsOnWaylandAndItsPanelIsKeptAboveCentredAndFocused) {
    ASSERT_TRUE(m_desktop->startWindow("editor", "Editor"));
    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    std::optional<KWinWindow> found;
    ASSERT_TRUE(eventuallyTrue(
        [&] {
            found = panel();
            return found.has_value() || m_quadrel.state() == QProcess::NotRunning;
        },
        20s));
    ASSERT_TRUE(found) << "Quadrel ended: " << log().toStdString();
    // KWin's own word on it: above the others, in no task bar or pager, centred, focused.
    EXPECT_TRUE(eventuallyTrue([&] {
        const QVariantMap info = m_desktop->windowInfo(found->uuid);
        return info.value("keepAbove").toBool() && info.value("skipTaskbar").toBool() &&
               info.value("skipPager").toBool();
    })) << log().toStdString()
        << [&] {
               QString all;
               const QVariantMap info = m_desktop->windowInfo(found->uuid);
               for (auto it = info.begin(); it != info.end(); ++it)
                   all += it.key() + "=" + it.value().toString() + " ";
               return all.toStdString();
           }();
    const auto frame = m_desktop->frameOf(found->uuid);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->x + frame->width / 2, 640, 1) << toString(*frame).toStdString();
    EXPECT_NEAR(frame->y + frame->height / 2, 400, 1) << toString(*frame).toStdString();
    EXPECT_TRUE(eventuallyTrue([&] {
        const auto all = m_platform->windowSystem().readWindows(2s);
        return all && all->active == found->id;
    }));
    // Another program's borderless window is none of Quadrel's business.
    const auto editor = find("Editor");
    ASSERT_TRUE(editor);
    EXPECT_FALSE(m_desktop->windowInfo(editor->uuid).value("keepAbove").toBool());
}

TEST_F(KWinSession, AnOpenPickerSentWhileKWinIsHeldAtStartIsTakenAtOnce) {
    // Quadrel's own windows on a second compositor of their own: a held
    // KWin holds its Wayland clients' start too, and XWayland's, which is
    // not what is tested here.
    HeadlessKWin screen(HeadlessKWin::XWayland::none);
    ASSERT_TRUE(screen.error().isEmpty()) << screen.error().toStdString();
    m_environment.remove("DISPLAY");
    m_environment.insert("WAYLAND_DISPLAY", screen.waylandSocketPath());
    m_quadrel.setProcessEnvironment(m_environment);
    // KWin answers nothing while Quadrel opens its window control.
    ASSERT_EQ(::kill(pid_t(m_desktop->compositorPid()), SIGSTOP), 0);
    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    // Its hand-over socket listens once it has claimed the session.
    const QDir sockets(m_desktop->runtimeFolder() + "/quadrel");
    ASSERT_TRUE(eventuallyTrue(
        [&] {
            return !sockets.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                        .isEmpty();
        },
        20s))
        << log().toStdString();
    // A key bound to the picker, pressed now, is taken at once.
    EXPECT_EQ(runQuadrel({"--open-picker"}), 0);
    ASSERT_EQ(::kill(pid_t(m_desktop->compositorPid()), SIGCONT), 0);
    // Once KWin runs again, the panel opens.
    QString problem;
    const auto eyes = KWinPlatform::open(screen.busAddress(), &problem);
    ASSERT_TRUE(eyes) << problem.toStdString();
    EXPECT_TRUE(eventuallyTrue(
        [&] {
            const auto all = eyes->windowSystem().readWindows(2s);
            return all &&
                   std::any_of(all->windows.begin(), all->windows.end(),
                               [&](const KWinWindow& window) {
                                   return window.processIdentifier == m_quadrel.processId() &&
                                          window.title.endsWith("Quadrel");
                               });
        },
        20s))
        << log().toStdString();
    EXPECT_TRUE(m_platform->windowSystem().isAvailable());
}

TEST_F(KWinSession, PanelCentredSplitsTwoMarkedWindowsByKeysAndUndoes) {
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool";
    const QStringList titles{"Editor", "Viewer", "Notes"};
    for (const QString& title : titles)
        ASSERT_TRUE(m_desktop->startWindow(title.toLower(), title)) << title.toStdString();
    std::vector<Rect> before;
    for (const QString& title : titles) {
        const auto frame = frameOf(title);
        ASSERT_TRUE(frame) << title.toStdString();
        before.push_back(*frame);
    }
    // Quadrel's own windows through XWayland, where keys can be typed.
    m_environment.insert("QT_QPA_PLATFORM", "xcb");
    m_quadrel.setProcessEnvironment(m_environment);
    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    std::optional<KWinWindow> found;
    const auto focusedPanel = [&] {
        found = panel();
        const auto all = m_platform->windowSystem().readWindows(2s);
        return found && all && all->active == found->id;
    };
    ASSERT_TRUE(eventuallyTrue(focusedPanel, 20s)) << log().toStdString();
    // Centred on the one output, whose usable area is all of it.
    const auto frame = m_desktop->frameOf(found->uuid);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->x + frame->width / 2, 640, 1) << toString(*frame).toStdString();
    EXPECT_NEAR(frame->y + frame->height / 2, 400, 1) << toString(*frame).toStdString();

    // The first and the third are marked by their numbers; Return splits.
    ASSERT_TRUE(type({"1", "3", "Return"}));
    const auto expected =
        LayoutEngine::frames(SplitLayout::twoColumns, {0, 0, 1280, 800}, SplitRatio::equal, 8);
    ASSERT_TRUE(std::holds_alternative<std::vector<Rect>>(expected));
    const std::vector<Rect>& tiles = std::get<std::vector<Rect>>(expected);
    std::vector<Rect> now(titles.size());
    const auto placedOnTiles = [&] {
        int taken = 0;
        for (int i = 0; i < titles.size(); ++i) {
            now[i] = frameOf(titles[i]).value_or(Rect{});
            taken += std::count(tiles.begin(), tiles.end(), now[i]);
        }
        return taken == 2;
    };
    ASSERT_TRUE(eventuallyTrue(placedOnTiles, 20s)) << log().toStdString();
    EXPECT_NE(now[0], now[2]);
    // The one not marked stays where it was.
    for (int i = 0; i < titles.size(); ++i) {
        if (std::count(tiles.begin(), tiles.end(), now[i]) == 0) {
            EXPECT_EQ(now[i], before[i]) << titles[i].toStdString();
        }
    }
    // The panel steps aside once the split is over.
    ASSERT_TRUE(eventuallyTrue([&] { return !panel(); }, 20s)) << log().toStdString();

    // Undo, from the panel opened again.
    EXPECT_EQ(runQuadrel({"--open-picker"}), 0);
    ASSERT_TRUE(eventuallyTrue(focusedPanel, 20s)) << log().toStdString();
    ASSERT_TRUE(type({"ctrl+z"}));
    EXPECT_TRUE(eventuallyTrue(
        [&] {
            for (int i = 0; i < titles.size(); ++i)
                if (frameOf(titles[i]) != before[i])
                    return false;
            return true;
        },
        20s))
        << log().toStdString();
}

TEST_F(KWinSessionWithoutX11, ThePanelStepsAsideWhenAnotherWindowTakesTheFocus) {
    ASSERT_TRUE(m_desktop->startWindow("editor", "Editor"));
    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    ASSERT_TRUE(eventuallyTrue(
        [&] {
            const auto found = panel();
            const auto all = m_platform->windowSystem().readWindows(2s);
            return found && all && all->active == found->id;
        },
        20s))
        << log().toStdString();
    const auto editor = find("Editor");
    ASSERT_TRUE(editor);
    ASSERT_EQ(m_platform->windowSystem().activate(editor->id, 2s), std::nullopt);
    EXPECT_TRUE(eventuallyTrue([&] { return !panel(); }, 10s)) << log().toStdString();
}
