// Discovery of 50 windows and a verified three-window split under headless
// GNOME Shell (through Quadrel's extension on the session bus) beside the
// same under openbox on Xvfb (through EWMH), in one run. GNOME's 50 windows
// are terminals of one foot server; its three are Qt windows. A failure in
// a split's report counts.
#include "GnomeShellDesktop.h"
#include "TestDesktop.h"

#include "ArrangeRepeatedly.h"
#include "platform/OwnProcess.h"
#include "platform/gnome/GnomePlatform.h"
#include "platform/x11/X11Platform.h"
#include "support/RunTask.h"
#include "window_control/WindowClient.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

QList<WindowDescriptor> discover(WindowClient& client) {
    return runTask(client.discoverWindows({}), 30s).value_or(QList<WindowDescriptor>{});
}

struct Gnome {
    GnomeShellDesktop desktop;
    std::unique_ptr<GnomePlatform> platform;
    std::unique_ptr<WindowClient> client;

    Gnome() {
        if (!desktop.error().isEmpty())
            return;
        platform = GnomePlatform::open(desktop.bus(), desktop.xDisplay());
        client = std::make_unique<WindowClient>(platform->windowSystem(), platform->screens(),
                                                ownProcess());
    }
};

void gnomeDiscovery(benchmark::State& state) {
    Gnome gnome;
    if (!gnome.client || !gnome.desktop.startFootWindows(int(state.range(0)))) {
        state.SkipWithError("no GNOME Shell desktop");
        return;
    }
    qsizetype found = 0;
    for (auto _ : state)
        found = discover(*gnome.client).size();
    state.counters["windows"] = double(found);
}
BENCHMARK(gnomeDiscovery)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void gnomeThreeWindowSplit(benchmark::State& state) {
    Gnome gnome;
    if (!gnome.client || !gnome.desktop.startWindow("a", "A") ||
        !gnome.desktop.startWindow("b", "B") || !gnome.desktop.startWindow("c", "C")) {
        state.SkipWithError("no GNOME Shell desktop");
        return;
    }
    arrangeRepeatedly(state, *gnome.client);
}
BENCHMARK(gnomeThreeWindowSplit)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Openbox {
    TestDesktop desktop;
    std::unique_ptr<X11Platform> platform;
    std::unique_ptr<WindowClient> client;

    explicit Openbox(int windows) {
        if (!desktop.error().isEmpty())
            return;
        platform = X11Platform::open(desktop.display());
        if (!platform)
            return;
        client = std::make_unique<WindowClient>(platform->windowSystem(), platform->screens(),
                                                ownProcess());
        constexpr int applications = 10;
        for (int a = 0; a < applications && a < windows; ++a) {
            QStringList list;
            for (int w = a; w < windows; w += applications)
                list << QStringLiteral("class=App%1,title=Window %2,pos=%3,%4,size=400x300")
                            .arg(a)
                            .arg(w)
                            .arg(20 + (w * 7) % 1400)
                            .arg(20 + (w * 11) % 700);
            desktop.startTestClient(list);
        }
        const bool shown = eventually(
            [&] {
                const auto list =
                    platform->reader().readClientList(std::chrono::steady_clock::now() + 1s);
                return list && list->topFirst.size() == windows;
            },
            60s);
        if (!shown)
            client.reset();
    }
};

void openboxDiscovery(benchmark::State& state) {
    Openbox openbox(int(state.range(0)));
    if (!openbox.client) {
        state.SkipWithError("no openbox desktop");
        return;
    }
    qsizetype found = 0;
    for (auto _ : state) {
        openbox.platform->windowSystem().forgetMirror();
        found = discover(*openbox.client).size();
    }
    state.counters["windows"] = double(found);
}
BENCHMARK(openboxDiscovery)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void openboxThreeWindowSplit(benchmark::State& state) {
    Openbox openbox(3);
    if (!openbox.client) {
        state.SkipWithError("no openbox desktop");
        return;
    }
    arrangeRepeatedly(state, *openbox.client);
}
BENCHMARK(openboxThreeWindowSplit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
