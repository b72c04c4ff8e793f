/*
 * Wires the running application together. An opened desktop platform is turned into the model,
 * picker panel, tray icon, hot keys and settings window, and the shared commands are connected to
 * what carries them out. The platform is opened either on the calling thread or on a pool thread,
 * and both ways end in the same build step. Afterwards finishLaunching shows the icon and perhaps
 * a picker, and later requests arrive through perform or the command actions. The parts reach one
 * another through callbacks that capture the shell and look parts up when called, so a callback
 * must not run before the part it uses is built.
 */
#include "shell/QuadrelShell.h"

#include "model/AppModel.h"
#include "model/LaunchAtLoginController.h"
#include "persistence/ArrangementHistoryStore.h"
#include "persistence/RecipeStore.h"
#include "platform/OwnProcess.h"
#include "platform/XdgAutostartService.h"
#include "platform/backend/DesktopServices.h"
#include "shell/AppPresentationController.h"
#include "shell/HelpPage.h"
#include "shell/HotKeyService.h"
#include "shell/OutcomePresenter.h"
#include "shell/PickerPanel.h"
#include "shell/PickerPanelCoordinator.h"
#include "shell/SettingsWindow.h"
#include "shell/ShellViews.h"
#include "shell/TrayPopup.h"
#include "shell/TrayPresenter.h"
#include "shell/WindowActivation.h"
#include "ui/AboutDialog.h"
#include "ui/CommandActions.h"
#include "ui/Symbols.h"
#include "window_control/ApplicationVisibilityController.h"
#include "window_control/RecentApplicationTracker.h"
#include "window_control/WindowClient.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

namespace quadrel {

namespace {

// The category name is joined from two adjacent literals, so QUADREL_APP_ID has to be a string
// literal macro.
Q_LOGGING_CATEGORY(shellLog, QUADREL_APP_ID ".shell")

using namespace std::chrono_literals;

/// ~/.config/Quadrel/Quadrel.conf (the XDG config folder).
QString settingsFilePath() {
    // GenericConfigLocation carries no application part, so the folder is added by hand.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quadrel/Quadrel.conf");
}

} // namespace

/// Every long-lived object, in the order it is built (and torn down in reverse).
struct QuadrelShell::Parts {
    // The window client, visibility controller, tracker and others are built on its window system
    // or screens, so it stands first and is destroyed last.
    std::unique_ptr<DesktopPlatform> platform;
    std::unique_ptr<WindowClient> windowClient;
    std::unique_ptr<ApplicationVisibilityController> visibility;
    std::unique_ptr<RecentApplicationTracker> tracker;
    std::unique_ptr<RecipeStore> recipes;
    std::unique_ptr<ArrangementHistoryStore> history;
    std::unique_ptr<XdgAutostartService> autostart;
    std::unique_ptr<LaunchAtLoginController> launchAtLogin;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<PanelWindowing> windowing;
    std::unique_ptr<ui::CommandActions> commands;
    // Declared before the model and so destroyed after it; the destructor has to empty the panel
    // first, because its picker refers to the model.
    std::unique_ptr<PickerPanelCoordinator> panel;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppPresentationController> presentation;
    std::unique_ptr<OutcomePresenter> outcomes;
    // The hot keys and the settings view hold on to these, so they must outlive both.
    std::unique_ptr<GlobalShortcuts> shortcuts;
    std::unique_ptr<HotKeyService> hotKeys;
    std::unique_ptr<SettingsWindow> settingsWindow;
    std::unique_ptr<TrayPresenter> tray;
    /// The picker was asked for before the tracker's first answer.
    bool pickerWaiting = false;
};

std::unique_ptr<QuadrelShell> QuadrelShell::create(const SessionFacts& facts,
                                                   const BackendChoice& choice) {
    return build(openBackend(choice, facts, {.watched = true}), choice);
}

void QuadrelShell::open(const SessionFacts& facts, const BackendChoice& choice,
                        std::function<void(std::unique_ptr<QuadrelShell>)> ready) {
    // The lambda holds copies of the facts and the choice, as the caller's references may be gone
    // by the time a pool thread runs it.
    QThreadPool::globalInstance()->start([facts, choice, ready = std::move(ready)] {
        PlatformOpening opening = connectBackend(choice, facts, {.watched = true});
        // Only the connecting happens on the pool thread. Queuing to the application object brings
        // the rest back to its thread, where opening() yields the platform and the QObjects and
        // widgets are built.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [choice, ready, opening = std::move(opening)] { ready(build(opening(), choice)); },
            Qt::QueuedConnection);
    });
}

