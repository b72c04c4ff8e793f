// Discovery of 50 windows and a verified three-window split under headless
// GNOME Shell (through Quadrel's extension on the session bus) beside the
// same under openbox on Xvfb (through EWMH), in one run. GNOME's 50 windows
// are terminals of one foot server; its three are Qt windows. A failure in
// a split's report counts. Each measures once the Shell has come to rest
// after its windows showed, and says what its time is made of: one
// ListWindows alone, a call that asks the Shell nothing, and the phases of
// the last split (requests answered, frames at their targets, answered).
#include "GnomeShellDesktop.h"

#include "ArrangeRepeatedly.h"
#include "BesideOpenbox.h"
#include "PanelOpening.h"
#include "platform/OwnProcess.h"
#include "platform/gnome/GnomePlatform.h"
#include "window_control/WindowClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <unistd.h>

#include <benchmark/benchmark.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

/// The CPU time the process has used so far.
std::chrono::milliseconds cpuTimeOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // The fields after the command's name, which may hold spaces.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const long ticks = fields.value(11).toLong() + fields.value(12).toLong();
    return std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
}

/// Whether the Shell came to rest (under 5% of a core for half a second)
/// within 30 s: windows that have just shown keep it busy for a few seconds,
/// which is not what a person opening the picker meets.
bool shellAtRest(const GnomeShellDesktop& desktop) {
    const qint64 shell = desktop.shellProcessId();
    for (int look = 0; look < 60; ++look) {
        const auto before = cpuTimeOf(shell);
        QThread::msleep(500);
        if (cpuTimeOf(shell) - before < 25ms)
            return true;
    }
    return false;
}

/// Every window's frame, topmost first.
QList<Rect> framesOf(const GnomePlatform& platform) {
    QList<Rect> frames;
    if (const auto list = platform.windowSystem().readWindows(2s))
        for (const GnomeWindow& window : list->windows)
            frames.append(window.frame);
    return frames;
}

struct Gnome {
    GnomeShellDesktop desktop;
    std::unique_ptr<GnomePlatform> platform;
    std::unique_ptr<WindowClient> client;
    /// Why there is no client, when there is none.
    QString error;

    Gnome() {
        if (!(error = desktop.error()).isEmpty())
            return;
        platform = GnomePlatform::open(desktop.bus(), desktop.xDisplay());
        if (!platform->windowSystem().isAvailable()) {
            error = platform->windowSystem().unavailableReason();
            return;
        }
        client = std::make_unique<WindowClient>(platform->windowSystem(), platform->screens(),
                                                ownProcess());
    }
    /// Whether the Shell is at rest with `footWindows` terminals and
    /// `qtWindows` test windows (titled A, B, …) shown; else the benchmark
    /// is skipped, saying why.
    bool ready(benchmark::State& state, int footWindows, int qtWindows = 0) {
        if (!client)
            error = "no GNOME Shell desktop: " + error;
        else if (footWindows > 0 && !desktop.startFootWindows(footWindows))
            error = QStringLiteral("the foot windows did not show");
        for (int i = 0; error.isEmpty() && i < qtWindows; ++i) {
            const QString title(QChar(u'A' + i));
            if (!desktop.startWindow(title.toLower(), title))
                error = QStringLiteral("window %1 did not show").arg(title);
        }
        if (error.isEmpty() && !shellAtRest(desktop))
            error = QStringLiteral("the Shell did not come to rest");
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
        return error.isEmpty();
    }
};

void gnomeDiscovery(benchmark::State& state) {
    Gnome gnome;
    if (!gnome.ready(state, int(state.range(0))))
        return;
    discoverRepeatedly(state, *gnome.client);
}
BENCHMARK(gnomeDiscovery)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a discovery of 50 is made of: the extension's answer alone (one
// ListWindows), and a call that asks the Shell for nothing (GetVersion).
void gnomeListWindows(benchmark::State& state) {
    Gnome gnome;
    if (!gnome.ready(state, int(state.range(0))))
        return;
    qsizetype listed = 0;
    for (auto _ : state)
        if (const auto list = gnome.platform->windowSystem().readWindows(2s))
            listed = list->windows.size();
    state.counters["windows"] = double(listed);
}
BENCHMARK(gnomeListWindows)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void gnomeEmptyCall(benchmark::State& state) {
    Gnome gnome;
    if (!gnome.ready(state, int(state.range(0))))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(gnome.platform->windowSystem().readVersion(2s).hasValue());
}
BENCHMARK(gnomeEmptyCall)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void gnomeThreeWindowSplit(benchmark::State& state) {
    Gnome gnome;
    if (!gnome.ready(state, 0, 3))
        return;
    int moved = 0;
    arrangeRepeatedly(state, *gnome.client, [&] {
        // Whether the frames the split answered with stay: read as it
        // answered and again a while later, untimed.
        state.PauseTiming();
        const QList<Rect> answered = framesOf(*gnome.platform);
        QThread::msleep(300);
        if (framesOf(*gnome.platform) != answered)
            ++moved;
        state.ResumeTiming();
    });
    state.counters["moved_after"] = moved;
    // Where the last split's time went.
    const GnomeWindowSystem::PlacingTimes last = gnome.platform->windowSystem().lastPlacing();
    state.counters["requested_ms"] = double(last.requested.count()) / 1000;
    state.counters["reached_ms"] = double(last.reached.count()) / 1000;
    state.counters["answered_ms"] = double(last.answered.count()) / 1000;
    state.counters["frame_reads"] = last.reads;
}
BENCHMARK(gnomeThreeWindowSplit)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Quadrel's panel from `quadrel --open-picker`, on Wayland; the bench's eyes
/// are the Shell's own (Quadrel's extension answers Quadrel alone).
void gnomeOpenPickerToPanel(benchmark::State& state) {
    GnomeShellDesktop desktop;
    if (!desktop.error().isEmpty() || !desktop.startWindow("a", "A")) {
        state.SkipWithError("no GNOME Shell desktop");
        return;
    }
    PanelOpening{.environment = desktop.clientEnvironment(),
                 .panel =
                     [&](qint64 pid) {
                         const auto panel = desktop.seenWhere([&](const QVariantMap& window) {
                             return window.value("pid").toLongLong() == pid &&
                                    window.value("title").toString().endsWith("Quadrel");
                         });
                         if (!panel || !panel->value("shown").toBool())
                             return PanelOpening::Panel::hidden;
                         return panel->value("focused").toBool() ? PanelOpening::Panel::focused
                                                                 : PanelOpening::Panel::shown;
                     },
                 .focusAnother = [&] { desktop.activate("A"); }}
        .run(state);
}
BENCHMARK(gnomeOpenPickerToPanel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
