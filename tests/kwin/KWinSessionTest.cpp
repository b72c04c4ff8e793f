// Quadrel itself in a headless KDE Plasma session (KWin alone): the program
// picks the KWin backend and is driven from its panel by the keyboard as a
// person would (its own windows through XWayland, where keys can be typed:
// KWin offers no virtual keyboard to Wayland clients).
#include "HeadlessKWin.h"

#include "platform/kwin/KWinPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        m_desktop = std::make_unique<HeadlessKWin>();
        ASSERT_TRUE(m_desktop->error().isEmpty()) << m_desktop->error().toStdString();
        ASSERT_TRUE(m_home.isValid());
        m_environment.insert("PATH", qEnvironmentVariable("PATH"));
        for (const QString& entry : m_desktop->clientEnvironment())
            m_environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        // Settings and data of its own; no tray, so the first start shows the panel.
        m_environment.insert("HOME", m_home.path());
        m_environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        m_environment.insert("XDG_DATA_HOME", m_home.filePath("data"));
        m_environment.insert("QT_LOGGING_RULES", "*.debug=false\nio.github.quadrel.*.info=true");
        m_quadrel.setProcessEnvironment(m_environment);
        m_quadrel.setStandardOutputFile(QProcess::nullDevice());
        m_quadrel.setStandardErrorFile(m_home.filePath("quadrel.log"));
        // The test's own eyes on the windows, beside Quadrel's.
        QString problem;
        m_platform = KWinPlatform::open(m_desktop->busAddress(), &problem);
        ASSERT_TRUE(m_platform) << problem.toStdString();
    }

    void TearDown() override {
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

    std::unique_ptr<HeadlessKWin> m_desktop;
    std::unique_ptr<KWinPlatform> m_platform;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QProcess m_quadrel;
};

} // namespace

TEST_F(KWinSession, ThePanelIsKeptAboveTheOthersCentredAndOutOfTheTaskBar) {
    ASSERT_TRUE(m_desktop->startWindow("editor", "Editor"));
    ASSERT_TRUE(m_desktop->startWindow("viewer", "Viewer"));
    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    std::optional<KWinWindow> panel;
    ASSERT_TRUE(eventuallyTrue(
        [&] {
            panel = find("2 windows — Quadrel");
            return panel.has_value();
        },
        20s))
        << log().toStdString();
    EXPECT_EQ(panel->processIdentifier, m_quadrel.processId());
    // KWin's own word on it: above the others, in no task bar or pager.
    EXPECT_TRUE(eventuallyTrue([&] {
        const QVariantMap info = m_desktop->windowInfo(panel->uuid);
        return info.value("keepAbove").toBool() && info.value("skipTaskbar").toBool() &&
               info.value("skipPager").toBool();
    }));
    const auto frame = m_desktop->frameOf(panel->uuid);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->x + frame->width / 2, 640, 1) << toString(*frame).toStdString();
    EXPECT_NEAR(frame->y + frame->height / 2, 400, 1) << toString(*frame).toStdString();
    // Never offered as a window to arrange: it belongs to Quadrel itself.
    EXPECT_TRUE(panel->skipsTaskbar);
}

TEST_F(KWinSession, KeyboardSplitInThePanelPlacesTwoWindowsExactlyAndUndoPutsThemBack) {
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool";
    const QStringList titles{"Editor", "Viewer", "Notes"};
    for (const QString& title : titles)
        ASSERT_TRUE(m_desktop->startWindow(title.toLower(), title)) << title.toStdString();
    QList<Rect> before;
    for (const QString& title : titles)
        before.append(frameOf(title).value_or(Rect{}));

    // Quadrel's own windows through XWayland, where xdotool types.
    m_environment.insert("QT_QPA_PLATFORM", "xcb");
    m_quadrel.setProcessEnvironment(m_environment);
    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    auto panelIsActive = [&] {
        return eventuallyTrue(
            [&] {
                const auto all = m_platform->windowSystem().readWindows(2s);
                if (!all || !all->active)
                    return false;
                for (const KWinWindow& window : all->windows)
                    if (window.id == *all->active)
                        return window.title == "3 windows — Quadrel";
                return false;
            },
            20s);
    };
    ASSERT_TRUE(panelIsActive()) << log().toStdString();
    auto type = [&](const QStringList& keys) {
        QProcess typist;
        QProcessEnvironment env = m_environment;
        typist.setProcessEnvironment(env);
        typist.start("xdotool", QStringList{"key", "--delay", "80"} + keys);
        return typist.waitForFinished(10000) && typist.exitCode() == 0;
    };
    // The two windows chosen for a start are let go by their numbers, the
    // third is chosen from the list (Down twice from the first row, Space),
    // then the first by its number; Return splits.
    ASSERT_TRUE(type({"1", "2", "Down", "Down", "space", "1", "Return"}));
    // Two of the three stand at the two tiles.
    const QList<Rect> tiles{{8, 8, 628, 784}, {644, 8, 628, 784}};
    EXPECT_TRUE(eventuallyTrue(
        [&] {
            int placed = 0;
            for (const QString& title : titles)
                placed += tiles.contains(frameOf(title).value_or(Rect{})) ? 1 : 0;
            return placed == 2;
        },
        20s))
        << log().toStdString();

    // The split is over once the panel it started in steps aside; the frames
    // stand at their tiles a moment before.
    EXPECT_TRUE(eventuallyTrue(
        [&] {
            const auto all = m_platform->windowSystem().readWindows(2s);
            return all && std::none_of(all->windows.begin(), all->windows.end(),
                                       [](const KWinWindow& window) {
                                           return window.title == "3 windows — Quadrel";
                                       });
        },
        20s))
        << log().toStdString();

    // Undo, from the panel opened again.
    ASSERT_EQ(runQuadrel({"--open-picker"}), 0);
    ASSERT_TRUE(panelIsActive()) << log().toStdString();
    ASSERT_TRUE(type({"ctrl+z"}));
    EXPECT_TRUE(eventuallyTrue(
        [&] {
            for (qsizetype i = 0; i < titles.size(); ++i)
                if (frameOf(titles[i]) != before[i])
                    return false;
            return true;
        },
        20s))
        << log().toStdString();
}
