// Discovery and arrangement against a real X server and window manager:
// starts its own Xvfb and openbox, and clients with 10, 100 and 300 windows.
// Reports the round trips each discovery makes (they must not grow with the
// number of windows), those of the paths that are not discovery, the wall
// time of `quadrel --diagnose` beside `wmctrl -lpG` on the same desktop, and
// the peak memory of one discovery of 200 applications with large icons.
#include "ArrangeRepeatedly.h"
#include "TestDesktop.h"

#include "platform/OwnProcess.h"
#include "platform/x11/X11Platform.h"
#include "support/RunTask.h"
#include "window_control/ApplicationVisibilityController.h"
#include "window_control/WindowClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

// One desktop serves all the benchmarks. The members' order matters at the end: the client goes
// first, then the platform it was built from, and the desktop they both use last.
struct BenchDesktop {
    TestDesktop desktop;
    std::unique_ptr<X11Platform> platform;
    std::unique_ptr<WindowClient> client;
    std::vector<pid_t> clients;
    // The count that showWindows last set up; -1 matches no request, so the next call starts its
    // clients afresh.
    int windowCount = -1;

    BenchDesktop() {
        // Leaves the platform null, which the benchmarks test before they use it.
        if (!desktop.error().isEmpty())
            return;
        platform = X11Platform::open(desktop.display());
        if (platform)
            client = std::make_unique<WindowClient>(platform->windowSystem(), platform->screens(),
                                                    ownProcess());
    }

