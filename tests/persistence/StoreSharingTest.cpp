// Two Quadrels (one per display) share one user's files: neither may lose what
// the other saved, and each notices what the other changed.
#include "persistence/ArrangementHistoryStore.h"
#include "persistence/HistoryJson.h"
#include "persistence/RecipeJson.h"
#include "persistence/RecipeStore.h"

#include "PersistenceTestData.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace quadrel;
using namespace quadrel::test;

namespace {

constexpr double nowSeconds = 800'000'000;

// The history stores get this clock and the events are dated by it, so event ages do not depend on
// the real date.
QDateTime fixedNow() {
    return referenceDate(nowSeconds);
}

// Each call of recipeStore() or historyStore() opens a separate store on the same file and so
// stands for another Quadrel. A store kept in a variable shows what a running one knows, while a
// temporary one shows what a fresh start finds in the file.
class StoreSharingTest : public ::testing::Test {
protected:
    std::unique_ptr<RecipeStore> recipeStore() { return std::make_unique<RecipeStore>(m_recipes); }
    std::unique_ptr<ArrangementHistoryStore> historyStore() {
        return std::make_unique<ArrangementHistoryStore>(m_history, fixedNow);
    }
    // A file that cannot be decoded comes back with version -1, so a comparison with an expected
    // version 1 document fails as a normal check instead of std::get throwing.
    HistoryDocument historyFile() const {
        auto decoded = decodeHistoryDocument(readBytes(m_history));
        return std::holds_alternative<HistoryDocument>(decoded) ? std::get<HistoryDocument>(decoded)
                                                                : HistoryDocument{-1, {}, {}};
    }
    /// Everything in the stores' folder, hidden files included.
    QStringList folderEntries() const {
        // Lock and temporary files have names that start with a dot, so a listing without hidden
        // entries would miss one left behind.
        return QDir(m_dir.path() + "/Quadrel")
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    // Must stay above the two paths: members are initialized in the order of their declaration,
    // and both paths are built from this one.
    QTemporaryDir m_dir;
    const QString m_recipes = m_dir.path() + QStringLiteral("/Quadrel/recipes.json");
    const QString m_history = m_dir.path() + QStringLiteral("/Quadrel/arrangement-history.json");
};

} // namespace

TEST_F(StoreSharingTest, RecipesSavedAndDeletedByEitherStoreAreKeptByTheOther) {
    auto a = recipeStore();
    // Opened before anything is saved, so b starts out without r1.
    auto b = recipeStore();
    const SplitRecipe r1 = recipe(QStringLiteral("One"), {"org.a", "org.b"});
    const SplitRecipe r2 = recipe(QStringLiteral("Two"), {"org.c", "org.d"}, std::nullopt);
    const SplitRecipe r3 = recipe(QStringLiteral("Three"), {"org.e", "org.f"});

    a->add(r1);
    // This has to add to what the file holds now; writing just b's own list would drop r1.
    b->add(r2);
    EXPECT_EQ(recipeStore()->recipes(), (QList<SplitRecipe>{r1, r2}));
    EXPECT_EQ(b->recipes(), (QList<SplitRecipe>{r1, r2}));

    // A recipe deleted on one side does not come back with the other's write,
    // nor does the other's delete of an unknown id touch the rest.
    a->deleteRecipe(r1.id);
    b->add(r3);
    b->deleteRecipe(QUuid::createUuid());
    EXPECT_EQ(recipeStore()->recipes(), (QList<SplitRecipe>{r2, r3}));
    EXPECT_EQ(b->recipes(), (QList<SplitRecipe>{r2, r3}));
    // The file keeps its exact format, and nothing else is left beside it.
    EXPECT_EQ(readBytes(m_recipes), encodeRecipes({r2, r3}));
    EXPECT_EQ(folderEntries(), QStringList{"recipes.json"});
}

TEST_F(StoreSharingTest, SuppressionsAndEventsRecordedByEitherStoreAreKeptByTheOther) {
    auto a = historyStore();
    auto b = historyStore();
    const ArrangementSignature s1 = signature({"org.a", "org.b"});
    const ArrangementSignature s2 = signature({"org.b", "org.a"});
    const ArrangementEvent older = event(s1, fixedNow().addSecs(-60));
    const ArrangementEvent newer = event(s2, fixedNow());

    a->suppress(s1);
    b->suppress(s2);
    // The newer event is recorded first, yet the file must list the older one first: events are
    // ordered by time, not by when they were recorded.
    a->record(newer);
    b->record(older);
    const HistoryDocument both{1, {older, newer}, {s1, s2}};
    EXPECT_EQ(historyFile(), both);
    EXPECT_EQ(readBytes(m_history), encodeHistoryDocument(both));
    EXPECT_EQ(historyStore()->events(), both.events);
    EXPECT_EQ(historyStore()->suppressedSignatures(), (ArrangementSignatureSet{s1, s2}));
    // The last save by a came after b's suppression, so by now a must have taken over s2 as well.
    EXPECT_EQ(a->suppressedSignatures(), (ArrangementSignatureSet{s1, s2}));

    // Forgetting everything on one side is not undone by the other's next write.
    a->reset();
    // b had already suppressed s2 before the reset, so it must go by the file and not by its own
    // memory: s2 is written again, while s1 and the events stay gone.
    b->suppress(s2);
    EXPECT_EQ(historyFile(), (HistoryDocument{1, {}, {s2}}));
    EXPECT_EQ(folderEntries(), QStringList{"arrangement-history.json"});
}

TEST_F(StoreSharingTest, ARunningStoreShowsWhatAnotherChanged) {
    auto recipes = recipeStore();
    auto history = historyStore();
    // The spies must exist before the changes they count. Their wait() runs an event loop, in
    // which a running store can hear of a changed file, and returns false when no signal comes
    // within the five seconds.
    QSignalSpy recipesChanged(recipes.get(), &RecipeStore::recipesChanged);
    QSignalSpy eventsChanged(history.get(), &ArrangementHistoryStoring::eventsChanged);
    QSignalSpy suppressedChanged(history.get(),
                                 &ArrangementHistoryStoring::suppressedSignaturesChanged);

    // The folder does not exist yet when the running stores start.
    const SplitRecipe r1 = recipe(QStringLiteral("One"), {"org.a", "org.b"});
    recipeStore()->add(r1);
    ASSERT_TRUE(recipesChanged.wait(5000));
    EXPECT_EQ(recipes->recipes(), QList<SplitRecipe>{r1});

    // Each save replaces the file; the next one is noticed all the same.
    const SplitRecipe r2 = recipe(QStringLiteral("Two"), {"org.c", "org.d"});
    recipeStore()->add(r2);
    ASSERT_TRUE(recipesChanged.wait(5000));
    EXPECT_EQ(recipes->recipes(), (QList<SplitRecipe>{r1, r2}));
    recipeStore()->deleteRecipe(r1.id);
    ASSERT_TRUE(recipesChanged.wait(5000));
    EXPECT_EQ(recipes->recipes(), QList<SplitRecipe>{r2});

    const ArrangementEvent recorded = event(signature({"org.a", "org.b"}), fixedNow());
    historyStore()->record(recorded);
    ASSERT_TRUE(eventsChanged.wait(5000));
    EXPECT_EQ(history->events(), QList<ArrangementEvent>{recorded});
    historyStore()->suppress(signature({"org.a", "org.b"}));
    ASSERT_TRUE(suppressedChanged.wait(5000));
    EXPECT_EQ(history->suppressedSignatures(),
              ArrangementSignatureSet{signature({"org.a", "org.b"})});
    // One signal for each of the three recipe changes, with no repeats. The single eventsChanged
    // shows that suppressing a signature does not pass for a change of events.
    EXPECT_EQ(recipesChanged.count(), 3);
    EXPECT_EQ(eventsChanged.count(), 1);
}

TEST_F(StoreSharingTest, AFileTheOtherCannotReadIsKeptBeforeItIsReplaced) {
    auto a = recipeStore();
    const SplitRecipe r1 = recipe(QStringLiteral("One"), {"org.a", "org.b"});
    a->add(r1);
    // The file is now cut-off JSON without r1, so the next save can take r1 only from what a still
    // remembers.
    ASSERT_TRUE(writeBytes(m_recipes, "[{\"written by hand\""));

    const SplitRecipe r2 = recipe(QStringLiteral("Two"), {"org.c", "org.d"});
    a->add(r2);
    EXPECT_EQ(a->errorMessage(), std::nullopt);
    EXPECT_EQ(recipeStore()->recipes(), (QList<SplitRecipe>{r1, r2}));
    // The second of the two files must hold the damaged text byte for byte, so what someone wrote
    // by hand is not lost when the store puts its own list in place.
    const QStringList beside = filesBeside(m_recipes);
    ASSERT_EQ(beside.size(), 2) << beside.join(' ').toStdString();
    EXPECT_EQ(readBytes(QFileInfo(m_recipes).dir().filePath(beside[1])), "[{\"written by hand\"");
}
