#include "shell/ShellViews.h"

#include "ui/SettingsView.h"
#include "ui/SplitPickerView.h"

namespace quadrel {

QWidget* makePickerView(AppModel& model, const RecipeStore& recipes, bool inPanel,
                        const ui::CommandActions& commands, PickerActions actions) {
    return new SplitPickerView(model, recipes,
                               inPanel ? PickerPresentation::panel : PickerPresentation::trayPopup,
                               commands, std::move(actions));
}

QWidget* makeSettingsView(AppModel& model, LaunchAtLoginController& launchAtLogin,
                          GlobalShortcuts& shortcuts, std::function<void()> openHelp) {
    return new SettingsView(model, launchAtLogin, shortcuts, std::move(openHelp));
}

} // namespace quadrel
