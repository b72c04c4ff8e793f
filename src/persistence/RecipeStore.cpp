#include "persistence/RecipeStore.h"

#include "persistence/PersistenceLog.h"
#include "persistence/RecipeJson.h"

#include <QStandardPaths>

namespace quadrel {

namespace {

const QString readFailure = QStringLiteral("Saved layouts could not be read: ");
const QString writeFailure = QStringLiteral("Saved layouts could not be written: ");

} // namespace

RecipeStore::RecipeStore(QString filePath, QObject* parent)
    : QObject(parent)
    , m_file(std::move(filePath)) {
    load();
}

QString RecipeStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quadrel/recipes.json");
}

void RecipeStore::load() {
    const StoreFile::ReadResult read = m_file.readAll();
    if (std::holds_alternative<StoreFile::Missing>(read))
        return;
    if (const auto* failure = std::get_if<StoreFile::ReadFailure>(&read)) {
        m_file.keepBeforeNextWrite();
        setErrorMessage(readFailure + failure->description);
        qCWarning(persistenceLog).noquote() << *m_errorMessage;
        return;
    }
    auto decoded = decodeRecipes(std::get<QByteArray>(read));
    if (const auto* error = std::get_if<JsonDecodeError>(&decoded)) {
        m_file.keepBeforeNextWrite();
        setErrorMessage(readFailure + error->description);
        qCWarning(persistenceLog).noquote() << *m_errorMessage;
        return;
    }
    m_recipes = std::get<QList<SplitRecipe>>(std::move(decoded));
    setErrorMessage(std::nullopt);
}

void RecipeStore::add(const SplitRecipe& recipe) {
    QList<SplitRecipe> recipes = m_recipes;
    recipes.append(recipe);
    save(recipes);
}

void RecipeStore::deleteRecipe(const QUuid& id) {
    QList<SplitRecipe> recipes = m_recipes;
    recipes.removeIf([&id](const SplitRecipe& recipe) { return recipe.id == id; });
    save(recipes);
}

bool RecipeStore::save(const QList<SplitRecipe>& recipes) {
    if (const std::optional<QString> error = m_file.write(encodeRecipes(recipes))) {
        setErrorMessage(writeFailure + *error);
        qCWarning(persistenceLog).noquote() << *m_errorMessage;
        return false;
    }
    const bool changed = recipes != m_recipes;
    m_recipes = recipes;
    setErrorMessage(std::nullopt);
    if (changed)
        emit recipesChanged();
    return true;
}

void RecipeStore::setErrorMessage(std::optional<QString> message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

} // namespace quadrel
