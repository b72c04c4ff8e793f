#include "ui/SplitPickerView.h"

#include "model/AppModel.h"
#include "model/PickerPresenting.h"
#include "persistence/RecipeStore.h"
#include "split/WindowControl.h"
#include "ui/AboutDialog.h"
#include "ui/ApplicationIconCache.h"
#include "ui/CommandActions.h"
#include "ui/LayoutPicker.h"
#include "ui/PermissionView.h"
#include "ui/PickerFooter.h"
#include "ui/PickerHeader.h"
#include "ui/ProminentButton.h"
#include "ui/RecipeRow.h"
#include "ui/SaveRecipeView.h"
#include "ui/Style.h"
#include "ui/SuggestedSplitCard.h"
#include "ui/Symbols.h"
#include "ui/WindowList.h"
#include "ui/WindowRow.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quadrel {

using namespace ui;

namespace {

constexpr QSize pickerSize(420, 560);
constexpr qreal panelCornerRadius = 16;

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    line->setFixedHeight(1);
    return line;
}

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    applyFont(label, TextStyle::groupTitle, QFont::DemiBold);
    return label;
}

} // namespace

SplitPickerView::SplitPickerView(AppModel& model, PickerPresentation presentation,
                                 const CommandActions& commands, PickerActions actions,
                                 QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_presentation(presentation)
    , m_commands(commands)
    , m_actions(std::move(actions))
    , m_icons(std::make_unique<ApplicationIconCache>()) {
    setObjectName(QStringLiteral("split-picker"));
    setWindowTitle(QStringLiteral("Quadrel"));
    setFixedSize(pickerSize);
    if (presentation == PickerPresentation::panel)
        setAttribute(Qt::WA_TranslucentBackground);
    else
        setAutoFillBackground(true);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_header = new PickerHeader(commands, this);
    stack->addWidget(m_header);
    stack->addWidget(divider(this));

    m_body = new QStackedWidget(this);
    m_permission = new PermissionView(model.applicationDisplayName(),
                                      {.checkAgain = [this] { m_model.checkWindowControlAgain(); },
                                       .openHelp =
                                           [this] {
                                               if (m_actions.openHelp)
                                                   m_actions.openHelp();
                                           }},
                                      m_body);
    m_mainArea = new QWidget(m_body);
    buildMainArea(m_mainArea);
    m_body->addWidget(m_mainArea);
    m_body->addWidget(m_permission);
    stack->addWidget(m_body, 1);

    connect(m_header, &PickerHeader::refreshRequested, this, [this] { m_model.refreshWindows(); });
    connect(m_header, &PickerHeader::settingsRequested, this, &SplitPickerView::openSettings);
    // The About of a picker on screen is the picker's own dialog, over it.
    connect(commands.action(Command::about), &QAction::triggered, this, [this] {
        if (isVisible())
            showAbout();
    });
    connect(commands.action(Command::save), &QAction::triggered, this, [this] {
        if (isVisible() && m_body->currentWidget() == m_mainArea && m_model.canSplitSelection())
            openSaveSheet();
    });
    // Their keys work in the picker's window.
    addAction(commands.action(Command::save));
    addAction(commands.action(Command::undo));

    connectModel();
    installKeys();

    updateHeader();
    updatePermission();
    updateSuggestion();
    updateLayoutPicker();
    updateWindows();
    updateRecipes();
    updateFooter();
}

SplitPickerView::~SplitPickerView() = default;

void SplitPickerView::buildMainArea(QWidget* area) {
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_scroll = new QScrollArea(area);
    m_scroll->setObjectName(QStringLiteral("picker-scroll-area"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(16, 16, 16, 16);
    sections->setSpacing(18);

    m_suggestion = new SuggestedSplitCard(*m_icons, content);
    connect(m_suggestion, &SuggestedSplitCard::applyRequested, this,
            [this] { m_model.applySuggestion(hidePickerOnSuccess()); });
    connect(m_suggestion, &SuggestedSplitCard::suppressRequested, this,
            [this] { m_model.suppressSuggestion(); });
    sections->addWidget(m_suggestion);

    m_layoutPicker = new LayoutPicker(m_model.selectedLayout(), content);
    connect(m_layoutPicker, &LayoutPicker::layoutChosen, this,
            [this](SplitLayout layout) { m_model.setSelectedLayout(layout); });
    sections->addWidget(m_layoutPicker);

    // Windows.
    auto* windows = new QVBoxLayout;
    windows->setSpacing(8);
    auto* windowsHeading = new QHBoxLayout;
    windowsHeading->addWidget(sectionTitle(QStringLiteral("Windows"), content));
    windowsHeading->addStretch();
    m_windowCount = new QLabel(content);
    m_windowCount->setObjectName(QStringLiteral("selection-count"));
    applyFont(m_windowCount, TextStyle::detail);
    makeSecondary(m_windowCount);
    windowsHeading->addWidget(m_windowCount);
    windows->addLayout(windowsHeading);

    m_windowList = new WindowList(*m_icons, content);
    connect(m_windowList, &WindowList::toggled, this,
            [this](const QUuid& id) { m_model.toggleSelection(id); });
    windows->addWidget(m_windowList);

    m_emptyState = new QWidget(content);
    m_emptyState->setObjectName(QStringLiteral("no-windows"));
    m_emptyState->setMinimumHeight(150);
    auto* empty = new QVBoxLayout(m_emptyState);
    empty->setSpacing(6);
    empty->addStretch();
    auto* emptyIcon = new QLabel(m_emptyState);
    emptyIcon->setPixmap(
        symbol(QStringLiteral("macwindow"), secondary(palette()), SymbolSource::tinted)
            .pixmap(QSize(32, 32), devicePixelRatioF()));
    emptyIcon->setAlignment(Qt::AlignCenter);
    auto* emptyTitle = new QLabel(QStringLiteral("No Resizable Windows"), m_emptyState);
    applyFont(emptyTitle, TextStyle::viewTitle, QFont::DemiBold);
    emptyTitle->setAlignment(Qt::AlignCenter);
    auto* emptyText =
        new QLabel(QStringLiteral("Open an application window, then refresh."), m_emptyState);
    makeSecondary(emptyText);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    empty->addWidget(emptyIcon);
    empty->addWidget(emptyTitle);
    empty->addWidget(emptyText);
    empty->addStretch();
    windows->addWidget(m_emptyState);
    sections->addLayout(windows);

    // Saved.
    m_savedSection = new QWidget(content);
    m_savedSection->setObjectName(QStringLiteral("saved-section"));
    m_recipeColumn = new QVBoxLayout(m_savedSection);
    m_recipeColumn->setContentsMargins(0, 0, 0, 0);
    m_recipeColumn->setSpacing(8);
    m_recipeColumn->addWidget(sectionTitle(QStringLiteral("Saved"), m_savedSection));
    sections->addWidget(m_savedSection);
    sections->addStretch();

    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);
    column->addWidget(divider(area));

    m_footer = new PickerFooter(area);
    connect(m_footer, &PickerFooter::undoRequested, this,
            [this] { m_commands.trigger(Command::undo); });
    connect(m_footer, &PickerFooter::saveRequested, this,
            [this] { m_commands.trigger(Command::save); });
    connect(m_footer, &PickerFooter::splitRequested, this, &SplitPickerView::split);
    connect(m_footer, &PickerFooter::ratioChosen, this,
            [this](SplitRatio ratio) { m_model.setSelectedRatio(ratio); });
    column->addWidget(m_footer);

    // Keep the keyboard-focused row in sight.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_scroll->widget()->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, 0, 8);
    });
}

