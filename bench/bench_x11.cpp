// Discovery and arrangement against a real X server and window manager:
// starts its own Xvfb and openbox, and clients with 10, 100 and 300 windows.
// Reports the round trips each discovery makes; they must not grow with the
// number of windows.
#include "TestDesktop.h"

#include "platform/x11/X11Platform.h"
#include "support/RunTask.h"
#include "window_control/WindowClient.h"

#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

struct BenchDesktop {
    TestDesktop desktop;
    std::unique_ptr<X11Platform> platform;
    std::unique_ptr<WindowClient> client;
    std::vector<pid_t> clients;
    int windowCount = -1;

    BenchDesktop() {
        if (!desktop.error().isEmpty())
            return;
        platform = X11Platform::open(desktop.display());
        if (platform)
            client = std::make_unique<WindowClient>(platform->windowSystem(), platform->screens());
    }

    /// `count` windows, spread over ten applications.
    bool showWindows(int count) {
        if (count == windowCount)
            return true;
        for (pid_t process : clients)
            desktop.stop(process);
        clients.clear();
        constexpr int applications = 10;
        for (int a = 0; a < applications; ++a) {
            QStringList windows;
            for (int w = a; w < count; w += applications)
                windows << QStringLiteral("class=App%1,title=Window %2,pos=%3,%4,size=400x300")
                               .arg(a)
                               .arg(w)
                               .arg(20 + (w * 7) % 1400)
                               .arg(20 + (w * 11) % 700);
            if (!windows.isEmpty())
                clients.push_back(desktop.startTestClient(windows));
        }
        const X11DesktopReader& reader = platform->reader();
        windowCount = count;
        const bool shown = eventually(
            [&] {
                const auto list = reader.readClientList(std::chrono::steady_clock::now() + 1s);
                return list && list->topFirst.size() == count;
            },
            60s);
        // The window manager places new windows for a while after it lists them;
        // measure the desktop at rest.
        QThread::sleep(3);
        return shown;
    }

    QList<WindowDescriptor> discover() {
        return runTask(client->discoverWindows({}), 30s).value_or(QList<WindowDescriptor>{});
    }
};

BenchDesktop* bench = nullptr;

void discovery(benchmark::State& state) {
    const int count = int(state.range(0));
    if (!bench->platform || !bench->showWindows(count)) {
        state.SkipWithError("no desktop");
        return;
    }
    bench->discover();
    const std::uint64_t before = bench->platform->connection()->roundTrips();
    qsizetype found = 0;
    for (auto _ : state) {
        // Every pass reads the desktop afresh, as a refresh of the picker does.
        found = bench->discover().size();
    }
    const double roundTrips =
        double(bench->platform->connection()->roundTrips() - before) / double(state.iterations());
    state.counters["windows"] = double(found);
    state.counters["round_trips"] = roundTrips;
    std::printf("discovery of %d windows: %.1f round trips per discovery\n", count, roundTrips);
}
BENCHMARK(discovery)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void threeWindowArrangement(benchmark::State& state) {
    if (!bench->platform || !bench->showWindows(3)) {
        state.SkipWithError("no desktop");
        return;
    }
    QList<QUuid> ids;
    for (const WindowDescriptor& window : bench->discover())
        ids << window.id;
    if (ids.size() != 3) {
        state.SkipWithError("three windows were not discovered");
        return;
    }
    // Alternate two layouts, so that every arrangement moves every window.
    bool stacked = false;
    int failures = 0;
    for (auto _ : state) {
        const SplitLayout layout =
            stacked ? SplitLayout::leadingWithStack : SplitLayout::threeColumns;
        stacked = !stacked;
        const auto report =
            runTask(bench->client->arrangeWindows(ids, layout, SplitRatio::equal, false, 8), 30s);
        failures += report ? int(report->failures.size()) : 3;
    }
    state.counters["failures"] = failures;
}
BENCHMARK(threeWindowArrangement)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchDesktop desktop;
    if (!desktop.desktop.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(desktop.desktop.error()));
        return 1;
    }
    bench = &desktop;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench = nullptr;
    return 0;
}
