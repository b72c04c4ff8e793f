/*
 * Runs the recipe store against real files in a temporary folder. Each test puts a file in place
 * or leaves it out, builds a store, changes it, and then compares three things: the list in
 * memory, the bytes on disk and the number of signals. A second store on the same path often shows
 * that a change can be loaded again. The harder cases are a file that can't be read, whose bytes
 * must be kept, and a write that fails, after which memory must still match the last good file.
 */
#include "persistence/RecipeStore.h"
#include "persistence/RecipeJson.h"

#include "ExampleFiles.h"
#include "PersistenceTestData.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's files. The path is made
// from the folder and must stay declared after it. Its two subfolders don't exist at the start.
class RecipeStoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    const QString m_path = m_dir.path() + QStringLiteral("/data/Quadrel/recipes.json");
};

// False when there is no message at all, so it also checks that one is present.
bool startsWith(const std::optional<QString>& message, const char* prefix) {
    return message && message->startsWith(QString::fromUtf8(prefix));
}

} // namespace

TEST_F(RecipeStoreTest, NoFileStartsEmptyAndTheFirstAddCreatesFolderAndFile) {
    RecipeStore store(m_path);
    EXPECT_TRUE(store.recipes().isEmpty());
    EXPECT_EQ(store.errorMessage(), std::nullopt);
    EXPECT_FALSE(QFile::exists(m_path));

    // Watching starts after loading, so the counts cover only the changes made below.
    QSignalSpy recipesChanged(&store, &RecipeStore::recipesChanged);
    QSignalSpy messageChanged(&store, &RecipeStore::errorMessageChanged);
    const SplitRecipe work = recipe(QStringLiteral("Work"), {"org.a", "org.b"});
    store.add(work);
    EXPECT_EQ(store.recipes(), QList<SplitRecipe>{work});
    EXPECT_EQ(readBytes(m_path), encodeRecipes({work}));
    EXPECT_EQ(recipesChanged.count(), 1);
    EXPECT_EQ(messageChanged.count(), 0);
    // A new store has nothing but the file to go by, so this shows that the recipe reached the
    // disk.
    EXPECT_EQ(RecipeStore(m_path).recipes(), QList<SplitRecipe>{work});
}

TEST_F(RecipeStoreTest, ExampleFileLoadsEqualNamesAreKeptAndDeletingAnUnknownIdStillRewrites) {
    ASSERT_TRUE(writeBytes(m_path, exampleRecipesFile));
    RecipeStore store(m_path);
    ASSERT_EQ(store.recipes().size(), 1);
    EXPECT_EQ(store.errorMessage(), std::nullopt);
    const SplitRecipe example = store.recipes()[0];
    EXPECT_EQ(example.name, "Split");

    QSignalSpy recipesChanged(&store, &RecipeStore::recipesChanged);
    // A fresh id matches no recipe. The list stays as it is and no signal is sent, but the file is
    // still written.
    store.deleteRecipe(QUuid::createUuid());
    EXPECT_EQ(store.recipes(), QList<SplitRecipe>{example});
    EXPECT_EQ(readBytes(m_path), encodeRecipes({example})); // compact now: rewritten
    EXPECT_EQ(recipesChanged.count(), 0);

    SplitRecipe sameName = recipe(QStringLiteral("Split"), {"org.a", "org.b"});
    store.add(sameName);
    store.add(sameName); // the same id twice is not refused either
    EXPECT_EQ(store.recipes(), (QList<SplitRecipe>{example, sameName, sameName}));
    // Removes both entries with this id in one call.
    store.deleteRecipe(sameName.id);
    EXPECT_EQ(store.recipes(), QList<SplitRecipe>{example});
    EXPECT_EQ(RecipeStore(m_path).recipes(), QList<SplitRecipe>{example});
    // Two adds and one delete that removed two recipes; the delete counts once.
    EXPECT_EQ(recipesChanged.count(), 3);
}

TEST_F(RecipeStoreTest, UnreadableFileStartsEmptyAndIsKeptBesideBeforeTheFirstWrite) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"object instead of array", "{\"recipes\":[]}"},
        {"unknown layout", QByteArray(exampleRecipesFile).replace("twoColumns", "fourColumns")},
        {"not JSON", "[{\"id\":"},
        {"not UTF-8", "[\"\xff\xfe\"]"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Clears the previous case, including its kept copy, which would upset the file count
        // below. The temporary folder itself goes too, and writeBytes creates it again.
        QDir(m_dir.path()).removeRecursively();
        ASSERT_TRUE(writeBytes(m_path, entry.bytes));

        RecipeStore store(m_path);
        EXPECT_TRUE(store.recipes().isEmpty());
        EXPECT_TRUE(startsWith(store.errorMessage(), "Saved layouts could not be read: "))
            << store.errorMessage().value_or("none").toStdString();
        // The prefix is 33 characters long, so a reason of at least two more has to follow it.
        EXPECT_GT(store.errorMessage()->size(), 34);
        EXPECT_EQ(readBytes(m_path), entry.bytes); // reading never touches the file

        const SplitRecipe work = recipe(QStringLiteral("Work"), {"org.a", "org.b"});
        store.add(work);
        // The successful write also clears the message left by the failed read.
        EXPECT_EQ(store.errorMessage(), std::nullopt);
        EXPECT_EQ(readBytes(m_path), encodeRecipes({work}));
        const QStringList beside = filesBeside(m_path);
        // Sorted by name, the store's own file is entry 0 and the kept copy entry 1.
        ASSERT_EQ(beside.size(), 2) << beside.join(' ').toStdString();
        EXPECT_TRUE(beside[1].startsWith("recipes.json.unreadable-")) << beside[1].toStdString();
        const QString keptPath = QFileInfo(m_path).dir().filePath(beside[1]);
        EXPECT_EQ(readBytes(keptPath), entry.bytes);

        // Only the first write keeps a copy.
        store.add(recipe(QStringLiteral("More"), {"org.c", "org.d"}));
        EXPECT_EQ(filesBeside(m_path).size(), 2);
    }
}

