#include "shell/ShellViews.h"

#include "ui/SettingsView.h"
#include "ui/SplitPickerView.h"

namespace quadrel {

QWidget* makePickerView(AppModel& model, bool inPanel, PickerCommands commands) {
    PickerActions actions;
    actions.openSettings = std::move(commands.openSettings);
    actions.dismiss = std::move(commands.dismiss);
    actions.activateApplication = std::move(commands.activateApplication);
    actions.openHelp = std::move(commands.openHelp);
    actions.quit = std::move(commands.quit);
    return new SplitPickerView(model,
                               inPanel ? PickerPresentation::panel : PickerPresentation::trayPopup,
                               std::move(actions));
}

QWidget* makeSettingsView(AppModel& model, GlobalShortcuts& shortcuts,
                          std::function<void()> openHelp) {
    return new SettingsView(model, shortcuts, std::move(openHelp));
}

} // namespace quadrel
