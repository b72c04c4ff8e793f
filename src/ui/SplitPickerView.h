#pragma once

#include "persistence/SplitRecipe.h"
#include "ui/PickerPresentation.h"
#include "ui/SaveRecipeView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QDialog;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quadrel {

class AppModel;

namespace ui {
class ApplicationIconCache;
class CommandActions;
class LayoutPicker;
class PermissionView;
class PickerFooter;
class PickerHeader;
class RecipeRow;
class SaveRecipeView;
class SuggestedSplitCard;
class WindowList;
} // namespace ui

/// The picker: the windows to choose, the layout and ratio, the suggested
/// split, the saved splits, the status line and Split. Reads everything from
/// the model and the saved splits, and calls the model's operations; of its
/// own it keeps only whether the save sheet is open. Whatever window holds
/// it decides when it goes (after a split, on Escape). Fixed at 420 × 560.
///
/// Keyboard: Up/Down move between window rows, Space toggles the focused row,
/// 1–9 toggle the n-th listed window, Return splits, Ctrl+S opens the save
/// sheet, Ctrl+Z undoes.
///
/// The dialogs it opens (the save sheet, About) are its own, over its window:
/// they never take the picker down, and when they close the picker's window
/// is brought forward again.
class SplitPickerView : public QWidget {
    Q_OBJECT

public:
    /// `commands` are the application's shared actions: the picker's menus,
    /// buttons and keys run them.
    SplitPickerView(AppModel& model, PickerPresentation presentation,
                    const ui::CommandActions& commands, PickerActions actions = {},
                    QWidget* parent = nullptr);
    ~SplitPickerView() override;

    PickerPresentation presentation() const { return m_presentation; }
    bool showingSaveSheet() const { return m_saveSheet != nullptr; }
    /// The open save sheet, if any.
    ui::SaveRecipeView* saveSheet() const { return m_saveSheet; }
    ui::WindowList* windowList() const { return m_windowList; }
    ui::ApplicationIconCache& iconCache() const { return *m_icons; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMainArea(QWidget* area);
    void connectModel();
    void installKeys();

    void updateHeader();
    void updatePermission();
    void updateSuggestion();
    void updateLayoutPicker();
    void updateWindows();
    void updateRecipes();
    void updateRecipeAvailability();
    void updateFooter();
    void updateScrollArea();
    void focusFirstRowIfUnfocused();

    void split();
    void openSaveSheet();
    void openSettings();
    void showAbout();
    /// When `dialog` closes, the focus goes back to the picker.
    void returnFocusAfter(QDialog* dialog);

    AppModel& m_model;
    PickerPresentation m_presentation;
    const ui::CommandActions& m_commands;
    PickerActions m_actions;
    std::unique_ptr<ui::ApplicationIconCache> m_icons;
    bool m_hasRefreshedOnShow = false;

    ui::PickerHeader* m_header = nullptr;
    QStackedWidget* m_body = nullptr;
    ui::PermissionView* m_permission = nullptr;
    QWidget* m_mainArea = nullptr;
    QScrollArea* m_scroll = nullptr;
    ui::SuggestedSplitCard* m_suggestion = nullptr;
    ui::LayoutPicker* m_layoutPicker = nullptr;
    QLabel* m_windowCount = nullptr;
    ui::WindowList* m_windowList = nullptr;
    QWidget* m_emptyState = nullptr;
    QWidget* m_savedSection = nullptr;
    QVBoxLayout* m_recipeColumn = nullptr;
    QList<ui::RecipeRow*> m_recipeRows;
    QList<SplitRecipe> m_shownRecipes;
    ui::PickerFooter* m_footer = nullptr;
    QPointer<ui::SaveRecipeView> m_saveSheet;
    QPointer<QWidget> m_focusBeforeArranging;
};

} // namespace quadrel
