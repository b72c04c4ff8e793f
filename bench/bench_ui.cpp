// The picker's cost with 100 windows, on the offscreen platform: building it,
// and a refresh that changes nothing or adds one window.
#include "model/AppModel.h"
#include "persistence/RecipeStore.h"
#include "support/FakeRecentApplications.h"
#include "support/FakeVisibilityController.h"
#include "support/FakeWindowControl.h"
#include "support/InMemoryHistoryStore.h"
#include "ui/CommandActions.h"
#include "ui/SplitPickerView.h"
#include "ui/WindowList.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quadrel;
using namespace quadrel::test;

namespace {

/// A model over fakes listing `count` windows of ten applications.
struct Desktop {
    // The fake's windows are filled in before the model is made, so the refresh at the end already
    // lists all of them.
    explicit Desktop(int count) {
        for (int i = 0; i < count; ++i)
            client.windows.append(window(i));
        model = std::make_unique<AppModel>(AppModelServices{
            .windowControl = client,
            .applicationVisibilityController = visibility,
            .recentApplicationTracker = recent,
            .historyStore = history,
            .defaults = settings,
            .recipeStore = recipes,
        });
        model->refreshWindows();
    }

    // Window 13 belongs to application 3, with process 103, as do windows 3 and 23. Each call
    // makes a new id, so the same number asked for twice gives two different windows.
    WindowDescriptor window(int i) {
        const int application = i % 10;
        // The icon is made at an application's first window and shared by its later ones, so 100
        // windows hold ten icons, not a hundred.
        if (!icons[application]) {
            auto icon = std::make_shared<ApplicationIcon>();
            // Adding 0 to 9 takes the lowest byte from f6 to ff without a carry, so each
            // application's icon has pixels of its own.
            icon->sizes.push_back(
                {48, 48, std::vector<std::uint32_t>(48 * 48, 0xff3b82f6u + unsigned(application))});
            icons[application] = icon;
        }
        WindowDescriptor w;
        w.id = QUuid::createUuid();
        w.processIdentifier = 100 + application;
        w.applicationName = QStringLiteral("Application %1").arg(application);
        w.applicationId = QStringLiteral("org.example.App%1").arg(application);
        w.title = QStringLiteral("Document %1 — a window title of ordinary length").arg(i);
        w.icon = icons[application];
        w.frame = Rect{0, 0, 800, 600};
        return w;
    }

    SharedApplicationIcon icons[10];
    QTemporaryDir folder;
    QSettings settings{folder.filePath(QStringLiteral("Quadrel.conf")), QSettings::IniFormat};
    RecipeStore recipes{folder.filePath(QStringLiteral("recipes.json"))};
    FakeWindowControl client;
    FakeVisibilityController visibility;
    FakeRecentApplications recent;
    InMemoryHistoryStore history{[] { return QDateTime::currentDateTimeUtc(); }};
    // Declared after the services it is given, so it is destroyed before them.
    std::unique_ptr<AppModel> model;
    ui::CommandActions commands;
};

// The view lives inside the loop, so its destruction is timed along with building and drawing it.
void BM_BuildPicker(benchmark::State& state) {
    Desktop desktop(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SplitPickerView view(*desktop.model, PickerPresentation::panel, desktop.commands);
        benchmark::DoNotOptimize(view.windowList()->rows().size());
        // Drawn once, as when it first appears.
        view.grab();
    }
}
BENCHMARK(BM_BuildPicker)->Arg(100)->Unit(benchmark::kMillisecond);

// The view is built once, outside the loop. Handling events inside it counts the work that a
// refresh leaves queued.
void BM_RefreshNothingChanged(benchmark::State& state) {
    Desktop desktop(static_cast<int>(state.range(0)));
    SplitPickerView view(*desktop.model, PickerPresentation::panel, desktop.commands);
    for (auto _ : state) {
        desktop.model->refreshWindows();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RefreshNothingChanged)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_RefreshOneWindowAdded(benchmark::State& state) {
    Desktop desktop(static_cast<int>(state.range(0)));
    SplitPickerView view(*desktop.model, PickerPresentation::panel, desktop.commands);
    // The starting list, put back before each pass. Without that the windows would pile up, 101,
    // then 102, and each pass would measure a longer list.
    const QList<WindowDescriptor> listed = desktop.client.windows;
    for (auto _ : state) {
        state.PauseTiming();
        desktop.client.windows = listed;
        desktop.model->refreshWindows();
        // The new window is number 1000, so it joins application 0 and reuses its icon. It is made
        // while the timer is paused, leaving only the refresh from 100 to 101 windows to be
        // measured.
        desktop.client.windows.prepend(desktop.window(1000));
        state.ResumeTiming();
        desktop.model->refreshWindows();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RefreshOneWindowAdded)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Qt reads the variable when the QApplication is built, so it has to be set before. A platform
    // already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Keeps the cost of debug messages out of the timings.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
