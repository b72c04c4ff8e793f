#pragma once

#include <functional>

namespace quadrel {

/// Where the picker is shown: in the popup of the tray icon, or in the
/// floating panel.
enum class PickerPresentation { trayPopup, panel };

/// What the picker asks of the window around it, beside the shared commands.
/// Every hook may be empty; an empty hook does nothing.
struct PickerActions {
    /// Brings Quadrel forward: the picker's window takes the keyboard focus.
    /// Called before the settings and About open, and when a dialog the
    /// picker opened closes, so that the focus comes back to the picker.
    std::function<void()> activateApplication = {};
    /// Opens the help page.
    std::function<void()> openHelp = {};
};

} // namespace quadrel
