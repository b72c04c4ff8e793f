#include "shell/ShellViews.h"

#include "ui/SettingsView.h"
#include "ui/SplitPickerView.h"

namespace quadrel {

QWidget* makePickerView(AppModel& model, bool inPanel, const ui::CommandActions& commands,
                        PickerActions actions) {
    return new SplitPickerView(model,
                               inPanel ? PickerPresentation::panel : PickerPresentation::trayPopup,
                               commands, std::move(actions));
}

QWidget* makeSettingsView(AppModel& model, GlobalShortcuts& shortcuts,
                          std::function<void()> openHelp) {
    return new SettingsView(model, shortcuts, std::move(openHelp));
}

} // namespace quadrel
