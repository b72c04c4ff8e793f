// Discovery of 50 windows and a verified three-window split under headless
// sway (through its IPC socket) beside the same under openbox on Xvfb (through
// EWMH), in one run. sway's 50 windows are terminals of one foot server; its
// three are Qt windows. Every split is checked from the compositor's side:
// a failure in the report counts.
#include "CompositorDesktop.h"
#include "TestDesktop.h"

#include "ArrangeRepeatedly.h"
#include "platform/OwnProcess.h"
#include "platform/i3ipc/I3IpcPlatform.h"
#include "platform/x11/X11Platform.h"
#include "support/RunTask.h"
#include "window_control/WindowClient.h"

#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

QList<WindowDescriptor> discover(WindowClient& client) {
    return runTask(client.discoverWindows({}), 30s).value_or(QList<WindowDescriptor>{});
}

struct Sway {
    CompositorDesktop desktop{CompositorDesktop::Kind::sway};
    std::unique_ptr<I3IpcPlatform> platform;
    std::unique_ptr<WindowClient> client;

    Sway() {
        if (!desktop.error().isEmpty())
            return;
        platform = I3IpcPlatform::open(desktop.socketPath());
        if (platform)
            client = std::make_unique<WindowClient>(platform->windowSystem(), platform->screens(),
                                                    ownProcess());
    }
};

void swayDiscovery(benchmark::State& state) {
    Sway sway;
    if (!sway.client || !sway.desktop.startFootWindows(int(state.range(0)))) {
        state.SkipWithError("no sway desktop");
        return;
    }
    qsizetype found = 0;
    for (auto _ : state)
        found = discover(*sway.client).size();
    state.counters["windows"] = double(found);
}
BENCHMARK(swayDiscovery)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void swayThreeWindowSplit(benchmark::State& state) {
    Sway sway;
    if (!sway.client || !sway.desktop.startWindow("a", "A") ||
        !sway.desktop.startWindow("b", "B") || !sway.desktop.startWindow("c", "C")) {
        state.SkipWithError("no sway desktop");
        return;
    }
    arrangeRepeatedly(state, *sway.client);
}
BENCHMARK(swayThreeWindowSplit)->Unit(benchmark::kMillisecond)->UseRealTime();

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