void SplitPickerView::connectModel() {
    AppModel* model = &m_model;
    connect(model, &AppModel::stateChanged, this, [this] {
        updateHeader();
        updatePermission();
        updateFooter();
        updateSuggestion();
        updateScrollArea();
    });
    connect(model, &AppModel::windowsChanged, this, [this] {
        updateWindows();
        updateRecipeAvailability();
    });
    connect(model, &AppModel::selectedWindowIDsChanged, this, &SplitPickerView::updateWindows);
    connect(model, &AppModel::selectedLayoutChanged, this, [this] {
        updateLayoutPicker();
        updateWindows();
    });
    connect(&m_model.recipeStore(), &RecipeStore::recipesChanged, this,
            &SplitPickerView::updateRecipes);
    connect(model, &AppModel::successfulArrangementIDChanged, this, [this] {
        if (m_presentation == PickerPresentation::trayPopup && m_actions.dismiss)
            m_actions.dismiss();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && isVisible())
                    m_model.refreshWindows();
            });
}

void SplitPickerView::installKeys() {
    auto* splitKey = new QShortcut(QKeySequence(Qt::Key_Return), this);
    auto* enterKey = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    for (QShortcut* key : {splitKey, enterKey}) {
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this] {
            if (m_body->currentWidget() == m_mainArea && m_footer->splitButton()->isEnabled())
                split();
        });
    }
    for (int digit = 1; digit <= 9; ++digit) {
        auto* key = new QShortcut(QKeySequence(Qt::Key_0 + digit), this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this, digit] {
            const QList<WindowDescriptor>& windows = m_model.windows();
            if (m_body->currentWidget() != m_mainArea || m_model.isArranging() ||
                digit > windows.size())
                return;
            m_model.toggleSelection(windows[digit - 1].id);
        });
    }
    if (m_presentation == PickerPresentation::panel) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setContext(Qt::WindowShortcut);
        connect(escape, &QShortcut::activated, this, [this] { m_model.pickerPresenter().hide(); });
    }
}

void SplitPickerView::updateScrollArea() {
    const bool enabled = !m_model.isArranging();
    if (enabled == m_scroll->isEnabled())
        return;
    // Disabling the area takes the keyboard focus from its row; give it back after.
    QWidget* focused = QApplication::focusWidget();
    if (!enabled && focused && m_scroll->isAncestorOf(focused))
        m_focusBeforeArranging = focused;
    m_scroll->setEnabled(enabled);
    if (enabled && m_focusBeforeArranging)
        m_focusBeforeArranging->setFocus(Qt::OtherFocusReason);
    if (enabled)
        m_focusBeforeArranging.clear();
}

