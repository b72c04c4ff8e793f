#pragma once

#include "support/HeadlessSession.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace quadrel::test {

/// Quadrel itself on a headless desktop, with settings of its own and no
/// tray (so its first start shows the panel): the time from its start to
/// its panel shown, then from `quadrel --open-picker` to the panel shown,
/// again and again. Between runs the panel is hidden by giving another
/// window the focus (it hides when it loses it), off the clock.
struct PanelOpening {
    /// The desktop's client environment ("NAME=value").
    QStringList environment;
    enum class Panel { hidden, shown, focused };
    /// Where the panel of the Quadrel with this pid is now.
    std::function<Panel(qint64 pid)> panel;
    /// Gives a window other than the panel the focus.
    std::function<void()> focusAnother;

    void run(benchmark::State& state) const {
        using namespace std::chrono_literals;
        QTemporaryDir home;
        QProcessEnvironment variables = quadrelEnvironment(environment, home.path());
        variables.insert("QT_LOGGING_RULES", "*.debug=false");
        QProcess quadrel;
        quadrel.setProcessEnvironment(variables);
        quadrel.setStandardOutputFile(QProcess::nullDevice());
        quadrel.setStandardErrorFile(QProcess::nullDevice());
        const auto started = std::chrono::steady_clock::now();
        quadrel.start(QUADREL_EXECUTABLE, {});
        const qint64 pid = quadrel.processId();
        if (!quadrel.waitForStarted() ||
            !eventuallyTrue([&] { return panel(pid) == Panel::focused; }, 30s)) {
            state.SkipWithError("Quadrel showed no panel at its start");
            return;
        }
        state.counters["startToPanelMs"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        for (auto _ : state) {
            state.PauseTiming();
            // A person looks at the panel a moment before turning away; a
            // focus taken at once may go unnoticed by the toolkit.
            QThread::msleep(1000);
            focusAnother();
            const bool hidden = eventuallyTrue([&] { return panel(pid) == Panel::hidden; }, 10s);
            state.ResumeTiming();
            if (!hidden) {
                state.SkipWithError("the panel did not hide when another window took the focus");
                break;
            }
            QProcess handOver;
            handOver.setProcessEnvironment(variables);
            handOver.start(QUADREL_EXECUTABLE, {"--open-picker"});
            if (!handOver.waitForFinished(10000) || handOver.exitCode() != 0 ||
                !eventuallyTrue([&] { return panel(pid) == Panel::focused; }, 10s)) {
                state.SkipWithError("--open-picker showed no panel");
                break;
            }
        }
        quadrel.kill();
        quadrel.waitForFinished(5000);
    }
};

} // namespace quadrel::test
