// Discovery of 50 windows and a verified three-window split under openbox on
// Xvfb (through EWMH): the numbers each Wayland backend's are read beside.
#include "BesideOpenbox.h"

#include "ArrangeRepeatedly.h"
#include "platform/OwnProcess.h"
#include "support/RunTask.h"

namespace quadrel::test {

namespace {

using namespace std::chrono_literals;

} // namespace

QList<QStringList> testClientWindows(int count) {
    constexpr int applications = 10;
    QList<QStringList> clients;
    for (int a = 0; a < applications && a < count; ++a) {
        QStringList list;
        // Stepping by ten deals the windows out in turn: of 50, App0 gets windows 0, 10, 20, 30
        // and 40. Window 49 goes to App9 at 363,159.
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

QList<WindowDescriptor> discover(WindowClient& client) {
    return runTask(client.discoverWindows({}), 30s).value_or(QList<WindowDescriptor>{});
}

void discoverRepeatedly(benchmark::State& state, WindowClient& client,
                        const std::function<void()>& beforeEach) {
    qsizetype found = 0;
    for (auto _ : state) {
        if (beforeEach)
            beforeEach();
        // Overwritten on each pass, so a last discovery that did not finish reports 0 windows.
        found = discover(client).size();
    }
    state.counters["windows"] = double(found);
}

// Each early return leaves `client` null, which is what callers test before use. The platform has
// to be opened first, since the client is built on its window system and screens.
Openbox::Openbox(int windows) {
    if (!desktop.error().isEmpty())
        return;
    platform = X11Platform::open(desktop.display());
    if (!platform)
        return;
    client =
        std::make_unique<WindowClient>(platform->windowSystem(), platform->screens(), ownProcess());
    for (const QStringList& list : testClientWindows(windows))
        desktop.startTestClient(list);
    // The count must match exactly, so one window too many also keeps this waiting. A failed read
    // just means another try until the 60 s are up.
    const bool shown = eventually(
        [&] {
            const auto list =
                platform->reader().readClientList(std::chrono::steady_clock::now() + 1s);
            return list && list->topFirst.size() == windows;
        },
        60s);
    // Too few or too many windows would skew the figures, so the desktop then counts as unusable.
    if (!shown)
        client.reset();
}

namespace {

void openboxDiscovery(benchmark::State& state) {
    Openbox openbox(int(state.range(0)));
    if (!openbox.client) {
        state.SkipWithError("no openbox desktop");
        return;
    }
    // The mirror is forgotten inside the timed loop, so that call is part of the figure.
    discoverRepeatedly(state, *openbox.client,
                       [&] { openbox.platform->windowSystem().forgetMirror(); });
}
// Wall-clock time, because CPU time would leave out the waiting on other processes.
BENCHMARK(openboxDiscovery)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void openboxThreeWindowSplit(benchmark::State& state) {
    // Exactly three, as arrangeRepeatedly skips the benchmark on any other number.
    Openbox openbox(3);
    if (!openbox.client) {
        state.SkipWithError("no openbox desktop");
        return;
    }
    arrangeRepeatedly(state, *openbox.client);
}
BENCHMARK(openboxThreeWindowSplit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

} // namespace quadrel::test