TEST_F(RecipeStoreTest, KeptCopiesNeverReplaceEachOther) {
    // The rounds follow one another at once, so the names of the copies must differ even when made
    // within moments. Each round needs a new store, because a store keeps a copy only before its
    // first write.
    for (const QByteArray& bytes :
         {QByteArray("{\"first\":1}"), QByteArray("{\"second\":2}"), QByteArray("{\"third\":3}")}) {
        ASSERT_TRUE(writeBytes(m_path, bytes));
        RecipeStore store(m_path);
        store.add(recipe(QStringLiteral("Work"), {"org.a", "org.b"}));
        ASSERT_EQ(store.errorMessage(), std::nullopt);
    }
    const QStringList beside = filesBeside(m_path);
    // The current recipes.json and three copies; mid(1) below skips the former.
    ASSERT_EQ(beside.size(), 4) << beside.join(' ').toStdString();
    QStringList contents;
    for (const QString& name : beside.mid(1))
        contents.append(QString::fromUtf8(readBytes(QFileInfo(m_path).dir().filePath(name))));
    // The order of the copies' names isn't assumed to be the order in which they were made, so the
    // contents are sorted before comparing.
    contents.sort();
    EXPECT_EQ(contents, (QStringList{"{\"first\":1}", "{\"second\":2}", "{\"third\":3}"}));
}

TEST_F(RecipeStoreTest, FailingWriteRollsBackAndTheNextGoodWriteClearsTheMessage) {
    const SplitRecipe first = recipe(QStringLiteral("First"), {"org.a", "org.b"});
    // A short-lived store leaves a good file behind for the one under test to load.
    RecipeStore(m_path).add(first);
    RecipeStore store(m_path);
    ASSERT_EQ(store.recipes(), QList<SplitRecipe>{first});
    // Done after loading, so the store holds a recipe that it can no longer save.
    const QString movedAside = blockFolderOf(m_path);

    QSignalSpy recipesChanged(&store, &RecipeStore::recipesChanged);
    QSignalSpy messageChanged(&store, &RecipeStore::errorMessageChanged);
    store.add(recipe(QStringLiteral("Second"), {"org.c", "org.d"}));
    EXPECT_EQ(store.recipes(), QList<SplitRecipe>{first});
    EXPECT_TRUE(startsWith(store.errorMessage(), "Saved layouts could not be written: "));
    const std::optional<QString> message = store.errorMessage();
    store.deleteRecipe(first.id);
    EXPECT_EQ(store.recipes(), QList<SplitRecipe>{first});
    EXPECT_EQ(store.errorMessage(), message);
    EXPECT_EQ(recipesChanged.count(), 0);
    // Two writes failed, but the second gave the same text, so the message changed only once.
    EXPECT_EQ(messageChanged.count(), 1);
    EXPECT_EQ(readBytes(movedAside + "/recipes.json"), encodeRecipes({first}));

    // Cutting the six characters of ".moved" gives the folder's own path, where the plain file now
    // stands. It has to be removed before the folder can take its name back.
    QFile::remove(movedAside.chopped(6));
    QDir().rename(movedAside, movedAside.chopped(6));
    store.deleteRecipe(first.id);
    EXPECT_TRUE(store.recipes().isEmpty());
    EXPECT_EQ(store.errorMessage(), std::nullopt);
    // Once when the message appeared and once when the good write cleared it.
    EXPECT_EQ(messageChanged.count(), 2);
    EXPECT_EQ(readBytes(m_path), "[]");
}

TEST(RecipeStoreLocation, WithoutAPathTheFileIsInTheUsersDataFolder) {
    QTemporaryDir data;
    // Has to be set before the store is built, so that the default path leads into the temporary
    // folder and not to the user's own data.
    const ScopedEnvironment dataHome("XDG_DATA_HOME", data.path());
    RecipeStore store;
    const SplitRecipe work = recipe(QStringLiteral("Work"), {"org.a", "org.b"});
    store.add(work);
    EXPECT_EQ(store.errorMessage(), std::nullopt);
    EXPECT_EQ(readBytes(data.path() + "/Quadrel/recipes.json"), encodeRecipes({work}));
}
