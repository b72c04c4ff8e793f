#pragma once

#include "ui/PickerPresentation.h"

#include <functional>

class QWidget;

namespace quadrel {

class AppModel;
class GlobalShortcuts;
class LaunchAtLoginController;

namespace ui {
class CommandActions;
}

/// The picker for the tray's popup (`inPanel` false) or for the floating panel.
QWidget* makePickerView(AppModel& model, bool inPanel, const ui::CommandActions& commands,
                        PickerActions actions);
/// The settings view for the settings window; `openHelp` opens the help page.
QWidget* makeSettingsView(AppModel& model, LaunchAtLoginController& launchAtLogin,
                          GlobalShortcuts& shortcuts, std::function<void()> openHelp);

} // namespace quadrel
