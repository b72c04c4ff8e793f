#pragma once

#include "model/AppModel.h"
#include "model/LaunchAtLoginController.h"
#include "persistence/RecipeStore.h"
#include "support/FakeLaunchAtLoginService.h"
#include "support/FakeRecentApplications.h"
#include "support/FakeVisibilityController.h"
#include "support/FakeWindowControl.h"
#include "support/FixedClock.h"
#include "support/InMemoryHistoryStore.h"
#include "support/TemporarySettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quadrel::test {

/// A model over fakes, a temporary settings file and a temporary recipe file.
/// The pretend desktop lists an editor, two terminal windows and a browser,
/// most recently used first; `legacy` has no application identifier.
class ModelFixture : public ::testing::Test {
protected:
    static WindowDescriptor window(std::int32_t pid, const QString& application,
                                   std::optional<QString> applicationId, const QString& title) {
        WindowDescriptor descriptor;
        descriptor.id = QUuid::createUuid();
        descriptor.processIdentifier = pid;
        descriptor.applicationName = application;
        descriptor.applicationId = std::move(applicationId);
        descriptor.title = title;
        descriptor.frame = Rect{0, 0, 800, 600};
        return descriptor;
    }

    const WindowDescriptor editor = window(10, "Editor", "org.example.Editor", "notes.txt");
    const WindowDescriptor terminal = window(20, "Terminal", "org.example.Terminal", "~");
    const WindowDescriptor terminal2 = window(20, "Terminal", "org.example.Terminal", "/tmp");
    const WindowDescriptor browser = window(30, "Browser", "org.example.Browser", "News");
    const WindowDescriptor legacy = window(40, "Legacy", std::nullopt, "Untitled");

    FixedClock clock;
    FakeWindowControl client;
    FakeVisibilityController visibility;
    FakeRecentApplications recent;
    InMemoryHistoryStore history{clock.function()};
    TemporarySettings settingsFile;
    QTemporaryDir dataFolder;
    std::unique_ptr<RecipeStore> recipes =
        std::make_unique<RecipeStore>(dataFolder.filePath(QStringLiteral("recipes.json")));
    FakeLaunchAtLoginService loginService;
    LaunchAtLoginController launchAtLogin{loginService};
    std::unique_ptr<AppModel> model;
    /// What the model reported of every arranging action, in order.
    QList<ArrangementOutcome> outcomes;

    ModelFixture() { client.windows = {editor, terminal, terminal2, browser}; }

    AppModel& makeModel() {
        model = std::make_unique<AppModel>(AppModelServices{
            .windowControl = client,
            .applicationVisibilityController = visibility,
            .recentApplicationTracker = recent,
            .historyStore = history,
            .defaults = settingsFile.settings(),
            .recipeStore = *recipes,
            .now = clock.function(),
        });
        QObject::connect(model.get(), &AppModel::finished, model.get(),
                         [this](const ArrangementOutcome& outcome) { outcomes.append(outcome); });
        return *model;
    }

    /// A model that has made its first refresh.
    AppModel& refreshedModel() {
        makeModel().refreshWindows();
        return *model;
    }

    static QList<QUuid> ids(const QList<WindowDescriptor>& windows) {
        QList<QUuid> result;
        for (const WindowDescriptor& w : windows)
            result.append(w.id);
        return result;
    }

    using Result = ArrangementOutcome::Result;
    static ArrangementOutcome arranged(ArrangementEvent::Source source) {
        return {Result::arranged, source, {}};
    }

    /// The status as the footer shows it: the sentence, marked when it is an error.
    QString status() const {
        const QString text = model->statusMessage().value_or(QStringLiteral("<none>"));
        return model->statusIsError() ? QStringLiteral("error: ") + text : text;
    }
};

/// Counts the emissions of one signal.
template <typename Signal>
std::shared_ptr<int> countEmissions(AppModel& model, Signal signal) {
    auto count = std::make_shared<int>(0);
    QObject::connect(&model, signal, &model, [count] { ++*count; });
    return count;
}

} // namespace quadrel::test
