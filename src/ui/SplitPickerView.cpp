/*
 * Shows the picker and ties its controls to AppModel. A fixed header sits above a stack holding
 * the main area and the permission view; clicks and keys go to the model or to the command
 * actions, and the model's change signals call the update methods for the sections concerned. The
 * constructor therefore builds the widgets first, connects the signals next and runs the updates
 * last. Keys typed before the window is active are matched against the same actions as regular
 * shortcuts. Dialogs opened here are children of the picker and hand activation back when they
 * finish.
 */
#include "ui/SplitPickerView.h"

#include "model/AppModel.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quadrel {

using namespace ui;

namespace {

constexpr QSize pickerSize(420, 560);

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
    // The panel draws the rounded backdrop behind the picker.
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
                                               // The hooks in m_actions may be unset, so they are
                                               // tested before each call.
                                               if (m_actions.openHelp)
                                                   m_actions.openHelp();
                                           }},
                                      m_body);
    m_mainArea = new QWidget(m_body);
    buildMainArea(m_mainArea);
    // A stacked widget starts on the page added first, so the main area is current to begin with.
    m_body->addWidget(m_mainArea);
    m_body->addWidget(m_permission);
    stack->addWidget(m_body, 1);

    connect(m_header, &PickerHeader::refreshRequested, this, [this] { m_model.refreshWindows(); });
    connect(m_header, &PickerHeader::settingsRequested, this, &SplitPickerView::openSettings);
    // The About of a picker on screen is the picker's own dialog, over it.
    connect(commands.action(Command::about), &QAction::triggered, this, [this] {
        // The action belongs to the command set, not to the picker, and can fire while the picker
        // is hidden; nothing happens here then.
        if (isVisible())
            showAbout();
    });
    connect(commands.action(Command::save), &QAction::triggered, this, [this] {
        // The footer's button and the key both end up here, so the conditions are checked in this
        // one place: the picker is on screen, the main area is the current page and the model can
        // split the selection.
        if (isVisible() && m_body->currentWidget() == m_mainArea && m_model.canSplitSelection())
            openSaveSheet();
    });
    // Their keys work in the picker's window.
    addAction(commands.action(Command::save));
    // addAction() also puts the two into actions(), where keyPressEvent() looks for matching keys.
    addAction(commands.action(Command::undo));

    connectModel();
    installKeys();

    // The model's signals report changes only, so its present state has to be read once by hand.
    updateHeader();
    updatePermission();
    updateSuggestion();
    updateLayoutPicker();
    updateWindows();
    updateRecipes();
    updateFooter();
}

// Defined here because deleting the cache through m_icons needs ApplicationIconCache to be a
// complete type.
SplitPickerView::~SplitPickerView() = default;

// Stacks the suggestion, the layouts, the windows and the saved splits in a scroll area, with the
// footer below it, outside the scrolled content, so that it stays in sight. It has to run before
// connectModel(), installKeys() and the first updates, which rely on the widgets made here.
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
            [this] { m_model.applySuggestion(); });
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
    windowsHeading->addWidget(sectionTitle(tr("Windows"), content));
    windowsHeading->addStretch();
    m_windowCount = new QLabel(content);
    m_windowCount->setObjectName(QStringLiteral("selection-count"));
    applyFont(m_windowCount, TextStyle::detail);
    makeSecondary(m_windowCount);
    windowsHeading->addWidget(m_windowCount);
    windows->addLayout(windowsHeading);

    m_windowList = new WindowList(*m_icons, content);
    // The list reports a window's id, not its row. The selection itself is kept by the model,
    // whose selectedWindowIDsChanged then leads to updateWindows().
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
    // The size is in logical pixels: at a device pixel ratio of 2 the pixmap holds 64 × 64 device
    // pixels and stays sharp.
    emptyIcon->setPixmap(
        symbol(QStringLiteral("window"), secondary(palette()), SymbolSource::tinted)
            .pixmap(QSize(32, 32), devicePixelRatioF()));
    emptyIcon->setAlignment(Qt::AlignCenter);
    auto* emptyTitle = new QLabel(tr("No Resizable Windows"), m_emptyState);
    applyFont(emptyTitle, TextStyle::viewTitle, QFont::DemiBold);
    emptyTitle->setAlignment(Qt::AlignCenter);
    auto* emptyText = new QLabel(tr("Open an application window, then refresh."), m_emptyState);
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
    m_recipeColumn->addWidget(sectionTitle(tr("Saved"), m_savedSection));
    sections->addWidget(m_savedSection);
    // Takes up the spare height, so that a short list of sections stays at the top and is not
    // spread out.
    sections->addStretch();

    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);
    column->addWidget(divider(area));

    m_footer = new PickerFooter(area);
    // Undo and Save trigger the command actions, so a click takes the same path as the key and
    // meets the same checks.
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
        // now is null when the focus leaves the application. Widgets outside the scrolled content,
        // such as the footer's buttons, are passed over because there is nothing to scroll to; the
        // 8 keeps a small margin above and below the row.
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
        // A recipe's Apply depends on which applications are running, so it can change with the
        // windows while the recipes stay the same.
        updateRecipeAvailability();
    });
    connect(model, &AppModel::selectedWindowIDsChanged, this, &SplitPickerView::updateWindows);
    connect(model, &AppModel::settingsChanged, this, [this] {
        updateLayoutPicker();
        updateWindows();
    });
    connect(model, &AppModel::recipesChanged, this, &SplitPickerView::updateRecipes);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Windows may have come or gone while another application was in front, so the
                // list is read again on return. A hidden picker skips the work.
                if (state == Qt::ApplicationActive && isVisible())
                    m_model.refreshWindows();
            });
}

