// The application as a user meets it, measured on a desktop of its own
// (Xvfb, openbox, trayer, an xterm and an xclock): how soon the picker panel
// is on the screen after a start and after an action, how much memory the
// program holds after starting and after 100 openings of the picker, and how
// often it wakes while nobody uses it.
//
//   bench_shell [idle seconds, default 60]
#include "QuadrelSession.h"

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

#include <algorithm>
#include <cstdio>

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
    void key(const QString& name) { desktop.run("xdotool", {"key", name}); }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int idleSeconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;
    Desktop desk;
    if (!desk.desktop.error().isEmpty()) {
        out << "no desktop: " << desk.desktop.error() << '\n';
        return 1;
    }

    // Start to first-launch panel, each time with a fresh home.
    QList<double> startTimes;
    for (int run = 0; run < 5; ++run) {
        QuadrelSession quadrel(desk.desktop);
        QElapsedTimer clock;
        clock.start();
        quadrel.start();
        if (!desk.waitForPanel(true))
            return out << "the first-launch panel did not show\n", 1;
        startTimes << clock.nsecsElapsed() / 1e6;
        quadrel.kill();
        desk.waitForPanel(false);
    }
    out << "start to first-launch panel mapped, median of 5: " << median(startTimes) << " ms\n";

    QuadrelSession quadrel(desk.desktop);
    {
        QSettings settings(quadrel.configFile(), QSettings::IniFormat);
        settings.setValue("shortcuts/openPicker", "Ctrl+Alt+P");
    }
    quadrel.start();
    desk.waitForPanel(true);
    desk.key("Escape");
    desk.waitForPanel(false);
    QThread::sleep(2);
    out << "resident memory after start: " << residentKiB(quadrel.processId()) << " KiB\n";

    // An action handed over by a second start (what a desktop's own shortcut runs).
    const QString socket =
        QDir(quadrel.home())
            .filePath(QStringLiteral("runtime/" QUADREL_APP_ID "-%1.socket"))
            .arg(QString::fromLocal8Bit(desk.desktop.display()).replace(':', '_'));
    QList<double> commandTimes;
    QList<double> handOverTimes;
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer clock;
        clock.start();
        quadrel.run({"--open-picker"});
        desk.waitForPanel(true);
        commandTimes << clock.nsecsElapsed() / 1e6;
        desk.key("Escape");
        desk.waitForPanel(false);
        clock.restart();
        SingleInstance::send(socket, ShellAction::openPicker);
        desk.waitForPanel(true);
        handOverTimes << clock.nsecsElapsed() / 1e6;
        desk.key("Escape");
        desk.waitForPanel(false);
    }
    QList<double> shortcutTimes;
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer clock;
        clock.start();
        desk.key("ctrl+alt+p");
        desk.waitForPanel(true);
        shortcutTimes << clock.nsecsElapsed() / 1e6;
        desk.key("Escape");
        desk.waitForPanel(false);
    }
    out << "shortcut pressed (xdotool key) to panel mapped, median of 10: " << median(shortcutTimes)
        << " ms\n";
    out << "`quadrel --open-picker` to panel mapped, median of 10: " << median(commandTimes)
        << " ms\n";
    out << "open-picker request to panel mapped, median of 10: " << median(handOverTimes)
        << " ms\n";

    // 100 openings of the picker (each builds its content afresh), then idle.
    for (int opening = 0; opening < 100; ++opening) {
        SingleInstance::send(socket, ShellAction::openPicker);
        desk.waitForPanel(true);
        desk.key("Escape");
        desk.waitForPanel(false);
    }
    QThread::sleep(2);
    out << "resident memory after 100 picker openings: " << residentKiB(quadrel.processId())
        << " KiB\n";

    // Idle threads of the thread pool expire after 30 s; the measurement starts after that.
    QThread::sleep(35);
    const QHash<QString, long> before = wakeups(quadrel.processId());
    QThread::sleep(idleSeconds);
    const QHash<QString, long> after = wakeups(quadrel.processId());
    long woken = 0;
    for (auto it = after.begin(); it != after.end(); ++it)
        woken += it.value() - before.value(it.key(), 0);
    out << "wake-ups while idle: " << woken << " in " << idleSeconds << " s ("
        << double(woken) / idleSeconds << " per second; threads " << before.size() << " then "
        << after.size() << ")\n";
    out.flush();
    return 0;
}
