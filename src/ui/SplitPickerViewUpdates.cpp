// How the picker shows the model: one update per area, each reading the
// model and changing only what differs.
#include "ui/SplitPickerView.h"

#include "model/AppModel.h"
#include "ui/ApplicationIconCache.h"
#include "ui/LayoutPicker.h"
#include "ui/PermissionView.h"
#include "ui/PickerFooter.h"
#include "ui/PickerHeader.h"
#include "ui/ProminentButton.h"
#include "ui/RecipeRow.h"
#include "ui/Style.h"
#include "ui/SuggestedSplitCard.h"
#include "ui/Symbols.h"
#include "ui/WindowList.h"
#include "ui/WindowRow.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quadrel {

using namespace ui;

// Locks the scrolling area while an arrangement runs. The early return matters: a second call in
// the same state would find the focus already moved and has nothing to save or restore.
void SplitPickerView::updateScrollArea() {
    const bool enabled = !m_model.isArranging();
    if (enabled == m_scroll->isEnabled())
        return;
    // Disabling the area takes the keyboard focus from its row; give it back after.
    QWidget* focused = QApplication::focusWidget();
    // Focus held outside the area is left alone, as disabling the area doesn't disturb it. The
    // pointer is a QPointer, so a row deleted during the arrangement reads as null and gets no
    // focus call.
    if (!enabled && focused && m_scroll->isAncestorOf(focused))
        m_focusBeforeArranging = focused;
    // Comes after the focused widget is noted and before it is focused again: disabling drops the
    // focus, and a disabled widget can't accept it.
    m_scroll->setEnabled(enabled);
    if (enabled && m_focusBeforeArranging)
        m_focusBeforeArranging->setFocus(Qt::OtherFocusReason);
    // Forgotten once used, so that a later arrangement started with the focus elsewhere doesn't
    // bring back this old row.
    if (enabled)
        m_focusBeforeArranging.clear();
}

void SplitPickerView::updateHeader() {
    m_header->setRequiredWindowCount(requiredWindowCount(m_model.selectedLayout()));
    m_header->setRefreshing(m_model.isRefreshing());
}

// The permission view receives its state even when the main area is the page shown, so its text is
// current when the page turns.
void SplitPickerView::updatePermission() {
    QWidget* shown = m_model.permissionGranted() ? m_mainArea : static_cast<QWidget*>(m_permission);
    if (m_body->currentWidget() != shown)
        m_body->setCurrentWidget(shown);
    m_permission->setState(m_model.unavailableReason(), m_model.statusMessage(),
                           m_model.statusIsError());
}

// The card's content is only touched when there is a suggestion, so a hidden card keeps its last
// one. The button is set in either case, because whether a split can be applied may change under
// an unchanged suggestion.
void SplitPickerView::updateSuggestion() {
    const std::optional<SplitSuggestion>& suggestion = m_model.suggestion();
    m_suggestion->setVisible(suggestion.has_value());
    if (suggestion)
        m_suggestion->setSuggestion(*suggestion, m_model.suggestionWindows());
    m_suggestion->setSplitEnabled(m_model.canApplySuggestion());
}

void SplitPickerView::updateLayoutPicker() {
    m_layoutPicker->setSelection(m_model.selectedLayout());
}

// The rows are set before the focus is placed, so the focus goes to the first row of the new list.
// The count sets the selection against the layout's need: one window chosen for a layout that
// takes two reads "1 of 2".
void SplitPickerView::updateWindows() {
    const QList<WindowDescriptor>& windows = m_model.windows();
    m_windowList->setWindows(windows, m_model.selectedWindowIDs());
    m_windowList->setVisible(!windows.isEmpty());
    m_emptyState->setVisible(windows.isEmpty());
    focusFirstRowIfUnfocused();
    m_windowCount->setText(tr("%1 of %2")
                               .arg(m_model.selectedWindowIDs().size())
                               .arg(requiredWindowCount(m_model.selectedLayout())));
}

// Called after the list changes, on activation and when the picker itself gains focus. A focused
// widget elsewhere in the picker keeps its focus, and nothing is taken while another window, such
// as a dialog, is active. With an empty list the call has no effect.
void SplitPickerView::focusFirstRowIfUnfocused() {
    // Opened by a shortcut, the picker is driven by keys at once: the first
    // row takes the focus when nothing in the picker has it, or the picker
    // itself has it (the window that holds it gives it the focus as a whole).
    QWidget* focused = QApplication::focusWidget();
    if (isActiveWindow() && (!focused || focused == this || !isAncestorOf(focused)))
        m_windowList->focusFirstRow();
}

void SplitPickerView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    focusFirstRowIfUnfocused();
}

// Rows may be filled before the window is active, when the focus check declines; activation is the
// second chance. Deactivation arrives as the same event and is turned away by the isActiveWindow
// test.
void SplitPickerView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        focusFirstRowIfUnfocused();
}

// Rows are rebuilt only when the recipes differ from the ones last shown. Their availability is
// refreshed either way, since it depends on the open windows as well as on the recipes.
void SplitPickerView::updateRecipes() {
    const QList<SplitRecipe>& recipes = m_model.recipes();
    m_savedSection->setVisible(!recipes.isEmpty());
    if (recipes == m_shownRecipes)
        return updateRecipeAvailability();
    m_shownRecipes = recipes;
    qDeleteAll(m_recipeRows);
    // Cleared straight after the deletion, as the list would otherwise hold dangling pointers.
    // From here rows and m_shownRecipes are filled in the same order, which
    // updateRecipeAvailability relies on.
    m_recipeRows.clear();
    for (const SplitRecipe& recipe : recipes) {
        auto* row = new RecipeRow(recipe, m_savedSection);
        // Copied for the lambdas, which outlive the loop's reference.
        const QUuid id = recipe.id;
        connect(row, &RecipeRow::applyRequested, this, [this, id] {
            // The recipe is looked up at click time, so the model's current entry is applied; an
            // id no longer there does nothing.
            for (const SplitRecipe& candidate : m_model.recipes()) {
                if (candidate.id == id)
                    return m_model.applyArrangement(candidate, AppModel::Source::savedRecipe);
            }
        });
        connect(row, &RecipeRow::deleteRequested, this, [this, id] { m_model.deleteRecipe(id); });
        m_recipeColumn->addWidget(row);
        m_recipeRows.append(row);
    }
    updateRecipeAvailability();
}

// Pairs row i with shown recipe i. A recipe is available when as many windows match as it has
// slots: with two slots and one match, its row is unavailable.
void SplitPickerView::updateRecipeAvailability() {
    for (qsizetype i = 0; i < m_recipeRows.size() && i < m_shownRecipes.size(); ++i) {
        const SplitRecipe& recipe = m_shownRecipes[i];
        m_recipeRows[i]->setAvailable(m_model.windowsMatching(recipe).size() ==
                                      recipe.slotList.size());
    }
}

void SplitPickerView::updateFooter() {
    // Takes both the model's setting and exactly one selected window; with none or two selected it
    // is false.
    const bool fullScreen =
        m_model.fullScreenForSingleWindow() && m_model.selectedWindowIDs().size() == 1;
    m_footer->setState({
        .statusMessage = m_model.statusMessage(),
        .statusIsError = m_model.statusIsError(),
        .canUndo = m_model.canUndo(),
        .canSave = m_model.canSplitSelection(),
        .canSplit = m_model.canPerformSplit(),
        .isArranging = m_model.isArranging(),
        .fullScreen = fullScreen,
        .layout = m_model.selectedLayout(),
        .ratio = m_model.selectedRatio(),
    });
}

} // namespace quadrel
