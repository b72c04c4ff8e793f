// Quadrel itself in a headless sway session: the program picks the i3 IPC
// backend, opens its own windows on Wayland (the panel floating, centred on
// the focused output), splits the two applications used last when
// `quadrel --quick-split` asks it to, and is driven from its panel by the
// keyboard as a person would; its tray icon registers with the tray host
// over the session bus.
#include "CompositorDesktop.h"

#include "split/LayoutEngine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

/// What a tray host offers on the session bus: the watcher that status
/// notifier items register with (sway's bars, KDE Plasma and GNOME's
/// extension each run one). It answers as a host is there, and keeps who registered.
class TrayWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }
    /// The bus names the registrations came from.
    const QStringList& senders() const { return m_senders; }

public slots:
    void RegisterStatusNotifierItem(const QString& item, const QDBusMessage& message) {
        m_items.append(item);
        m_senders.append(message.service());
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    QStringList m_items;
    QStringList m_senders;
};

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
        m_environment.insert("QT_LOGGING_RULES", "*.debug=false\nio.github.quadrel.*.info=true");
        m_environment.remove("QT_QPA_PLATFORM");
        // Its log goes to a file, readable at any moment without an event loop.
        m_quadrel.setProcessEnvironment(m_environment);
        m_quadrel.setStandardOutputFile(QProcess::nullDevice());
        m_quadrel.setStandardErrorFile(m_home.filePath("quadrel.log"));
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
            ADD_FAILURE() << process.readAllStandardError().toStdString() << log().toStdString();
        return status;
    }

    QString log() const {
        QFile file(m_home.filePath("quadrel.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    /// Waits until the panel titled `title` floats with the keyboard focus.
    bool panelHasTheKeyboard(const QString& title) {
        return eventuallyTrue(
            [&] {
                const auto panel = m_desktop->seen(title);
                return panel && panel->floating && panel->focused;
            },
            20s);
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
    // Floating first, then moved and sized: the frames count once they stand
    // side by side on the one output, as wide as each other.
    std::optional<CompositorDesktop::Seen> left, right;
    const bool sideBySide = eventuallyTrue(
        [&] {
            const auto editor = m_desktop->seen("Editor");
            const auto viewer = m_desktop->seen("Viewer");
            if (!editor || !viewer || !editor->floating || !viewer->floating)
                return false;
            const bool editorLeft = editor->frame.x < viewer->frame.x;
            left = editorLeft ? editor : viewer;
            right = editorLeft ? viewer : editor;
            return left->frame.y == right->frame.y && left->frame.height == right->frame.height &&
                   left->frame.width == right->frame.width &&
                   left->frame.right() < right->frame.x && left->frame.x >= 0 &&
                   right->frame.right() <= 1920 && left->frame.height > 1000;
        },
        20s);
    ASSERT_TRUE(left && right) << "the two windows never floated";
    const auto text = [](const Rect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x).arg(r.y).arg(r.width).arg(r.height);
    };
    EXPECT_TRUE(sideBySide) << "left " << text(left->frame).toStdString() << ", right "
                            << text(right->frame).toStdString();
    // What each client received is the backend's cases' to check: a Qt client
    // here under the floating panel sometimes takes its new size late.
}

TEST_F(SwaySession, KeyboardSplitInThePanelPlacesTwoWindowsExactlyAndUndoPutsThemBack) {
    if (QStandardPaths::findExecutable("wtype").isEmpty())
        GTEST_SKIP() << "wtype";
    ASSERT_TRUE(m_desktop->plugKeyboard());
    const QStringList titles{"Editor", "Viewer", "Notes"};
    std::vector<CompositorDesktop::Window*> windows;
    for (const QString& title : titles) {
        windows.push_back(m_desktop->startWindow(title.toLower(), title));
        ASSERT_TRUE(windows.back()) << title.toStdString();
    }
    std::vector<CompositorDesktop::Seen> before;
    for (const QString& title : titles)
        before.push_back(*m_desktop->seen(title));

    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    // Keys choose among the windows once the first refresh has listed them.
    ASSERT_TRUE(panelHasTheKeyboard("3 windows — Quadrel")) << log().toStdString();
    // The two windows chosen for a start are let go by their numbers, the
    // third is chosen from the list (Down twice from the first row, Space),
    // then the first by its number; Return splits.
    ASSERT_TRUE(m_desktop->type(
        {"-d", "80", "12", "-k", "Down", "-k", "Down", "-k", "space", "1", "-k", "Return"}));
    const auto expected = LayoutEngine::frames(SplitLayout::twoColumns, m_desktop->workspaceArea(),
                                               SplitRatio::equal, 8);
    ASSERT_TRUE(std::holds_alternative<std::vector<Rect>>(expected));
    const std::vector<Rect>& target = std::get<std::vector<Rect>>(expected);
    ASSERT_TRUE(eventuallyTrue(
        [&] {
            QSet<int> taken;
            for (const QString& title : titles)
                if (const auto seen = m_desktop->seen(title))
                    for (int i = 0; i < 2; ++i)
                        if (seen->frame == target[i])
                            taken.insert(i);
            return taken.size() == 2;
        },
        20s))
        << log().toStdString();
    EXPECT_TRUE(eventuallyTrue([&] { return !m_desktop->showsApplication(QUADREL_APP_ID); }))
        << "a split hides the panel";

    // Exactly two windows float at the two frames, each client at the size
    // the compositor gave it; the third keeps tiling.
    std::vector<int> placed;
    for (int i = 0; i < 3; ++i) {
        const auto seen = m_desktop->seen(titles[i]);
        ASSERT_TRUE(seen);
        if (seen->frame == target[0] || seen->frame == target[1]) {
            EXPECT_TRUE(seen->floating) << titles[i].toStdString();
            EXPECT_TRUE(windows[i]->received(int(seen->content.width), int(seen->content.height)))
                << titles[i].toStdString() << ": " << windows[i]->lastSize.toStdString();
            placed.push_back(i);
        } else {
            EXPECT_FALSE(seen->floating) << titles[i].toStdString();
        }
    }
    ASSERT_EQ(placed.size(), 2u) << log().toStdString();
    EXPECT_NE(m_desktop->seen(titles[placed[0]])->frame, m_desktop->seen(titles[placed[1]])->frame);

    // Undo, from the panel opened again.
    ASSERT_EQ(runQuadrel({"--open-picker"}), 0);
    ASSERT_TRUE(panelHasTheKeyboard("3 windows — Quadrel")) << log().toStdString();
    ASSERT_TRUE(m_desktop->type({"-M", "ctrl", "-k", "z", "-m", "ctrl"}));
    std::vector<std::optional<CompositorDesktop::Seen>> after(3);
    EXPECT_TRUE(eventuallyTrue(
        [&] {
            for (int i = 0; i < 3; ++i) {
                after[i] = m_desktop->seen(titles[i]);
                if (!after[i] || after[i]->floating || after[i]->frame != before[i].frame)
                    return false;
            }
            return true;
        },
        20s))
        <<
        [&] {
            std::string frames;
            for (int i = 0; i < 3; ++i)
                frames += titles[i].toStdString() + " " +
                          (after[i] ? toString(after[i]->frame).toStdString() : "gone") +
                          (after[i] && after[i]->floating ? " floating" : "") + ", was " +
                          toString(before[i].frame).toStdString() + "\n";
            return frames;
        }()
        << log().toStdString();

    // The panel goes away once the person turns to another window.
    ASSERT_EQ(runQuadrel({"--open-picker"}), 0);
    ASSERT_TRUE(panelHasTheKeyboard("3 windows — Quadrel")) << log().toStdString();
    ASSERT_TRUE(m_desktop->command(QStringLiteral("[con_id=%1] focus").arg(before[0].id)));
    EXPECT_TRUE(eventuallyTrue([&] { return !m_desktop->showsApplication(QUADREL_APP_ID); }))
        << "the panel hides when it loses the focus";
}

TEST_F(SwaySession, TheTrayIconRegistersAsAStatusNotifierItemOnTheSessionBus) {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus";
    const QString address = m_desktop->startSessionBus();
    ASSERT_FALSE(address.isEmpty()) << "dbus-daemon";
    QDBusConnection bus = QDBusConnection::connectToBus(address, "tray-host");
    const auto closeBus = qScopeGuard([] { QDBusConnection::disconnectFromBus("tray-host"); });
    ASSERT_TRUE(bus.isConnected());
    TrayWatcher watcher;
    ASSERT_TRUE(
        bus.registerObject("/StatusNotifierWatcher", &watcher,
                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(bus.registerService("org.kde.StatusNotifierWatcher"));

    m_environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
    m_quadrel.setProcessEnvironment(m_environment);
    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    // The watcher answers on this thread: the wait runs its events.
    ASSERT_TRUE(eventuallyTrue(
        [&] {
            QCoreApplication::processEvents();
            return !watcher.items().isEmpty();
        },
        20s))
        << log().toStdString();
    EXPECT_EQ(watcher.items().size(), 1);

    // The item answers where it registered, as an application that is running.
    const QString item = watcher.items().first();
    const QString service = item.startsWith(u'/') ? watcher.senders().first() : item;
    const QString path = item.startsWith(u'/') ? item : QStringLiteral("/StatusNotifierItem");
    // Asked without blocking: the program may be asking the watcher meanwhile.
    auto property = [&](const QString& name) {
        QDBusPendingCall call = bus.asyncCall(
            QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Properties", "Get")
            << QStringLiteral("org.kde.StatusNotifierItem") << name);
        eventuallyTrue(
            [&] {
                QCoreApplication::processEvents();
                return call.isFinished();
            },
            10s);
        return call.isFinished() && !call.isError()
                   ? call.reply().arguments().value(0).value<QDBusVariant>().variant()
                   : QVariant();
    };
    EXPECT_EQ(property("Status").toString(), "Active");
    EXPECT_EQ(property("Category").toString(), "ApplicationStatus");
    EXPECT_EQ(property("Title").toString(), "Quadrel");
    // Its menu is exported beside it, for the host to show.
    EXPECT_FALSE(property("Menu").value<QDBusObjectPath>().path().isEmpty());
}

#include "SwaySessionTest.moc"

namespace {

/// An output of 2880 × 1800 pixels at a scale: the panel and the split in
/// the compositor's logical coordinates.
class ScaledSwaySession : public SwaySession, public ::testing::WithParamInterface<const char*> {};

} // namespace

TEST_P(ScaledSwaySession, ThePanelIsWholeAndCentredAndASplitIsExactInLogicalCoordinates) {
    const double scale = QString(GetParam()).toDouble();
    ASSERT_TRUE(m_desktop->command(
        QStringLiteral("output * resolution 2880x1800 position 0 0 scale %1").arg(GetParam())));
    const Rect output{0, 0, std::round(2880 / scale), std::round(1800 / scale)};
    Rect area;
    ASSERT_TRUE(eventuallyTrue([&] {
        area = m_desktop->workspaceArea();
        return area.width == output.width && area.height == output.height;
    })) << toString(area).toStdString();
    auto* editor = m_desktop->startWindow("editor", "Editor");
    auto* viewer = m_desktop->startWindow("viewer", "Viewer");
    ASSERT_TRUE(editor && viewer);

    m_quadrel.start(QUADREL_EXECUTABLE, {});
    ASSERT_TRUE(m_quadrel.waitForStarted());
    std::optional<CompositorDesktop::Seen> panel;
    ASSERT_TRUE(eventuallyTrue(
        [&] {
            panel = m_desktop->seen("2 windows — Quadrel");
            return panel && panel->floating;
        },
        20s))
        << log().toStdString();
    EXPECT_EQ(panel->frame.width, 420);
    EXPECT_EQ(panel->frame.height, 560);
    EXPECT_NEAR(panel->frame.x + panel->frame.width / 2, output.width / 2, 1);
    EXPECT_NEAR(panel->frame.y + panel->frame.height / 2, output.height / 2, 1);

    ASSERT_TRUE(
        m_desktop->command(QStringLiteral("[con_id=%1] focus").arg(m_desktop->seen("Viewer")->id)));
    ASSERT_TRUE(
        m_desktop->command(QStringLiteral("[con_id=%1] focus").arg(m_desktop->seen("Editor")->id)));
    ASSERT_EQ(runQuadrel({"--quick-split"}), 0);
    const auto expected = LayoutEngine::frames(SplitLayout::twoColumns, area, SplitRatio::equal, 8);
    ASSERT_TRUE(std::holds_alternative<std::vector<Rect>>(expected));
    const std::vector<Rect>& target = std::get<std::vector<Rect>>(expected);
    std::vector<Rect> frames;
    EXPECT_TRUE(eventuallyTrue(
        [&] {
            const auto a = m_desktop->seen("Editor");
            const auto b = m_desktop->seen("Viewer");
            if (!a || !b)
                return false;
            frames = {a->frame, b->frame};
            return std::is_permutation(frames.begin(), frames.end(), target.begin(), target.end());
        },
        20s))
        << (frames.empty()
                ? std::string()
                : toString(frames[0]).toStdString() + " " + toString(frames[1]).toStdString())
        << "\n"
        << log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledSwaySession, ::testing::Values("1.5", "2"),
                         [](const auto& info) {
                             return std::string(info.param[0] == '2' ? "Scale200" : "Scale150");
                         });
