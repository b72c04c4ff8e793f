// The application as a user meets it, measured on a desktop of its own
// (Xvfb, openbox, trayer, an xterm and an xclock): how soon the picker panel
// is on the screen after a start and after an action, how much memory the
// program holds after starting and after 100 openings of the picker, and how
// often it wakes while nobody uses it.
//
//   bench_shell [idle seconds, default 60]
#include "QuadrelSession.h"

#include "shell/InstanceSocketPlace.h"
#include "shell/ShellAction.h"
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QTextStream>
#include <QThread>
#include <QTime>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

QTextStream out(stdout);

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

/// A field of /proc/<pid>/status (a task's, or the whole process's), in its unit.
long statusField(const QString& statusFile, const QByteArray& field) {
    QFile file(statusFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

long residentKiB(qint64 pid) {
    return statusField(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS");
}

/// What the resident memory is made of: the process's own, files mapped
/// (the libraries' code and data among them), shared memory.
QString residentParts(qint64 pid) {
    const QString status = QStringLiteral("/proc/%1/status").arg(pid);
    return QStringLiteral("anonymous %1 KiB, files %2 KiB, shared memory %3 KiB")
        .arg(statusField(status, "RssAnon"))
        .arg(statusField(status, "RssFile"))
        .arg(statusField(status, "RssShmem"));
}

/// Context switches of each thread of a process, by thread: each is a wake-up.
QHash<QString, long> wakeups(qint64 pid) {
    QHash<QString, long> perThread;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString status = tasks.filePath(task + QStringLiteral("/status"));
        perThread[task] = statusField(status, "voluntary_ctxt_switches") +
                          statusField(status, "nonvoluntary_ctxt_switches");
    }
    return perThread;
}

struct Desktop {
    TestDesktop desktop;
    DesktopProbe probe{desktop.display()};

    Desktop() {
        desktop.start("trayer",
                      {"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                       "24", "--SetDockType", "true", "--SetPartialStrut", "true"});
        desktop.start("xterm", {"-geometry", "80x24+40+80"});
        desktop.start("xclock", {"-geometry", "300x300+700+300"});
        eventually([&] { return !probe.clientsOf("xclock").isEmpty(); }, 15s);
    }

    bool panelShown() const { return probe.viewableClient("quadrel", QSize(420, 560)).has_value(); }
    bool waitForPanel(bool shown) {
        return eventually([&] { return panelShown() == shown; }, 10s);
    }
    /// Whether the panel has the keyboard (a key pressed before goes elsewhere).
    bool waitForPanelFocus() {
        return eventually(
            [&] {
                const auto panel = probe.viewableClient("quadrel", QSize(420, 560));
                return panel && probe.activeWindow() == *panel;
            },
            10s);
    }
    bool key(const QString& name) { return desktop.run("xdotool", {"key", name}) == 0; }

    /// Presses the keys together through XTEST, as a keyboard does, from a
    /// connection already open: no program is started for it.
    bool press(std::initializer_list<xcb_keysym_t> keysyms) {
        xcb_connection_t* c = keyboard.get();
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
        QList<xcb_keycode_t> codes;
        for (xcb_keysym_t keysym : keysyms) {
            xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, keysym);
            codes.append(found ? found[0] : 0);
            std::free(found);
        }
        xcb_key_symbols_free(symbols);
        if (codes.contains(0))
            return false;
        for (xcb_keycode_t code : std::as_const(codes))
            xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto code = codes.crbegin(); code != codes.crend(); ++code)
            xcb_test_fake_input(c, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c);
        return xcb_connection_has_error(c) == 0;
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> keyboard{
        xcb_connect(desktop.display().constData(), nullptr), &xcb_disconnect};
};

/// A figure beside its goal (at most `goal`), and whether it meets it.
void report(const QString& what, double figure, double goal, const QString& unit) {
    out << what << ": " << figure << ' ' << unit << " (goal <= " << goal << ' ' << unit << ", "
        << (figure <= goal ? "met" : "MISSED") << ")\n";
    out.flush();
}

/// Every step either happens or ends the run, saying which did not.
class Steps {
public:
    explicit Steps(Desktop& desk)
        : m_desk(desk) {}

    /// False (after saying so) when `done` is false.
    bool require(bool done, const QString& what) {
        if (!done)
            out << "the bench stops: " << what << '\n';
        out.flush();
        return done;
    }
    bool panel(bool shown, const char* after) {
        return require(m_desk.waitForPanel(shown),
                       QStringLiteral("the panel did not %1 within 10 s after %2")
                           .arg(shown ? "show" : "hide", after));
    }
    bool key(const QString& name) {
        return require(m_desk.key(name), QStringLiteral("xdotool could not press %1").arg(name));
    }
    /// Escape once the panel has the keyboard, and the panel gone.
    bool dismiss(const char* after) {
        return require(m_desk.waitForPanelFocus(),
                       QStringLiteral("the panel did not get the keyboard within 10 s")) &&
               key("Escape") && panel(false, after);
    }

private:
    Desktop& m_desk;
};

/// Hands the action to the instance at `socket`; whether it took it.
bool handOver(Steps& steps, const QString& socket) {
    return steps.require(SingleInstance::send(socket, ShellAction::openPicker) ==
                             SingleInstance::Delivery::done,
                         QStringLiteral("nobody took the open-picker request at %1").arg(socket));
}

int measure(Desktop& desk, int idleSeconds) {
    Steps steps(desk);

    // Start to first-launch panel, each time with a fresh home.
    QList<double> startTimes;
    // Each run's log gives its own steps, on the clock of the day.
    QString timeline;
    const auto now = [] { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")); };
    for (int run = 0; run < 5; ++run) {
        QuadrelSession quadrel(desk.desktop);
        quadrel.setEnvironment("QT_MESSAGE_PATTERN",
                               "%{time hh:mm:ss.zzz} %{category}: %{message}");
        quadrel.setEnvironment("QT_LOGGING_RULES", "*.debug=false\nio.github.quadrel.*=true");
        QElapsedTimer clock;
        clock.start();
        const QString asked = now();
        if (!steps.require(quadrel.start(), QStringLiteral("quadrel did not start")) ||
            !steps.panel(true, "a first start"))
            return 1;
        startTimes << clock.nsecsElapsed() / 1e6;
        timeline = asked + QStringLiteral(" the start asked\n") + quadrel.log() + now() +
                   QStringLiteral(" the panel seen mapped\n");
        quadrel.kill();
        if (!steps.panel(false, "quadrel was killed"))
            return 1;
    }
    report(QStringLiteral("start to first-launch panel mapped, median of 5"), median(startTimes),
           150, QStringLiteral("ms"));
    out << "the last start, as its log tells it:\n" << timeline;

    QuadrelSession quadrel(desk.desktop);
    {
        QSettings settings(quadrel.configFile(), QSettings::IniFormat);
        settings.setValue("shortcuts/openPicker", "Ctrl+Alt+P");
    }
    // The running instance's socket, where the program itself says it is.
    const InstanceSocketPlace place =
        instanceSocketPlace(desk.desktop.display(), quadrel.environment());
    if (!steps.require(!place.path.isEmpty(), place.problem) ||
        !steps.require(quadrel.start(), QStringLiteral("quadrel did not start")) ||
        !steps.panel(true, "a first start") || !steps.dismiss("Escape"))
        return 1;
    QThread::sleep(2);
    out << "resident memory after start: " << residentKiB(quadrel.processId()) << " KiB ("
        << residentParts(quadrel.processId()) << ")\n";

    // An action handed over by a second start (what a desktop's own shortcut runs).
    QList<double> commandTimes;
    QList<double> handOverTimes;
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer clock;
        clock.start();
        if (!steps.require(quadrel.run({"--open-picker"}) == 0,
                           QStringLiteral("quadrel --open-picker failed")) ||
            !steps.panel(true, "quadrel --open-picker"))
            return 1;
        commandTimes << clock.nsecsElapsed() / 1e6;
        if (!steps.dismiss("Escape"))
            return 1;
        clock.restart();
        if (!handOver(steps, place.path) || !steps.panel(true, "an open-picker request"))
            return 1;
        handOverTimes << clock.nsecsElapsed() / 1e6;
        if (!steps.dismiss("Escape"))
            return 1;
    }
    // The shortcut pressed as a keyboard presses it, and through xdotool (a
    // program started for each press, as the figures before were taken).
    QList<double> shortcutTimes;
    QList<double> xdotoolTimes;
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer clock;
        clock.start();
        if (!steps.require(desk.press({XK_Control_L, XK_Alt_L, XK_p}),
                           QStringLiteral("XTEST could not press Ctrl+Alt+P")) ||
            !steps.panel(true, "Ctrl+Alt+P"))
            return 1;
        shortcutTimes << clock.nsecsElapsed() / 1e6;
        if (!steps.dismiss("Escape"))
            return 1;
        clock.restart();
        if (!steps.key("ctrl+alt+p") || !steps.panel(true, "Ctrl+Alt+P"))
            return 1;
        xdotoolTimes << clock.nsecsElapsed() / 1e6;
        if (!steps.dismiss("Escape"))
            return 1;
    }
    report(QStringLiteral("shortcut pressed (XTEST) to panel mapped, median of 10"),
           median(shortcutTimes), 50, QStringLiteral("ms"));
    out << "shortcut pressed (xdotool key) to panel mapped, median of 10: " << median(xdotoolTimes)
        << " ms\n";
    out << "`quadrel --open-picker` to panel mapped, median of 10: " << median(commandTimes)
        << " ms\n";
    out << "open-picker request to panel mapped, median of 10: " << median(handOverTimes)
        << " ms\n";

    // 100 openings of the picker (each builds its content afresh), then idle.
    for (int opening = 0; opening < 100; ++opening)
        if (!handOver(steps, place.path) || !steps.panel(true, "an open-picker request") ||
            !steps.dismiss("Escape"))
            return 1;
    QThread::sleep(2);
    report(QStringLiteral("resident memory after 100 picker openings"),
           residentKiB(quadrel.processId()) / 1024.0, 40, QStringLiteral("MiB"));
    out << "  of which " << residentParts(quadrel.processId()) << '\n';

    // Idle threads of the thread pool expire after 30 s; the measurement starts after that.
    QThread::sleep(35);
    const QHash<QString, long> before = wakeups(quadrel.processId());
    QThread::sleep(idleSeconds);
    const QHash<QString, long> after = wakeups(quadrel.processId());
    long woken = 0;
    for (auto it = after.begin(); it != after.end(); ++it)
        woken += it.value() - before.value(it.key(), 0);
    report(QStringLiteral("wake-ups while idle in %1 s (threads %2 then %3)")
               .arg(idleSeconds)
               .arg(before.size())
               .arg(after.size()),
           double(woken), 0, QStringLiteral("wake-ups"));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int idleSeconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;
    Desktop desk;
    if (!desk.desktop.error().isEmpty()) {
        out << "no desktop: " << desk.desktop.error() << '\n';
        return 1;
    }
    return measure(desk, idleSeconds);
}
