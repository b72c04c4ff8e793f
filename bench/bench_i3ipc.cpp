// Discovery of 50 windows and a verified three-window split under headless
// sway (through its IPC socket) beside the same under openbox on Xvfb (through
// EWMH), in one run. sway's 50 windows are terminals of one foot server; its
// three are Qt windows. Every split is checked from the compositor's side:
// a failure in the report counts.
#include "CompositorDesktop.h"

#include "ArrangeRepeatedly.h"
#include "BesideOpenbox.h"
#include "platform/OwnProcess.h"
#include "platform/i3ipc/I3IpcPlatform.h"
#include "window_control/WindowClient.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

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
    discoverRepeatedly(state, *sway.client);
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