void SplitPickerView::updateHeader() {
    m_header->setRequiredWindowCount(requiredWindowCount(m_model.selectedLayout()));
    m_header->setRefreshing(m_model.isRefreshing());
}

void SplitPickerView::updatePermission() {
    QWidget* shown = m_model.permissionGranted() ? m_mainArea : static_cast<QWidget*>(m_permission);
    if (m_body->currentWidget() != shown)
        m_body->setCurrentWidget(shown);
    m_permission->setState(m_model.unavailableReason(), m_model.statusMessage(),
                           m_model.statusIsError());
}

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

void SplitPickerView::updateWindows() {
    const QList<WindowDescriptor>& windows = m_model.windows();
    m_windowList->setWindows(windows, m_model.selectedWindowIDs());
    m_windowList->setVisible(!windows.isEmpty());
    m_emptyState->setVisible(windows.isEmpty());
    focusFirstRowIfUnfocused();
    m_windowCount->setText(QStringLiteral("%1 of %2")
                               .arg(m_model.selectedWindowIDs().size())
                               .arg(requiredWindowCount(m_model.selectedLayout())));
}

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

void SplitPickerView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        focusFirstRowIfUnfocused();
}

void SplitPickerView::updateRecipes() {
    const QList<SplitRecipe>& recipes = m_model.recipeStore().recipes();
    m_savedSection->setVisible(!recipes.isEmpty());
    if (recipes == m_shownRecipes)
        return updateRecipeAvailability();
    m_shownRecipes = recipes;
    qDeleteAll(m_recipeRows);
    m_recipeRows.clear();
    for (const SplitRecipe& recipe : recipes) {
        auto* row = new RecipeRow(recipe, m_savedSection);
        const QUuid id = recipe.id;
        connect(row, &RecipeRow::applyRequested, this, [this, id] {
            for (const SplitRecipe& candidate : m_model.recipeStore().recipes()) {
                if (candidate.id == id)
                    return m_model.applyArrangement(candidate, hidePickerOnSuccess(),
                                                    AppModel::Source::savedRecipe);
            }
        });
        connect(row, &RecipeRow::deleteRequested, this, [this, id] { m_model.deleteRecipe(id); });
        m_recipeColumn->addWidget(row);
        m_recipeRows.append(row);
    }
    updateRecipeAvailability();
}

void SplitPickerView::updateRecipeAvailability() {
    for (qsizetype i = 0; i < m_recipeRows.size() && i < m_shownRecipes.size(); ++i) {
        const SplitRecipe& recipe = m_shownRecipes[i];
        m_recipeRows[i]->setAvailable(m_model.windowsMatching(recipe).size() ==
                                      recipe.slotList.size());
    }
}

void SplitPickerView::updateFooter() {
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

void SplitPickerView::split() {
    if (m_model.fullScreenForSingleWindow() && m_model.selectedWindowIDs().size() == 1)
        m_model.fillScreen(hidePickerOnSuccess());
    else
        m_model.splitSelectedWindows(hidePickerOnSuccess(), AppModel::Source::manual);
}

void SplitPickerView::openSaveSheet() {
    if (m_saveSheet)
        return m_saveSheet->raise();
    m_saveSheet = new SaveRecipeView(this);
    m_saveSheet->setAttribute(Qt::WA_DeleteOnClose);
    // Closed, whichever way: the sheet is no longer showing.
    connect(m_saveSheet, &QDialog::finished, this, [this] { m_saveSheet.clear(); });
    connect(m_saveSheet, &SaveRecipeView::saveRequested, this,
            [this](const QString& name) { m_model.saveRecipe(name); });
    returnFocusAfter(m_saveSheet);
    m_saveSheet->open();
}

void SplitPickerView::openSettings() {
    if (m_actions.activateApplication)
        m_actions.activateApplication();
    m_commands.trigger(Command::settings);
}

void SplitPickerView::showAbout() {
    if (m_actions.activateApplication)
        m_actions.activateApplication();
    auto* about = new AboutDialog(this);
    returnFocusAfter(about);
    about->open();
}

void SplitPickerView::returnFocusAfter(QDialog* dialog) {
    connect(dialog, &QDialog::finished, this, [this] {
        if (m_actions.activateApplication)
            m_actions.activateApplication();
    });
}

bool SplitPickerView::hidePickerOnSuccess() const {
    return m_presentation == PickerPresentation::panel;
}

void SplitPickerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_hasRefreshedOnShow) {
        m_hasRefreshedOnShow = true;
        m_model.refreshWindows();
    }
}

void SplitPickerView::paintEvent(QPaintEvent*) {
    if (m_presentation != PickerPresentation::panel)
        return;
    // A translucent surface with rounded corners.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(palette().color(QPalette::Mid), 0.6), 1));
    painter.setBrush(withAlpha(palette().color(QPalette::Window), 0.94));
    painter.drawRoundedRect(shape, panelCornerRadius, panelCornerRadius);
}

} // namespace quadrel
