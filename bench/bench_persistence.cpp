// What a save of the recipes costs: the whole save (lock, read and decode the
// file as it is now, change, encode, write, flush to disk, rename), and its
// parts alone: taking and releasing the lock, and replacing the file.
#include "persistence/FileReplacement.h"
#include "persistence/RecipeJson.h"
#include "persistence/RecipeStore.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quadrel;

namespace {

SplitRecipe makeRecipe(int index) {
    return {QUuid::createUuid(),
            QStringLiteral("Recipe %1").arg(index),
            SplitLayout::twoColumns,
            SplitRatio::equal,
            {{QStringLiteral("org.example.Editor"), QStringLiteral("Editor")},
             {QStringLiteral("org.example.Terminal"), QStringLiteral("Terminal")}},
            ArrangementSpacing{false, 8}};
}

/// A recipes.json holding `count` recipes, in a folder of its own.
struct RecipeFile {
    explicit RecipeFile(int count) {
        QList<SplitRecipe> recipes;
        for (int i = 0; i < count; ++i)
            recipes.append(makeRecipe(i));
        bytes = encodeRecipes(recipes);
        FileReplacement::replace(path, bytes);
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("recipes.json"));
    QByteArray bytes;
};

// One add and one delete: two saves per iteration.
void BM_RecipeSave(benchmark::State& state) {
    RecipeFile file(int(state.range(0)));
    RecipeStore store(file.path);
    const SplitRecipe added = makeRecipe(-1);
    for (auto _ : state) {
        store.add(added);
        store.deleteRecipe(added.id);
    }
    if (store.errorMessage())
        state.SkipWithError(qPrintable(*store.errorMessage()));
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["file bytes"] = double(file.bytes.size());
}
BENCHMARK(BM_RecipeSave)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LockAndUnlock(benchmark::State& state) {
    QTemporaryDir folder;
    QLockFile lock(folder.filePath(QStringLiteral(".recipes.json.lock")));
    for (auto _ : state) {
        if (!lock.tryLock(std::chrono::milliseconds(2000)))
            state.SkipWithError("the lock was not taken");
        lock.unlock();
    }
}
BENCHMARK(BM_LockAndUnlock)->Unit(benchmark::kMicrosecond);

void BM_ReplaceFile(benchmark::State& state) {
    RecipeFile file(int(state.range(0)));
    for (auto _ : state) {
        if (FileReplacement::replace(file.path, file.bytes))
            state.SkipWithError("the file was not replaced");
    }
    state.counters["file bytes"] = double(file.bytes.size());
}
BENCHMARK(BM_ReplaceFile)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
