#pragma once

#include "persistence/SplitRecipe.h"
#include "persistence/StoreFile.h"
#include "persistence/StoreFileWatcher.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace quadrel {

/// The saved recipes, kept in recipes.json, which a Quadrel on another display
/// may change too. Reads its file when created and again whenever the file
/// changes. Every change is made to the recipes the file holds at that moment
/// and rewrites the whole file atomically, so a recipe saved or deleted by
/// another Quadrel stays saved or deleted. A failed write leaves the list as
/// it was. Main thread only; signals are emitted only when a value really
/// changed.
class RecipeStore : public QObject {
    Q_OBJECT

public:
    /// Reads the file at `filePath` at once.
    explicit RecipeStore(QString filePath = defaultFilePath(), QObject* parent = nullptr);

    /// ~/.local/share/Quadrel/recipes.json (the XDG data folder).
    static QString defaultFilePath();

    /// In the order they were added.
    const QList<SplitRecipe>& recipes() const { return m_recipes; }
    /// The last read or write failure; cleared by every successful write.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const QString& filePath() const { return m_file.filePath(); }

    /// Appends the recipe (names need not be unique) and saves.
    void add(const SplitRecipe& recipe);
    /// Removes every recipe with this id and saves, also when none had it.
    void deleteRecipe(const QUuid& id);

signals:
    void recipesChanged();
    void errorMessageChanged();

private:
    void load();
    /// Takes in what another Quadrel wrote; a file that cannot be read now
    /// leaves the list as it was.
    void reload();
    /// Makes `edit` to the recipes the file holds and saves them.
    void change(const std::function<void(QList<SplitRecipe>&)>& edit);
    void setRecipes(QList<SplitRecipe> recipes);
    void setErrorMessage(std::optional<QString> message);

    StoreFile m_file;
    StoreFileWatcher m_watcher;
    QList<SplitRecipe> m_recipes;
    std::optional<QString> m_errorMessage;
};

} // namespace quadrel