void SplitPickerView::installKeys() {
    // Actions of the window rather than shortcuts, so that a key typed a
    // moment before the desktop made the window active still counts (see
    // keyPressEvent).
    auto* splitKey = new QAction(this);
    // Return on the main block and Enter on the keypad are separate keys in Qt.
    splitKey->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(splitKey, &QAction::triggered, this, [this] {
        // The button's enabled state is the gate for the key as well, so Return cannot start a
        // split that a click could not.
        if (m_body->currentWidget() == m_mainArea && m_footer->splitButton()->isEnabled())
            split();
    });
    addAction(splitKey);
    // Each digit toggles the window at that place in the list: 3 becomes Qt::Key_0 + 3, which is
    // Key_3, and acts on windows[2].
    for (int digit = 1; digit <= 9; ++digit) {
        auto* key = new QAction(this);
        key->setShortcut(QKeySequence(Qt::Key_0 + digit));
        connect(key, &QAction::triggered, this, [this, digit] {
            // Read at the key press, so the digit refers to the list as it is now. With four
            // windows, 5 to 9 fail the size test and do nothing, which keeps the index in range.
            const QList<WindowDescriptor>& windows = m_model.windows();
            if (m_body->currentWidget() != m_mainArea || m_model.isArranging() ||
                digit > windows.size())
                return;
            m_model.toggleSelection(windows[digit - 1].id);
        });
        addAction(key);
    }
}

void SplitPickerView::keyPressEvent(QKeyEvent* event) {
    // The window's action keys work once the desktop has made the window
    // active; a key typed into it a moment before arrives as a plain press.
    const QKeySequence pressed(event->keyCombination());
    for (QAction* action : actions()) {
        // shortcuts() is needed because the split action has two keys and shortcut() would give
        // only the first. Modifiers are part of the comparison, so 1 matches and Ctrl+1 does not.
        // The first match ends the search, and a press that matches no enabled action goes on to
        // QWidget.
        if (action->isEnabled() && action->shortcuts().contains(pressed)) {
            event->accept();
            action->trigger();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// With the full-screen setting on, a single selected window goes to fillScreen(). Two windows, or
// one with the setting off, go to splitSelectedWindows().
void SplitPickerView::split() {
    if (m_model.fullScreenForSingleWindow() && m_model.selectedWindowIDs().size() == 1)
        m_model.fillScreen();
    else
        m_model.splitSelectedWindows(AppModel::Source::manual);
}

void SplitPickerView::openSaveSheet() {
    // At most one sheet is open at a time; a second request brings the present one to the front
    // and keeps the name typed so far.
    if (m_saveSheet)
        return m_saveSheet->raise();
    m_saveSheet = new SaveRecipeView(this);
    // The deletion on close is deferred to the event loop. The slot on finished clears m_saveSheet
    // at once, so a request made in between opens a new sheet and does not raise the closed one.
    m_saveSheet->setAttribute(Qt::WA_DeleteOnClose);
    // Closed, whichever way: the sheet is no longer showing.
    connect(m_saveSheet, &QDialog::finished, this, [this] { m_saveSheet.clear(); });
    connect(m_saveSheet, &SaveRecipeView::saveRequested, this,
            [this](const QString& name) { m_model.saveRecipe(name); });
    returnFocusAfter(m_saveSheet);
    // open() returns at once and the outcome arrives through signals, so the connections are made
    // before it.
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
    // With the picker as its parent, the dialog is destroyed together with the picker at the
    // latest.
    auto* about = new AboutDialog(this);
    returnFocusAfter(about);
    about->open();
}

// finished is emitted for accepting, rejecting and closing a dialog alike, so this one connection
// covers each way out.
void SplitPickerView::returnFocusAfter(QDialog* dialog) {
    connect(dialog, &QDialog::finished, this, [this] {
        if (m_actions.activateApplication)
            m_actions.activateApplication();
    });
}

void SplitPickerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show refreshes from here; after that the list is read again when the
    // application becomes active or the header asks for it. The flag is set before the call, so a
    // show event that arrives during the refresh cannot start another.
    if (!m_hasRefreshedOnShow) {
        m_hasRefreshedOnShow = true;
        m_model.refreshWindows();
    }
}

} // namespace quadrel
