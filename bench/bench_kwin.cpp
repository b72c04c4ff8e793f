// Discovery of 50 windows and a verified three-window split under headless
// KWin (through Quadrel's script over the session bus) beside the same under
// openbox on Xvfb (through EWMH), in one run, and the script's round trip.
// KWin's 50 windows are X clients of one process through XWayland, as
// openbox's are; its three are Qt Wayland windows. A failure in a split's
// report counts.
#include "HeadlessKWin.h"
#include "TestDesktop.h"

#include "ArrangeRepeatedly.h"
#include "platform/OwnProcess.h"
#include "platform/kwin/KWinPlatform.h"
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

/// `count` windows of ten applications, as the test client draws them.
QList<QStringList> clientWindows(int count) {
    constexpr int applications = 10;
    QList<QStringList> clients;
    for (int a = 0; a < applications && a < count; ++a) {
        QStringList list;
        for (int w = a; w < count; w += applications)
            list << QStringLiteral("class=App%1,title=Window %2,pos=%3,%4,size=400x300")
                        .arg(a)
                        .arg(w)
                        .arg(20 + (w * 7) % 800)
                        .arg(20 + (w * 11) % 400);
        clients << list;
    }
    return clients;
}

struct KWin {
    HeadlessKWin desktop;
    std::unique_ptr<KWinPlatform> platform;
    std::unique_ptr<WindowClient> client;

    KWin() {
        if (!desktop.error().isEmpty())
            return;
        platform = KWinPlatform::open(desktop.busAddress());
        if (platform)
            client = std::make_unique<WindowClient>(platform->windowSystem(), platform->screens(),
                                                    ownProcess());
    }
    bool startWindows(int count) {
        for (const QStringList& list : clientWindows(count)) {
            QStringList arguments;
            for (const QString& window : list)
                arguments << QStringLiteral("--window") << window;
            if (!desktop.startClient(QStringLiteral(QUADREL_TEST_CLIENT), arguments))
                return false;
        }
        return holdsWithin(
            [&] {
                const auto windows = platform->windowSystem().readWindows(2s);
                return windows && windows->windows.size() >= count;
            },
            60s);
    }
};

void kwinDiscovery(benchmark::State& state) {
    KWin kwin;
    if (!kwin.client || !kwin.startWindows(int(state.range(0)))) {
        state.SkipWithError("no KWin desktop");
        return;
    }
    qsizetype found = 0;
    for (auto _ : state)
        found = discover(*kwin.client).size();
    state.counters["windows"] = double(found);
}
BENCHMARK(kwinDiscovery)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void kwinThreeWindowSplit(benchmark::State& state) {
    KWin kwin;
    if (!kwin.client || !kwin.desktop.startWindow("a", "A") ||
        !kwin.desktop.startWindow("b", "B") || !kwin.desktop.startWindow("c", "C")) {
        state.SkipWithError("no KWin desktop");
        return;
    }
    arrangeRepeatedly(state, *kwin.client);
}
BENCHMARK(kwinThreeWindowSplit)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One request to the script and its answer, over the session bus.
void kwinScriptRoundTrip(benchmark::State& state) {
    KWin kwin;
    if (!kwin.platform) {
        state.SkipWithError("no KWin desktop");
        return;
    }
    int failures = 0;
    for (auto _ : state)
        failures += kwin.platform->channel()
                            .request({{QStringLiteral("op"), QStringLiteral("idle")}},
                                     std::chrono::steady_clock::now() + 2s)
                            .has_value()
                        ? 0
                        : 1;
    state.counters["failures"] = failures;
}
BENCHMARK(kwinScriptRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
        for (const QStringList& list : clientWindows(windows))
            desktop.startTestClient(list);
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
