/*
 * Keeps the list of recipes in memory in step with its file. Reading always goes through
 * recipesIn, which turns a read result into either a list or a sentence for the user. Adding and
 * deleting go through change, which edits what the file holds under the lock of StoreFile::update
 * and takes the result into m_recipes only after the write succeeded. Changes to the file arrive
 * through the watcher and reload.
 */
#include "persistence/RecipeStore.h"

#include "persistence/PersistenceLog.h"
#include "persistence/RecipeJson.h"

#include <QStandardPaths>

namespace quadrel {

namespace {

const QString readFailure = QStringLiteral("Saved layouts could not be read: ");
const QString writeFailure = QStringLiteral("Saved layouts could not be written: ");

/// The recipes the file holds (none when there is no file), or the sentence
/// saying why they cannot be read.
std::variant<QList<SplitRecipe>, QString> recipesIn(const StoreFile::ReadResult& read) {
    // A missing file is the normal state before the first save, so it counts as an empty list and
    // not as a failure.
    if (std::holds_alternative<StoreFile::Missing>(read))
        return QList<SplitRecipe>{};
    if (const auto* failure = std::get_if<StoreFile::ReadFailure>(&read))
        return readFailure + failure->description;
    auto decoded = decodeRecipes(std::get<QByteArray>(read));
    if (const auto* error = std::get_if<JsonDecodeError>(&decoded))
        return readFailure + error->description;
    return std::get<QList<SplitRecipe>>(std::move(decoded));
}

} // namespace

// The watcher is connected before the first load, so a change to the file made during that load
// still leads to a reload once the event loop runs.
RecipeStore::RecipeStore(QString filePath, QObject* parent)
    : QObject(parent)
    , m_file(filePath)
    , m_watcher(filePath) {
    connect(&m_watcher, &StoreFileWatcher::changed, this, &RecipeStore::reload);
    load();
}

QString RecipeStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quadrel/recipes.json");
}

void RecipeStore::load() {
    auto held = recipesIn(m_file.readAll());
    if (const auto* failure = std::get_if<QString>(&held)) {
        setErrorMessage(*failure);
        qCWarning(persistenceLog).noquote() << *failure;
        return;
    }
    // Assigned without recipesChanged: load runs inside the constructor, when nobody can be
    // connected yet.
    m_recipes = std::get<QList<SplitRecipe>>(std::move(held));
}

// Unlike load, a failure here is only logged: the list and the error message both stay as they
// are.
void RecipeStore::reload() {
    auto held = recipesIn(m_file.readAll());
    if (const auto* failure = std::get_if<QString>(&held)) {
        qCWarning(persistenceLog).noquote() << *failure;
        return;
    }
    setRecipes(std::get<QList<SplitRecipe>>(std::move(held)));
}

void RecipeStore::add(const SplitRecipe& recipe) {
    change([&recipe](QList<SplitRecipe>& recipes) { recipes.append(recipe); });
}

void RecipeStore::deleteRecipe(const QUuid& id) {
    // Capturing by reference is enough, because change runs the edit, if at all, before it
    // returns.
    change([&id](QList<SplitRecipe>& recipes) {
        recipes.removeIf([&id](const SplitRecipe& recipe) { return recipe.id == id; });
    });
}

void RecipeStore::change(const std::function<void(QList<SplitRecipe>&)>& edit) {
    QList<SplitRecipe> recipes;
    const std::optional<QString> error = m_file.update([&](const StoreFile::ReadResult& current) {
        auto held = recipesIn(current);
        // A file that cannot be read is kept beside; the list as this Quadrel
        // knows it takes its place.
        const auto* failure = std::get_if<QString>(&held);
        if (failure)
            qCWarning(persistenceLog).noquote() << *failure;
        // The edit normally starts from the file's list and not from m_recipes, so recipes saved
        // by another Quadrel in the meantime are kept.
        recipes = failure ? m_recipes : std::get<QList<SplitRecipe>>(std::move(held));
        edit(recipes);
        return StoreFile::Replacement{encodeRecipes(recipes), failure != nullptr};
    });
    if (error) {
        setErrorMessage(writeFailure + *error);
        qCWarning(persistenceLog).noquote() << *m_errorMessage;
        return;
    }
    // The save put a new file at the path, so the watch on the old one has to be renewed.
    m_watcher.rewatch();
    // Compared before the move below empties `recipes`. The difference may come from another
    // Quadrel: deleting an unknown id still signals when the file held a recipe this list lacked.
    const bool changed = recipes != m_recipes;
    m_recipes = std::move(recipes);
    setErrorMessage(std::nullopt);
    if (changed)
        emit recipesChanged();
}

void RecipeStore::setRecipes(QList<SplitRecipe> recipes) {
    // The store's own save can also wake the watcher; the reload then finds an equal list and ends
    // here without a signal.
    if (recipes == m_recipes)
        return;
    m_recipes = std::move(recipes);
    emit recipesChanged();
}

void RecipeStore::setErrorMessage(std::optional<QString> message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

} // namespace quadrel