    /// `count` windows, spread over ten applications.
    bool showWindows(int count) {
        // Benchmarks that ask for the same count in a row share the windows and skip both the
        // restart and the wait for the desktop to settle.
        if (count == windowCount)
            return true;
        for (pid_t process : clients)
            desktop.stop(process);
        clients.clear();
        constexpr int applications = 10;
        for (int a = 0; a < applications; ++a) {
            QStringList windows;
            // Deals the windows out in turn: with 100, application 3 gets 3, 13 and so on up to
            // 93. With 3 windows only applications 0 to 2 have one each, and the rest are not
            // started.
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
        // Waits for the exact count rather than at least that many, so windows of the stopped
        // clients must be gone from the list as well. A read that fails counts as not yet.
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

    /// `count` applications, each a client process of its own with one
    /// window that has an `iconEdge` × `iconEdge` icon.
    bool showApplications(int count, int iconEdge) {
        for (pid_t process : clients)
            desktop.stop(process);
        clients.clear();
        for (int a = 0; a < count; ++a)
            clients.push_back(desktop.startTestClient(
                {QStringLiteral("class=Many%1,title=Many %1,icon=%2,size=300x200")
                     .arg(a)
                     .arg(iconEdge)}));
        // These are not the windows showWindows makes, so its next call must not take them for its
        // own, whatever count it asks for.
        windowCount = -1;
        const X11DesktopReader& reader = platform->reader();
        return eventually(
            [&] {
                const auto list = reader.readClientList(std::chrono::steady_clock::now() + 1s);
                return list && list->topFirst.size() == count;
            },
            120s);
    }

    // A discovery that fails or takes longer than 30 seconds gives an empty list, which shows up
    // as 0 in the benchmarks' `windows` counter.
    QList<WindowDescriptor> discover() {
        return runTask(client->discoverWindows({}), 30s).value_or(QList<WindowDescriptor>{});
    }
};

// Benchmark functions receive nothing but their state, so they find the desktop here. main sets it
// before they run and clears it afterwards.
BenchDesktop* bench = nullptr;

void discovery(benchmark::State& state) {
    const int count = int(state.range(0));
    if (!bench->platform || !bench->showWindows(count)) {
        state.SkipWithError("no desktop");
        return;
    }
    // Done once before counting, so that work only the very first discovery has to do stays out of
    // the average.
    bench->discover();
    // The connection's count only grows, so each measurement is the difference between two
    // readings of it.
    const std::uint64_t before = bench->platform->connection()->roundTrips();
    qsizetype found = 0;
    for (auto _ : state) {
        // From scratch: nothing kept of the last read.
        bench->platform->windowSystem().forgetMirror();
        found = bench->discover().size();
    }
    const double roundTrips =
        double(bench->platform->connection()->roundTrips() - before) / double(state.iterations());
    state.counters["windows"] = double(found);
    state.counters["round_trips"] = roundTrips;
    std::printf("discovery of %d windows: %.1f round trips per discovery\n", count, roundTrips);
}
// Wall time, because much of a discovery is spent waiting for the X server, which this process's
// own CPU time would not show.
BENCHMARK(discovery)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Discovery when nothing changed since the last one, as at a refresh of the picker.
void warmDiscovery(benchmark::State& state) {
    const int count = int(state.range(0));
    if (!bench->platform || !bench->showWindows(count)) {
        state.SkipWithError("no desktop");
        return;
    }
    // Unlike the benchmark above, nothing is forgotten between passes: these two runs fill what is
    // kept, and the timed ones find it unchanged.
    bench->discover();
    bench->discover();
    const std::uint64_t before = bench->platform->connection()->roundTrips();
    qsizetype found = 0;
    for (auto _ : state)
        found = bench->discover().size();
    const double roundTrips =
        double(bench->platform->connection()->roundTrips() - before) / double(state.iterations());
    state.counters["windows"] = double(found);
    // Besides these, one round trip on the event watcher's connection per discovery.
    state.counters["round_trips"] = roundTrips;
    std::printf("warm discovery of %d windows: %.1f round trips per discovery, plus the "
                "watcher's one\n",
                count, roundTrips);
}
BENCHMARK(warmDiscovery)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Milliseconds per window of a summed duration.
double perWindow(std::chrono::steady_clock::duration total, std::uint64_t windows) {
    // The total is divided by the number of windows that got that far, so 90 ms over 3 windows
    // gives 30. When none did, the answer is 0 instead of a division by zero.
    return windows ? std::chrono::duration<double, std::milli>(total).count() / double(windows) : 0;
}

void threeWindowArrangement(benchmark::State& state) {
    // Three windows come out as one window in each of three applications.
    if (!bench->platform || !bench->showWindows(3)) {
        state.SkipWithError("no desktop");
        return;
    }
    const X11WindowSystem& windows = bench->platform->windowSystem();
    // The phases are running totals over the life of the window system, so what earlier benchmarks
    // added has to be taken off again.
    const X11PlacementPhases before = windows.placementPhases();
    const std::uint64_t roundTripsBefore = bench->platform->connection()->roundTrips();
    arrangeRepeatedly(state, *bench->client);
    X11PlacementPhases p = windows.placementPhases();
    // At least 1, so that a run that ended without a single iteration does not divide by zero.
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // What the arrangements went through, per arrangement, and each wait's
    // share per window.
    p.requestsSent -= before.requestsSent;
    p.framesReached -= before.framesReached;
    p.pingsSent -= before.pingsSent;
    p.clientsAnswered -= before.clientsAnswered;
    p.windowManagerAsked -= before.windowManagerAsked;
    p.windowManagerAnswered -= before.windowManagerAnswered;
    p.settled -= before.settled;
    p.heldToSettlingEnd -= before.heldToSettlingEnd;
    p.missed -= before.missed;
    // Each reported window is counted under one of these three outcomes, so their sum is what the
    // time to the report is shared among.
    const std::uint64_t reported = p.settled + p.heldToSettlingEnd + p.missed;
    const double roundTrips =
        double(bench->platform->connection()->roundTrips() - roundTripsBefore) / runs;
    state.counters["round_trips"] = roundTrips;
    state.counters["requests"] = double(p.requestsSent) / runs;
    state.counters["reached"] = double(p.framesReached) / runs;
    state.counters["answered"] = double(p.clientsAnswered) / runs;
    state.counters["wm_answered"] = double(p.windowManagerAnswered) / runs;
    state.counters["settled"] = double(p.settled) / runs;
    state.counters["held_to_end"] = double(p.heldToSettlingEnd) / runs;
    state.counters["missed"] = double(p.missed) / runs;
    std::printf(
        "split of 3 windows, per arrangement: %.1f round trips; %.1f requests sent, %.1f "
        "frames reached, %.1f pings (%.1f answered), %.1f window-manager questions (%.1f "
        "answered), %.1f settled, %.1f held to the settling end, %.1f missed\n"
        "  per window: reached %.1f ms after the request, client answered %.1f ms later, "
        "window manager %.1f ms after that; reported %.1f ms after the request\n",
        roundTrips, double(p.requestsSent) / runs, double(p.framesReached) / runs,
        double(p.pingsSent) / runs, double(p.clientsAnswered) / runs,
        double(p.windowManagerAsked) / runs, double(p.windowManagerAnswered) / runs,
        double(p.settled) / runs, double(p.heldToSettlingEnd) / runs, double(p.missed) / runs,
        perWindow(p.toReach - before.toReach, p.framesReached),
        perWindow(p.toClientAnswer - before.toClientAnswer, p.clientsAnswered),
        perWindow(p.toWindowManagerAnswer - before.toWindowManagerAnswer, p.windowManagerAnswered),
        perWindow(p.toReport - before.toReport, reported));
}
BENCHMARK(threeWindowArrangement)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A figure of /proc/self/status, in kilobytes.
long statusKilobytes(const char* field) {
    // Finds the line that begins with the field, which must include its colon since the number is
    // read from right behind it. From "VmRSS:    5120 kB" it gets 5120: atol skips the blanks and
    // stops at the unit. A field that is not there gives 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

/// How much more memory than before one discovery from scratch took at its
/// peak, on a desktop of client processes that each publish a 512 × 512 icon
/// (1 MB of property data each).
void discoveryPeakMemory(benchmark::State& state) {
    const int count = int(state.range(0));
    // An icon of 512 × 512 pixels at 4 bytes each is 1,048,576 bytes, so 200 applications publish
    // about 200 MB. The peak tells how much of that is held at one time.
    if (!bench->platform || !bench->showApplications(count, 512)) {
        state.SkipWithError("no desktop");
        return;
    }
    bench->discover();
    long peakAbove = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        // Comes before the reading of the starting memory, so what was kept of the last discovery
        // does not count as already resident.
        bench->platform->windowSystem().forgetMirror();
        found = 0;
        // Resets the peak to what is resident now.
        std::ofstream("/proc/self/clear_refs") << "5";
        // The stream above is a temporary, written out and closed by the end of its statement, so
        // the peak has been reset by the time this is read.
        const long before = statusKilobytes("VmRSS:");
        found = bench->discover().size();
        // Each pass has its own reset and its own start; the largest rise among them is reported.
        peakAbove = std::max(peakAbove, statusKilobytes("VmHWM:") - before);
    }
    state.counters["windows"] = double(found);
    state.counters["peak_MB"] = double(peakAbove) / 1024.0;
    std::printf("discovery of %d applications with 1 MB icons: peak %.1f MB above the start\n",
                count, double(peakAbove) / 1024.0);
}
BENCHMARK(discoveryPeakMemory)
    ->Arg(200)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Runs a program on the bench's desktop to its end; its wall time in milliseconds.
double timedRun(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Changed only in the copy handed to the child, which then opens the bench's X server instead
    // of the one this process may have been started under.
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(bench->desktop.display()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    // Throws the output away, so that passing it through a pipe to this process adds nothing to
    // the time.
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // A program that cannot be started ends up here too, as do a timeout and a nonzero exit code.
    // The result is -1, which no measured time can be.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    // Nanoseconds to milliseconds, from before the start to the exit, so loading the program is
    // part of the figure.
    return double(timer.nsecsElapsed()) / 1e6;
}

void diagnoseBesideWmctrl(benchmark::State& state) {
#ifdef QUADREL_EXECUTABLE
    if (!bench->platform || !bench->showWindows(100)) {
        state.SkipWithError("no desktop");
        return;
    }
    double diagnose = 0, wmctrl = 0;
    int runs = 0;
    for (auto _ : state) {
        // QUADREL_DIAGNOSE_EXECUTABLE measures another build of quadrel instead.
        const QString executable =
            qEnvironmentVariable("QUADREL_DIAGNOSE_EXECUTABLE", QStringLiteral(QUADREL_EXECUTABLE));
        // The two programs take turns within each pass, so a change in the machine's load falls on
        // both rather than on one of them.
        const double ours = timedRun(executable, {"--diagnose"});
        const double theirs = timedRun(QStringLiteral("wmctrl"), {"-lpG"});
        if (ours < 0 || theirs < 0) {
            state.SkipWithError("quadrel --diagnose or wmctrl -lpG failed (is wmctrl installed?)");
            return;
        }
        diagnose += ours;
        wmctrl += theirs;
        ++runs;
    }
    state.counters["diagnose_ms"] = diagnose / runs;
    state.counters["wmctrl_ms"] = wmctrl / runs;
    // The ratio of the sums, not the mean of each pass's ratio: 1200 ms against 800 ms gives 1.5,
    // and one odd pass weighs no more than its time.
    state.counters["ratio"] = diagnose / wmctrl;
    std::printf("100 windows: quadrel --diagnose %.1f ms, wmctrl -lpG %.1f ms, ratio %.2f\n",
                diagnose / runs, wmctrl / runs, diagnose / wmctrl);
#else
    state.SkipWithError("built without the quadrel executable");
#endif
}
BENCHMARK(diagnoseBesideWmctrl)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Round trips of the paths that must not read the whole desktop.
void roundTripsOfOtherPaths(benchmark::State& state) {
    if (!bench->platform || !bench->showWindows(100)) {
        state.SkipWithError("no desktop");
        return;
    }
    // Only this connection's round trips are counted; those of the second client opened below are
    // its own.
    const XcbConnection& c = *bench->platform->connection();
    X11WindowSystem& windows = bench->platform->windowSystem();
    windows.isAvailable();
    QList<WindowDescriptor> listed = bench->discover();
    for (auto _ : state) {
        // One activation notice, made by another client.
        int notices = 0;
        auto connection = QObject::connect(&windows, &WindowSystem::activeWindowChanged,
                                           [&](const WindowActivation&) { ++notices; });
        auto other = XcbConnection::open(bench->desktop.display());
        const WindowId target = windows.readDesktop(2s)->windows.last().id;
        // Read after the target has been looked up, since reading the desktop costs round trips
        // that do not belong to the notice.
        std::uint64_t before = c.roundTrips();
        other->sendRootMessage(xcb_window_t(target), other->atom(X11Atom::_NET_ACTIVE_WINDOW),
                               {2, 0, 0, 0, 0});
        waitUntil([&] { return notices > 0; }, 3s);
        // A notice may cause further requests after the signal has arrived. The pause and the
        // event handling below let them happen before the count is read.
        QThread::msleep(200);
        QCoreApplication::processEvents();
        const double notice = double(c.roundTrips() - before);
        // The lambda counts in a variable of this pass, so it must be disconnected before the pass
        // ends.
        QObject::disconnect(connection);

        // Hiding the other ten applications, and showing them again.
        ApplicationVisibilityController visibility(windows, ownProcess());
        before = c.roundTrips();
        runTask(visibility.hideOtherApplications({}, listed, true));
        // Read before visibility is restored, so the figure covers hiding alone.
        const double hiding = double(c.roundTrips() - before);
        runTask(visibility.restoreVisibility());
        // Gives the windows time to come back before they are listed again for the arrangements
        // below.
        QThread::msleep(500);
        listed = bench->discover();

        // Bringing three windows of three applications forward: an arrangement
        // that does, less one that does not, both of windows already in place
        // (so that neither moves a window).
        QList<QUuid> ids;
        QSet<std::int32_t> seen;
        // Takes the first listed window of each process until there are three, so raising them
        // concerns three applications rather than three windows of one.
        for (const WindowDescriptor& w : std::as_const(listed))
            if (!seen.contains(w.processIdentifier) && ids.size() < 3) {
                seen.insert(w.processIdentifier);
                ids << w.id;
            }
        // Not counted: it moves the windows into their places, so that the two measured
        // arrangements find them already there.
        runTask(bench->client->arrangeWindows(ids, SplitLayout::threeColumns, SplitRatio::equal,
                                              false, 8),
                30s);
        before = c.roundTrips();
        runTask(bench->client->arrangeWindows(ids, SplitLayout::threeColumns, SplitRatio::equal,
                                              false, 8),
                30s);
        const std::uint64_t plain = c.roundTrips() - before;
        before = c.roundTrips();
        const X11PlacementPhases phasesBefore = windows.placementPhases();
        runTask(bench->client->arrangeWindows(ids, SplitLayout::threeColumns, SplitRatio::equal,
                                              true, 8),
                30s);
        // Converted to double before subtracting, since the counts are unsigned: 12 less 15 has to
        // give -3, not a huge number.
        const double forward = double(c.roundTrips() - before) - double(plain);
        // Running totals again, so the figures printed are differences from the reading taken just
        // before the raising arrangement.
        const X11PlacementPhases raising = windows.placementPhases();
        std::printf(
            "bringing forward: %llu windows raised, the window manager waited on %llu "
            "times and answered %llu times, in %.1f ms\n",
            static_cast<unsigned long long>(raising.raised - phasesBefore.raised),
            static_cast<unsigned long long>(raising.raisesAwaited - phasesBefore.raisesAwaited),
            static_cast<unsigned long long>(raising.raisesAnswered - phasesBefore.raisesAnswered),
            std::chrono::duration<double, std::milli>(raising.raiseWait - phasesBefore.raiseWait)
                .count());
        std::printf("round trips: one activation notice %.0f; hiding 10 applications %.0f; "
                    "bringing 3 windows forward %.0f\n",
                    notice, hiding, forward);
        state.counters["notice"] = notice;
        state.counters["hide10"] = hiding;
        state.counters["forward3"] = forward;
    }
}
// One pass is enough, as round trips are counted here and not timed. The counters are overwritten
// in each pass, so of several only the last would be reported.
BENCHMARK(roundTripsOfOtherPaths)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Built after the application object and before any benchmark runs, so starting the server and
    // window manager is in no measurement.
    BenchDesktop desktop;
    // Without a desktop there is nothing to measure, so the program says why and exits with 1
    // before any benchmark runs.
    if (!desktop.desktop.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(desktop.desktop.error()));
        return 1;
    }
    bench = &desktop;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The desktop is destroyed when main returns, so the pointer is cleared while it still points
    // to something.
    bench = nullptr;
    return 0;
}
