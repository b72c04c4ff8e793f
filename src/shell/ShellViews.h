#pragma once

#include <functional>

class QWidget;

namespace quadrel {

class AppModel;
class GlobalShortcuts;

/// What the picker can ask of the shell around it; any may be empty.
struct PickerCommands {
    std::function<void()> openSettings;
    std::function<void()> dismiss;
    std::function<void()> activateApplication;
    std::function<void()> openHelp;
    std::function<void()> quit;
};

/// The picker for the tray's popup (`inPanel` false) or for the floating panel.
QWidget* makePickerView(AppModel& model, bool inPanel, PickerCommands commands);
/// The settings view for the settings window; `openHelp` opens the help page.
QWidget* makeSettingsView(AppModel& model, GlobalShortcuts& shortcuts,
                          std::function<void()> openHelp);

} // namespace quadrel