std::unique_ptr<QuadrelShell> QuadrelShell::build(std::unique_ptr<DesktopPlatform> opened,
                                                  const BackendChoice& choice) {
    auto parts = std::make_unique<Parts>();
    parts->platform = std::move(opened);
    // Both create and open end here when the desktop is out of reach, so the caller gets null
    // before anything else is built.
    if (!parts->platform) {
        qCCritical(shellLog) << "Could not reach the desktop through" << choice.backend;
        return nullptr;
    }
    qCInfo(shellLog) << "Window control:" << parts->platform->backend() << "-" << choice.reason;
    DesktopPlatform& platform = *parts->platform;
    parts->windowClient =
        std::make_unique<WindowClient>(platform.windowSystem(), platform.screens(), ownProcess());
    parts->visibility =
        std::make_unique<ApplicationVisibilityController>(platform.windowSystem(), ownProcess());
    parts->tracker =
        std::make_unique<RecentApplicationTracker>(platform.windowSystem(), ownProcess());
    parts->recipes = std::make_unique<RecipeStore>();
    parts->history = std::make_unique<ArrangementHistoryStore>(
        ArrangementHistoryStore::defaultFilePath(), [] { return QDateTime::currentDateTimeUtc(); });
    parts->autostart = std::make_unique<XdgAutostartService>(
        QCoreApplication::applicationFilePath(),
        [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    parts->launchAtLogin = std::make_unique<LaunchAtLoginController>(*parts->autostart);

    // Made before the desktop services, which are given these settings, and later shared with the
    // model and the presentation controller.
    parts->defaults = std::make_unique<QSettings>(settingsFilePath(), QSettings::IniFormat);
    DesktopServices services = makeDesktopServices(platform, *parts->defaults);
    parts->windowing = std::move(services.windowing);
    parts->shortcuts = std::move(services.shortcuts);
    // The shell exists from here on because the callbacks below need its address. It lives on the
    // heap, so the captured pointer stays valid when the unique_ptr is returned to the caller.
    auto shell = std::unique_ptr<QuadrelShell>(new QuadrelShell(std::move(parts)));
    Parts& p = *shell->m;
    QuadrelShell* self = shell.get();

    p.commands = std::make_unique<ui::CommandActions>();
    // The factory ignores the model it is handed and goes through makePicker, which reads the
    // shell's own. That one is built next, so the panel must not be shown before then.
    p.panel = std::make_unique<PickerPanelCoordinator>(
        *p.windowing, platform.screens(), [self](AppModel&) { return self->makePicker(true); });
    p.model = std::make_unique<AppModel>(AppModelServices{
        *p.windowClient, *p.visibility, *p.tracker, *p.history, *p.defaults, *p.recipes});
    // Window control follows the desktop: a window manager that starts (or a
    // compositor that goes) is noticed without asking.
    QObject::connect(&platform.windowSystem(), &WindowSystem::availabilityChanged, p.model.get(),
                     &AppModel::windowControlAvailabilityChanged);
    // The panel steps aside when the desktop gives another application the
    // focus, whether or not the toolkit saw the focus go.
    QObject::connect(&platform.windowSystem(), &WindowSystem::activeWindowChanged, p.panel.get(),
                     [self](const WindowActivation& activation) {
                         // Quadrel's own windows becoming active, the panel among them, do not
                         // count as a loss of focus to another application.
                         if (activation.processIdentifier != ownProcess())
                             self->m->panel->otherApplicationActive();
                     });
    p.presentation =
        std::make_unique<AppPresentationController>(*p.defaults, [self] { self->showPicker(); });
    // The tray is built further down; the callback dereferences it only when it runs, so no
    // outcome may be presented before then.
    p.outcomes = std::make_unique<OutcomePresenter>(
        *p.model, *p.panel, [self] { self->m->tray->closePicker(); },
        [self] { self->showPicker(); });
    p.hotKeys = std::make_unique<HotKeyService>(*p.commands, *p.shortcuts);
    // The content callback runs when the window is first presented, by which time the model and
    // the other parts it dereferences exist.
    p.settingsWindow = std::make_unique<SettingsWindow>(*p.windowing, [self] {
        return makeSettingsView(*self->m->model, *self->m->launchAtLogin, *self->m->shortcuts,
                                [self] { self->openHelp(); });
    });
    p.tray = std::make_unique<TrayPresenter>(
        *p.windowing, platform.screens(),
        QIcon::fromTheme(QStringLiteral(QUADREL_APP_ID), ui::applicationIcon()),
        [self] {
            // One picker at a time: the tray's takes the panel's place.
            self->m->panel->hide();
            return self->makePicker(false);
        },
        *p.commands);
    // Comes last because the connections made here lead to the tray, the panel, the settings
    // window and the model.
    shell->connectCommands();
    return shell;
}

QuadrelShell::QuadrelShell(std::unique_ptr<Parts> parts)
    : m(std::move(parts)) {}

// The body runs while the parts are still whole, so the views can be dropped in a chosen order;
// what remains goes in reverse order of declaration once the body returns.
QuadrelShell::~QuadrelShell() {
    // Views go before the model they show.
    m->outcomes.reset();
    // The outcome presenter goes before the tray because its callback dereferences the tray.
    m->tray.reset();
    m->settingsWindow.reset();
    m->hotKeys.reset();
    m->panel->hide();
    // The panel's last picker was let go with deleteLater: gone before the model goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QuadrelShell::finishLaunching() {
    // Shown even when no tray is available, so that the icon can appear once a tray starts.
    m->tray->show();
    const bool hasTray = TrayPresenter::isTrayAvailable();
    if (!hasTray)
        qCInfo(shellLog) << "No system tray is available; the picker opens as a floating panel "
                            "(the icon appears when a tray starts).";
    // Its picker may still be waiting for the tracker, so the visibility check below can ask a
    // second time; showPicker drops that repeat.
    m->presentation->showInitialPickerIfNeeded();
    // Without a tray the panel is the only way in.
    if (!hasTray && !m->panel->isVisible())
        showPicker();
}

// A reopen goes to the presentation controller. The other actions become commands: openPicker, for
// example, triggers Command::openPicker, whose action is connected to showPicker. An action
// handled that way needs a row in the table behind commandOf as well as a case here, because the
// result is dereferenced unchecked.
void QuadrelShell::perform(ShellAction action) {
    switch (action) {
    case ShellAction::reopen:
        m->presentation->handleReopen();
        break;
    case ShellAction::openPicker:
    case ShellAction::quickSplit:
    case ShellAction::repeatLastSplit:
        // The hand-over runs the action of the same name.
        m->commands->trigger(*commandOf(action));
        break;
    }
}

void QuadrelShell::showPicker() {
    // The list's order is settled before the panel takes keys.
    if (std::exchange(m->pickerWaiting, true))
        return;
    // The waiting flag is already set at this point, so requests that come in before the callback
    // runs collapse into one showing, and it makes no difference whether the tracker calls back at
    // once or later.
    m->tracker->whenStarted([this] {
        // Cleared first, so that a request made from here on is not swallowed.
        m->pickerWaiting = false;
        // One picker at a time: the tray's gives way before the panel comes up.
        m->tray->closePicker();
        m->panel->show(*m->model);
    });
}

// The view comes back without a parent, so whoever asked for it has to take it over. Its callbacks
// capture the shell, which is why no picker may outlive it.
QWidget* QuadrelShell::makePicker(bool inPanel) {
    return makePickerView(*m->model, inPanel, *m->commands,
                          {.activateApplication = [this] { bringPickerForward(); },
                           .openHelp = [this] { openHelp(); }});
}

void QuadrelShell::connectCommands() {
    const ui::CommandActions& commands = *m->commands;
    // The shell is the context object of these connections, so they end with it.
    auto carryOut = [&](Command command, auto run) {
        connect(commands.action(command), &QAction::triggered, this, run);
    };
    carryOut(Command::openPicker, [this] { showPicker(); });
    carryOut(Command::settings, [this] { openSettings(); });
    carryOut(Command::about, [this] {
        if (!m->tray->isPickerOpen() && !m->panel->isVisible())
            showAbout();
    });
    carryOut(Command::quit, [] { QApplication::quit(); });
    ui::carryOutModelCommands(commands, *m->model);
}

void QuadrelShell::bringPickerForward() {
    // The casts give both branches one common type. With neither picker on screen the result is
    // null and nothing is activated.
    QWidget* picker = m->tray->isPickerOpen() ? static_cast<QWidget*>(m->tray->popup())
                      : m->panel->isVisible() ? static_cast<QWidget*>(m->panel->panel())
                                              : nullptr;
    if (picker)
        activateWhenMapped(*picker, *m->windowing);
}

void QuadrelShell::openSettings() {
    // The settings window is no dialog of the picker's: the picker, kept
    // above other windows, would cover it.
    m->tray->closePicker();
    m->panel->hide();
    m->settingsWindow->present();
}

void QuadrelShell::openHelp() {
    const std::optional<QString> failure = openHelpPage(
        helpPageLocations(), [](const QUrl& page) { return QDesktopServices::openUrl(page); });
    // The message goes through the model, so it is not tied to the window the help was asked from.
    if (failure)
        m->model->announce(*failure, true);
}

void QuadrelShell::showAbout() {
    // Has no parent and no stored pointer: closing the dialog deletes it, and the next call makes
    // a new one.
    auto* about = new ui::AboutDialog;
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
    activateWhenMapped(*about, *m->windowing);
}

} // namespace quadrel
