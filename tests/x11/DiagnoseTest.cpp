// `quadrel --diagnose` against real desktops of its own.
#include "TestDesktop.h"

#include "platform/x11/X11Platform.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

// The defaults stand for a run that never finished: -1 matches none of the exit codes the tests
// expect.
struct DiagnoseRun {
    int exitCode = -1;
    QStringList out;
    QStringList err;
};

// Runs the program in the test's own environment minus the variables that describe the surrounding
// session, so the choice of backend depends on `display` and `extra` alone. An empty `display`
// leaves DISPLAY unset rather than set to nothing.
DiagnoseRun diagnose(const QByteArray& display, const QProcessEnvironment& extra = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "SWAYSOCK", "I3SOCK",
                             "QUADREL_BACKEND"})
        environment.remove(QLatin1String(name));
    // Debug messages would land on standard error, where the tests count lines.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(display));
    // Inserted last, so a caller's variables override everything set above.
    environment.insert(extra);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUADREL_EXECUTABLE), {QStringLiteral("--diagnose")});
    // False covers both a program that could not start and one still running after 30 seconds.
    if (!process.waitForFinished(30000))
        return {};
    auto lines = [](const QByteArray& text) {
        // Dropping empty parts keeps the final newline from counting as a line: "a\nb\n" gives
        // two.
        return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    return {process.exitCode(), lines(process.readAllStandardOutput()),
            lines(process.readAllStandardError())};
}

// Only the number of parts is checked. A part that is not a number reads as 0, so it shows up as a
// wrong rectangle in the comparison rather than as nullopt.
std::optional<Rect> parseRect(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    return Rect{parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble()};
}

} // namespace

// Covers three failures in turn: no DISPLAY at all, a display no server answers on, and a running
// server without a window manager. Only the first leaves the program without a backend; the other
// two still choose x11 and then fail.
TEST(Diagnose, WithoutADisplayOrWindowManagerSaysSoInOneSentence) {
    TestDesktop bare(false);
    ASSERT_TRUE(bare.error().isEmpty());
    for (const QByteArray& display : {QByteArray(), QByteArray(":4711"), bare.display()}) {
        const DiagnoseRun run = diagnose(display);
        EXPECT_EQ(run.exitCode, 1) << display.constData();
        // Only the backend it chose, and why.
        ASSERT_EQ(run.out.size(), 1) << display.constData();
        EXPECT_TRUE(run.out[0].startsWith(display.isEmpty() ? "backend\tnone\t" : "backend\tx11\t"))
            << run.out[0].toStdString();
        ASSERT_EQ(run.err.size(), 1) << display.constData();
        EXPECT_TRUE(run.err.front().endsWith(QLatin1Char('.'))) << run.err.front().toStdString();
    }
}

// Reads the loader's trace of a successful run, so it covers libraries opened while running as
// well as those linked in.
TEST(Diagnose, OnAnX11DesktopOpensNoLibraryItDoesNotUse) {
    TestDesktop desktop;
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    desktop.startTestClient({"title=Notes"});
    // The dynamic loader names each library it opens on standard error.
    QProcessEnvironment loader;
    loader.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const DiagnoseRun run = diagnose(desktop.display(), loader);
    ASSERT_EQ(run.exitCode, 0);
    const QString opened = run.err.join(QLatin1Char('\n'));
    // Shows that the trace was captured. Without this check, an empty trace would pass every test
    // for absence below.
    ASSERT_TRUE(opened.contains(QLatin1String("file=libxcb.so"))) << opened.toStdString();
    // These are name prefixes, so they match whatever version suffix follows.
    for (const char* library :
         {"libQt6Gui", "libQt6Widgets", "libQt6DBus", "libQt6Network", "libgio"})
        EXPECT_FALSE(opened.contains(QStringLiteral("file=%1").arg(QLatin1String(library))))
            << library;
}

TEST(Diagnose, ListsTheWindowManagerScreensAndRealWindowsWithTheirOuterFrames) {
    TestDesktop desktop;
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    desktop.start("xterm", {"-T", "Terminal", "-geometry", "80x24+40+40"});
    desktop.start("xlogo", {"-geometry", "300x200+700+100"});
    desktop.startTestClient({"title=Settings,type=dialog"});
    auto connection = XcbConnection::open(desktop.display());
    ASSERT_TRUE(connection);
    X11DesktopReader reader(connection);
    // The windows appear some time after their programs start. Diagnosing before all three are
    // managed would give a list that depends on timing.
    ASSERT_TRUE(eventually([&] {
        const auto list = reader.readClientList(std::chrono::steady_clock::now() + 1s);
        return list && list->topFirst.size() == 3;
    }));

    DiagnoseRun run = diagnose(desktop.display());
    ASSERT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    // One line each for backend, window manager, supports and screen, plus the two listed windows,
    // makes six. Taking the backend line off next shifts the rest, so index 0 is then the window
    // manager.
    ASSERT_GE(run.out.size(), 6) << run.out.join('\n').toStdString();
    // First the backend and why: an X11 display in a session that is not a Wayland one.
    EXPECT_EQ(run.out.takeFirst(), "backend\tx11\tthe X11 display " +
                                       QString::fromLatin1(desktop.display()) +
                                       " with an EWMH window manager");
    EXPECT_EQ(run.out[0], "wm\tOpenbox\tcontrol available");
    // What the window manager announces, for a bug report; openbox has no
    // per-monitor work areas.
    EXPECT_TRUE(run.out[1].startsWith("supports\t_NET_")) << run.out[1].toStdString();
    EXPECT_TRUE(run.out[1].contains("\t_NET_MOVERESIZE_WINDOW yes")) << run.out[1].toStdString();
    EXPECT_TRUE(run.out[1].contains("\t_GTK_WORKAREAS_D0 no")) << run.out[1].toStdString();
    EXPECT_EQ(run.out[2], "screen\t0,0,1920,1080\tusable 0,0,1920,1080\t-");

    // Each listed window's frame is the decorated frame the window manager drew.
    const auto snapshot = readDesktopSnapshot(reader, std::chrono::steady_clock::now() + 2s, {});
    ASSERT_TRUE(snapshot);
    QStringList listed;
    // Skips the window manager, supports and screen lines; everything after them must be a window.
    for (const QString& line : run.out.mid(3)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 7) << line.toStdString();
        EXPECT_EQ(fields[0], "window");
        listed << fields[6];
        // The title is the link between the printed line and the snapshot, which works because the
        // three windows have different titles.
        const auto window =
            std::find_if(snapshot->topFirst.begin(), snapshot->topFirst.end(),
                         [&](xcb_window_t w) { return snapshot->client(w)->title == fields[6]; });
        ASSERT_NE(window, snapshot->topFirst.end()) << line.toStdString();
        EXPECT_EQ(fields[1].toInt(), snapshot->ownerOf(*window)) << line.toStdString();
        EXPECT_EQ(parseRect(fields[4]), decoratedFrame(*connection, *window)) << line.toStdString();
    }
    // Sorted so that the comparison does not depend on the order in which the program printed the
    // windows.
    listed.sort();
    // The dialog is not a window the picker lists.
    EXPECT_EQ(listed, (QStringList{"Terminal", "xlogo"}));
}
