/*
 * Saves and deletes recipes and runs the learning behind suggestions. A successful split is stored
 * as an event, updateSuggestion() hands recipes, events and open windows to the ranker, and
 * applying its proposal goes through splitSelectedWindows(), so that split can be recorded in
 * turn. Failures of a store are read from its errorMessage() after the change.
 */
#include "model/AppModel.h"

#include "persistence/ArrangementHistoryStoring.h"
#include "persistence/RecipeStore.h"

namespace quadrel {

void AppModel::saveRecipe(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        setStatus(tr("Give the saved split a name."), true);
        return;
    }
    const std::optional<SplitRecipe> recipe = makeRecipe(trimmed, m_selectedWindowIDs);
    if (!recipe) {
        setStatus(tr("All selected applications need an application id."), true);
        return;
    }
    RecipeStore& store = m_services.recipeStore;
    store.add(*recipe);
    if (const std::optional<QString> error = store.errorMessage()) {
        setStatus(*error, true);
        return;
    }
    setStatus(tr("Saved “%1”.").arg(trimmed), false);
    updateSuggestion();
}

void AppModel::deleteRecipe(const QUuid& id) {
    RecipeStore& store = m_services.recipeStore;
    store.deleteRecipe(id);
    if (const std::optional<QString> error = store.errorMessage())
        setStatus(*error, true);
    // Recomputed even after an error, as the suggestion is built from whatever recipes the store
    // now holds.
    updateSuggestion();
}

void AppModel::recordArrangement(const SplitRecipe& recipe, Source source) {
    if (!m_values.suggestionsEnabled)
        return; // nothing is learned while learning is off
    ArrangementEvent event;
    event.id = QUuid::createUuid();
    event.signature = recipe.arrangementSignature(fallbackSpacing());
    event.performedAt = m_services.now();
    event.source = source;
    // A history that cannot be written is not reported here: the split's own
    // status stays.
    m_services.historyStore.record(event);
    updateSuggestion();
}

void AppModel::updateSuggestion() {
    if (!m_values.suggestionsEnabled) {
        setSuggestion(std::nullopt);
        return;
    }
    SplitSuggestionContext context;
    context.recipes = m_services.recipeStore.recipes();
    context.events = m_services.historyStore.events();
    context.suppressedSignatures = m_services.historyStore.suppressedSignatures();
    for (const WindowDescriptor& window : m_windows) {
        if (window.applicationId)
            context.windows.append({window.id, *window.applicationId});
    }
    // The anchor is the first listed window that has an application id: windows without one were
    // left out above, so the second window in the list may provide it.
    if (!context.windows.isEmpty())
        context.anchorApplicationId = context.windows.first().applicationId;
    context.fallbackSpacing = fallbackSpacing();
    context.now = m_services.now();
    setSuggestion(m_suggestionRanker.suggest(context));
}

void AppModel::applySuggestion() {
    if (!canApplySuggestion())
        return;
    // Copied so that the remaining fields stay the same even if a setter below leads to a new
    // m_suggestion.
    const SplitSuggestion suggestion = *m_suggestion;
    setSelectedLayout(suggestion.signature.layout);
    setSelectedRatio(suggestion.signature.ratio);
    setEdgeToEdgeWindows(suggestion.signature.spacing.edgeToEdge);
    setGap(suggestion.signature.spacing.gap);
    setSelectedWindowIDs(suggestion.windowIDs);
    // Reads layout, ratio, gap and windows from the model, so all of them must be set by now.
    splitSelectedWindows(Source::suggestion);
}

void AppModel::suppressSuggestion() {
    if (!m_suggestion)
        return;
    ArrangementHistoryStoring& history = m_services.historyStore;
    // Must precede updateSuggestion(), which passes the suppressed signatures to the ranker;
    // otherwise the same proposal could come straight back.
    history.suppress(m_suggestion->signature);
    updateSuggestion();
    if (const std::optional<QString> error = history.errorMessage())
        setStatus(*error, true);
    else
        setStatus(tr("This combination will no longer be suggested."), false);
}

void AppModel::resetLearnedSuggestions() {
    ArrangementHistoryStoring& history = m_services.historyStore;
    history.reset();
    // With the history reset, the ranker still receives the saved recipes, so a suggestion may
    // remain.
    updateSuggestion();
    if (const std::optional<QString> error = history.errorMessage())
        setStatus(*error, true);
    else
        setStatus(tr("Learned suggestions reset."), false);
}

} // namespace quadrel
