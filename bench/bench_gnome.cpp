// Discovery of 50 windows and a verified three-window split under headless
// GNOME Shell (through Quadrel's extension on the session bus) beside the
// same under openbox on Xvfb (through EWMH), in one run. GNOME's 50 windows
// are terminals of one foot server; its three are Qt windows. A failure in
// a split's report counts.
#include "GnomeShellDesktop.h"

#include "ArrangeRepeatedly.h"
#include "BesideOpenbox.h"
#include "PanelOpening.h"
#include "platform/OwnProcess.h"
#include "platform/gnome/GnomePlatform.h"
#include "window_control/WindowClient.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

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
    discoverRepeatedly(state, *gnome.client);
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
