// Discovery of 50 windows and a verified three-window split under headless
// KWin (through Quadrel's script over the session bus) beside the same under
// openbox on Xvfb (through EWMH), in one run, and the script's round trip.
// KWin's 50 windows are X clients of one process through XWayland, as
// openbox's are; its three are Qt Wayland windows. A failure in a split's
// report counts.
#include "HeadlessKWin.h"

#include "ArrangeRepeatedly.h"
#include "BesideOpenbox.h"
#include "PanelOpening.h"
#include "PlacingBreakdown.h"
#include "platform/OwnProcess.h"
#include "platform/kwin/KWinPlatform.h"
#include "window_control/WindowClient.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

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
        for (const QStringList& list : testClientWindows(count)) {
            QStringList arguments;
            for (const QString& window : list)
                arguments << QStringLiteral("--window") << window;
            if (!desktop.startClient(QStringLiteral(QUADREL_TEST_CLIENT), arguments))
                return false;
        }
        return eventuallyTrue(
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
    discoverRepeatedly(state, *kwin.client);
}
BENCHMARK(kwinDiscovery)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void kwinThreeWindowSplit(benchmark::State& state) {
    KWin kwin;
    if (!kwin.client || !kwin.desktop.startWindow("a", "A") ||
        !kwin.desktop.startWindow("b", "B") || !kwin.desktop.startWindow("c", "C")) {
        state.SkipWithError("no KWin desktop");
        return;
    }
    const KWinWindowSystem& windows = kwin.platform->windowSystem();
    const PlacingPhases before = windows.placingPhases();
    arrangeRepeatedly(state, *kwin.client);
    reportPlacing(state, before, windows.placingPhases());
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

/// Quadrel's panel from `quadrel --open-picker`, on Wayland.
void kwinOpenPickerToPanel(benchmark::State& state) {
    KWin kwin;
    if (!kwin.platform || !kwin.desktop.startWindow("a", "A")) {
        state.SkipWithError("no KWin desktop");
        return;
    }
    auto& windows = kwin.platform->windowSystem();
    // Shown once KWin lists it, focused once KWin has given it the focus.
    const auto panel = [&](qint64 pid) {
        if (const auto all = windows.readWindows(2s))
            for (const KWinWindow& window : all->windows)
                if (window.processIdentifier == pid && window.title.endsWith("Quadrel"))
                    return all->active == window.id ? PanelOpening::Panel::focused
                                                    : PanelOpening::Panel::shown;
        return PanelOpening::Panel::hidden;
    };
    PanelOpening{.environment = kwin.desktop.clientEnvironment(),
                 .panel = panel,
                 .focusAnother =
                     [&] {
                         if (const auto all = windows.readWindows(2s))
                             for (const KWinWindow& window : all->windows)
                                 if (window.title == "A")
                                     windows.activate(window.id, 1s);
                     }}
        .run(state);
}
BENCHMARK(kwinOpenPickerToPanel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
